#include "app/SearchCommand.h"

#include <memory>
#include <ostream>

#include "core/VXFunction.h"
#include "core/VXSearchService.h"
#include "platform/foundation/RunLoop.h"

namespace {

// U+0080-U+009F, which UTF-8 writes as 0xC2 then 0x80-0x9F.
bool isC1ControlAt(const std::string& text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
}

bool isC0ControlOrDelete(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// A field of one output line. Control characters would split the line or
// drive the terminal, so C0 controls, DEL and C1 controls print as spaces.
// An ASCII byte is always a whole character in UTF-8, so bytes suffice.
std::string field(const std::optional<std::string>& text) {
  std::string printed;
  if (!text) return printed;
  printed.reserve(text->size());
  for (std::size_t i = 0; i < text->size(); ++i) {
    if (isC1ControlAt(*text, i)) {
      printed += ' ';
      ++i;
    } else {
      printed += isC0ControlOrDelete((*text)[i]) ? ' ' : (*text)[i];
    }
  }
  return printed;
}

// One run of the command. The service's blocks hold it only weakly, so a
// reply that comes after the run has ended finds nothing to print to.
class SearchRun : public std::enable_shared_from_this<SearchRun> {
 public:
  SearchRun(std::string keyWord, std::size_t panType, std::size_t pages, std::ostream& out, std::ostream& err)
      : keyWord_(std::move(keyWord)), panType_(panType), pages_(pages), out_(out), err_(err) {
    service_ = alloc<VXSearchService>();
    service_->init();
  }

  bool isFinished() const { return finished_; }
  int exitCode() const { return exitCode_; }

  void searchPage(std::size_t page) {
    std::weak_ptr<SearchRun> weak = weak_from_this();
    auto success = [weak, page] {
      if (auto run = weak.lock()) run->pageArrived(page);
    };
    auto fail = [weak](const std::optional<NSError>& error) {
      if (auto run = weak.lock()) run->failed(error);
    };
    if (page == 1) {
      service_->firstSearchWithSouceType(0, panType_, keyWord_, success, fail);
    } else {
      service_->moreSearchWithSouceType(0, panType_, keyWord_, success, fail);
    }
  }

 private:
  void pageArrived(std::size_t page) {
    std::size_t before = printed_;
    printNewHits();
    // A page without hits is the last one.
    if (page < pages_ && printed_ > before) {
      searchPage(page + 1);
    } else {
      finish(0);
    }
  }

  void failed(const std::optional<NSError>& error) {
    err_ << "vexlo: search failed: " << (error ? error->localizedDescription() : "no answer") << '\n';
    finish(1);
  }

  void printNewHits() {
    const auto& hits = service_->results()[panType_];
    for (; printed_ < hits.size(); ++printed_) {
      const auto& hit = hits[printed_];
      out_ << field(hit->title()) << '\t' << field(hit->url()) << '\t' << field(hit->desc()) << '\n';
    }
  }

  void finish(int exitCode) {
    exitCode_ = exitCode;
    finished_ = true;
    RunLoop::main().stop();
  }

  std::string keyWord_;
  std::size_t panType_;
  std::size_t pages_;
  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<VXSearchService> service_;
  std::size_t printed_ = 0;
  int exitCode_ = 0;
  bool finished_ = false;
};

}  // namespace

int SearchCommand::run(std::ostream& out, std::ostream& err) {
  auto search = std::make_shared<SearchRun>(keyWord_, panType_, pages_, out, err);
  VXFunction::ToastPresenter previous = VXFunction::toastPresenter();
  VXFunction::setToastPresenter([&err](const std::string& text) { err << text << '\n'; });
  search->searchPage(1);
  // A request the client refuses has already ended the search.
  if (!search->isFinished()) RunLoop::main().run();
  VXFunction::setToastPresenter(previous);
  out.flush();
  return search->exitCode();
}
