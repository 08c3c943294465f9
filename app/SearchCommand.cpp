#include "app/SearchCommand.h"

#include <ostream>

#include "core/VXFunction.h"
#include "core/VXSearchService.h"
#include "platform/foundation/RunLoop.h"

namespace {

// A field of one output line: tabs and line breaks inside it would split the
// line, so they print as spaces.
std::string field(const std::optional<std::string>& text) {
  std::string printed = text.value_or("");
  for (char& c : printed)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return printed;
}

}  // namespace

int SearchCommand::run(std::ostream& out, std::ostream& err) {
  out_ = &out;
  err_ = &err;
  service_ = alloc<VXSearchService>();
  service_->init();
  VXFunction::ToastPresenter previous = VXFunction::toastPresenter();
  VXFunction::setToastPresenter([&err](const std::string& text) { err << text << '\n'; });
  searchPage(1);
  // A request the client refuses has already ended the search.
  if (!finished_) RunLoop::main().run();
  VXFunction::setToastPresenter(previous);
  out.flush();
  return exitCode_;
}

void SearchCommand::searchPage(std::size_t page) {
  auto success = [this, page] {
    std::size_t before = printed_;
    printNewHits();
    // A page without hits is the last one.
    if (page < pages_ && printed_ > before) {
      searchPage(page + 1);
    } else {
      finish(0);
    }
  };
  auto fail = [this](const std::optional<NSError>& error) {
    *err_ << "vexlo: search failed: " << (error ? error->localizedDescription() : "no answer") << '\n';
    finish(1);
  };
  if (page == 1) {
    service_->firstSearchWithSouceType(0, panType_, keyWord_, success, fail);
  } else {
    service_->moreSearchWithSouceType(0, panType_, keyWord_, success, fail);
  }
}

void SearchCommand::printNewHits() {
  const auto& hits = service_->results()[panType_];
  for (; printed_ < hits.size(); ++printed_) {
    const auto& hit = hits[printed_];
    *out_ << field(hit->title()) << '\t' << field(hit->url()) << '\t' << field(hit->desc()) << '\n';
  }
}

void SearchCommand::finish(int exitCode) {
  exitCode_ = exitCode;
  finished_ = true;
  RunLoop::main().stop();
}
