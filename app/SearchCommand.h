#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

// `vexlo search KEYWORD [--type N] [--pages N] [--shot FILE.png]` through the
// application's own screens, headless: launches the application, types the
// keyword on the home page, taps "搜索", taps the type's item in the strip
// (scrolling the strip to it), waits for the page and scrolls it to its end
// for each further page, up to N pages in all; a page that adds no row is the
// last. Prints one line per row, "title<TAB>url<TAB>description", on `out`,
// page by page; control characters inside a field print as spaces. A toast
// the page shows prints on `err` (exit 0); the page's "网络异常" prints
// "vexlo: search failed: 网络异常" (exit 1), as does any step that does not
// come within its bound.
class SearchCommand {
 public:
  struct Options {
    std::string keyWord;
    std::size_t panType = 0;
    std::size_t pages = 1;
    // Where to save the screen as PNG at the end.
    std::optional<std::string> shotPath;
  };

  // Bounds of time, in real seconds.
  struct Limits {
    // A request that has not answered by then fails, and the page shows so.
    double requestTimeout = 20;
    // The longest wait for one step of the screens; longer than a request.
    double stepTimeout = 30;
  };

  explicit SearchCommand(Options options);
  SearchCommand(Options options, Limits limits) : options_(std::move(options)), limits_(limits) {}

  // Runs on the main run loop and real time until the search has ended;
  // returns the exit code. Replies that arrive after the return touch
  // neither the command nor the streams.
  int run(std::ostream& out, std::ostream& err);

 private:
  Options options_;
  Limits limits_;
};
