#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

class VXSearchService;

// `vexlo search KEYWORD [--type N] [--pages N]`: the first page, then further
// pages up to N pages in all, through the search service. Prints one line per
// hit, "title<TAB>url<TAB>description", on `out`, page by page. A first page
// without hits prints the toast's text on `err`; a failure prints
// "vexlo: <reason>" on `err`.
class SearchCommand {
 public:
  SearchCommand(std::string keyWord, std::size_t panType, std::size_t pages = 1)
      : keyWord_(std::move(keyWord)), panType_(panType), pages_(pages) {}

  // Runs the main run loop until the search has ended; returns the exit code.
  int run(std::ostream& out, std::ostream& err);

 private:
  void searchPage(std::size_t page);
  void printNewHits();
  void finish(int exitCode);

  std::string keyWord_;
  std::size_t panType_;
  std::size_t pages_;

  std::shared_ptr<VXSearchService> service_;
  std::size_t printed_ = 0;
  int exitCode_ = 0;
  bool finished_ = false;
  std::ostream* out_ = nullptr;
  std::ostream* err_ = nullptr;
};
