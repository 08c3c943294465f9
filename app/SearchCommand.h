#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

// `vexlo search KEYWORD [--type N]`: sends one search and prints one line per
// hit, "title<TAB>url", on `out`. Failures print "vexlo: <reason>" on `err`.
class SearchCommand {
 public:
  SearchCommand(std::string keyWord, std::size_t panType) : keyWord_(std::move(keyWord)), panType_(panType) {}

  // Runs the main run loop until the search has ended; returns the exit code.
  int run(std::ostream& out, std::ostream& err);

 private:
  std::string keyWord_;
  std::size_t panType_;
};
