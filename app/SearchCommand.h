#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

// `vexlo search KEYWORD [--type N] [--pages N]`: the first page, then further
// pages up to N pages in all, through the search service. Prints one line per
// hit, "title<TAB>url<TAB>description", on `out`, page by page; control
// characters inside a field print as spaces. A first page without hits prints
// the toast's text on `err`; a failure prints "vexlo: <reason>" on `err`.
class SearchCommand {
 public:
  SearchCommand(std::string keyWord, std::size_t panType, std::size_t pages = 1)
      : keyWord_(std::move(keyWord)), panType_(panType), pages_(pages) {}

  // Runs the main run loop until the search has ended; returns the exit code.
  // A reply that arrives after the return touches neither the command nor
  // the streams.
  int run(std::ostream& out, std::ostream& err);

 private:
  std::string keyWord_;
  std::size_t panType_;
  std::size_t pages_;
};
