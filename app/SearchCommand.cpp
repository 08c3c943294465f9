#include "app/SearchCommand.h"

#include <memory>
#include <ostream>
#include <sstream>

#include "app/HeadlessDriver.h"
#include "core/VXFunction.h"
#include "platform/foundation/NSIndexPath.h"
#include "platform/network/HTTPRequestOperationManager.h"
#include "platform/services/StatusOverlay.h"
#include "platform/uikit/controllers/UINavigationController.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/views/UIApplicationMain.h"
#include "platform/uikit/views/UIResponder.h"
#include "screens/home/VXIndexView.h"
#include "screens/home/VXIndexViewController.h"
#include "screens/results/VXResultSwitchViewController.h"
#include "screens/results/VXResultView.h"
#include "screens/results/VXResultViewController.h"
#include "screens/root/VXIndexSwitchViewController.h"
#include "screens/shell/AppDelegate.h"
#include "screens/shell/WindowToast.h"
#include "toolkit/pull-table/DragListView.h"
#include "toolkit/pull-table/LoadMoreTableFooterView.h"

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

// Why a run ended early: the text after "vexlo: ".
struct Stop {
  std::string reason;
};

// Dragging this far past the end of the rows lets the load-more footer trigger.
constexpr CGFloat kLoadMoreOvershoot = 2 * LoadMoreTableFooterView::kTriggerDistance;
// Strokes tried to reach the end of a page before giving up.
constexpr int kScrollAttempts = 3;

// One run of the command through the screens. Each step waits, bounded, for
// what the screens show, and throws Stop when it does not come.
class ScreenSearch {
 public:
  ScreenSearch(const SearchCommand::Options& options, const SearchCommand::Limits& limits, std::ostream& out,
               std::ostream& err)
      : options_(options), limits_(limits), out_(out), err_(err) {}

  void run() {
    openResultScreen();
    showTypePage();
    std::size_t added = printNewRows();
    for (std::size_t page = 2; page <= options_.pages && added > 0; ++page) {
      loadNextPage();
      added = printNewRows();
    }
  }

  // The toasts shown since the page of the chosen type was asked for.
  void toastShown(const std::string& text) {
    if (watching_) err_ << text << '\n';
  }

 private:
  void openResultScreen() {
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(UIApplicationLaunch("AppDelegate"));
    auto window = delegate ? delegate->window() : nullptr;
    navigation_ = window ? std::dynamic_pointer_cast<UINavigationController>(window->rootViewController()) : nullptr;
    auto root = navigation_ && !navigation_->viewControllers().empty()
                    ? std::dynamic_pointer_cast<VXIndexSwitchViewController>(navigation_->viewControllers().front())
                    : nullptr;
    if (!root) throw Stop{"the application did not start"};
    auto home = root->indexVC();
    waitFor([&] { return home->indexView() && home->indexView()->window(); }, "the home page did not show");
    auto keyWordField = home->indexView()->keyWorldTextField();
    if (!driver_.tap(keyWordField) || UIResponder::firstResponder() != keyWordField)
      throw Stop{"the keyword field took no tap"};
    if (!options_.keyWord.empty() && !driver_.type(options_.keyWord)) throw Stop{"the keyword could not be typed"};
    if (options_.panType == 0) watchTypePage();
    if (!driver_.tap(home->indexView()->searchBtn())) throw Stop{"the search button took no tap"};
    waitFor(
        [&] {
          screen_ = std::dynamic_pointer_cast<VXResultSwitchViewController>(navigation_->topViewController());
          return screen_ && !navigation_->isTransitioning();
        },
        "the result screen did not show");
  }

  // The first type's page comes first; another type is reached by its item
  // in the strip once that page has answered.
  void showTypePage() {
    auto index = static_cast<std::int64_t>(options_.panType);
    waitForFirstPage(0);
    if (index != 0) {
      waitFor([] { return !StatusOverlay::isVisible() || !StatusOverlay::sharedInstance()->blocksTouches(); },
              "the error display did not go");
      tapStripItem(index);
      waitForFirstPage(index);
    }
    page_ = screen_->vcCache().at(static_cast<std::uint64_t>(index));
    failIfTheErrorShows();
  }

  void waitForFirstPage(std::int64_t index) {
    waitFor(
        [&] {
          auto& pages = screen_->vcCache();
          auto page = pages.find(static_cast<std::uint64_t>(index));
          return screen_->switchBackgroundView()->isAtRest() && screen_->showingIndex() == index &&
                 page != pages.end() && !page->second->mainView()->detailTableView()->pullTableIsRefreshing();
        },
        "no answer for the page");
  }

  void tapStripItem(std::int64_t index) {
    const auto& strip = screen_->panTypeCollectVC()->mainView()->panTypeCollectView();
    NSIndexPath item = NSIndexPath::indexPathForItem(index, 0);
    auto frame = strip->frameForItemAtIndexPath(item);
    if (!frame) throw Stop{"the strip has no such type"};
    // Drag the strip until the whole item is in view.
    for (int attempt = 0; attempt < kScrollAttempts; ++attempt) {
      CGRect shown = strip->bounds();
      CGFloat beyond = CGRectGetMaxX(*frame) > CGRectGetMaxX(shown)   ? CGRectGetMaxX(*frame) - CGRectGetMaxX(shown)
                       : CGRectGetMinX(*frame) < CGRectGetMinX(shown) ? CGRectGetMinX(*frame) - CGRectGetMinX(shown)
                                                                      : 0;
      if (beyond == 0) break;
      driver_.scrollBy(strip, CGPointMake(-beyond, 0), limits_.stepTimeout);
      waitFor([&] { return strip->isAtRest(); }, "the strip did not come to rest");
    }
    watchTypePage();
    auto cell = strip->cellForItemAtIndexPath(item);
    if (!cell || !driver_.tap(cell)) throw Stop{"the strip's item took no tap"};
  }

  // A load shows in the page's own state: in flight (the list is loading),
  // its reply applied (the type's start moves on by a page, whether hits came
  // or not) or failed (the error display). A drag can start a load only as
  // the finger lifts, so the list is dragged a stroke at a time and only
  // while none of these came: each call asks for exactly one page, whenever
  // the reply comes.
  void loadNextPage() {
    const auto& table = page_->mainView()->detailTableView();
    std::int64_t startBefore = pageStart();
    std::size_t overlayCallsBefore = StatusOverlay::calls().size();
    auto loadCame = [&] {
      return table->pullTableIsLoadingMore() || pageStart() != startBefore || errorShownSince(overlayCallsBefore);
    };
    for (int attempt = 0; attempt < kScrollAttempts && !loadCame(); ++attempt) {
      waitFor([&] { return table->isAtRest() || loadCame(); }, "the result list did not come to rest");
      if (!loadCame()) driver_.scrollToEnd(table, kLoadMoreOvershoot, limits_.stepTimeout, loadCame);
    }
    if (!loadCame()) throw Stop{"the end of the result list could not be reached"};
    waitFor([&] { return !table->pullTableIsLoadingMore(); }, "no answer for the next page");
    failIfTheErrorShows();
  }

  // Where the shown type's next page starts, as the page's service keeps it.
  std::int64_t pageStart() const {
    const auto& starts = page_->searchService()->starts();
    auto found = starts.find(page_->panType());
    return found == starts.end() ? 0 : found->second;
  }

  // From here on the page's toasts and errors count.
  void watchTypePage() {
    watching_ = true;
    overlayCallsBefore_ = StatusOverlay::calls().size();
  }

  void failIfTheErrorShows() {
    if (errorShownSince(overlayCallsBefore_))
      throw Stop{std::string("search failed: ") + VXResultViewController::kErrorText};
  }

  // Whether the page's "网络异常" was shown after the first `calls` calls of the status overlay.
  static bool errorShownSince(std::size_t calls) {
    const auto& made = StatusOverlay::calls();
    for (std::size_t i = calls; i < made.size(); ++i) {
      if (made[i].kind == StatusOverlay::Call::Kind::ShowError && made[i].text == VXResultViewController::kErrorText)
        return true;
    }
    return false;
  }

  // The rows the page shows that are not printed yet; gives their count.
  std::size_t printNewRows() {
    const auto& lists = page_->searchService()->results();
    auto list = lists.find(page_->panType());
    auto rows = page_->mainView()->detailTableView()->numberOfRowsInSection(0);
    std::size_t before = printed_;
    for (; list != lists.end() && printed_ < list->second.size() && static_cast<std::int64_t>(printed_) < rows;
         ++printed_) {
      const auto& hit = list->second[printed_];
      out_ << field(hit->title()) << '\t' << field(hit->url()) << '\t' << field(hit->desc()) << '\n';
    }
    out_.flush();
    return printed_ - before;
  }

  void waitFor(const std::function<bool()>& done, const std::string& what) {
    if (!HeadlessDriver::waitUntil(done, limits_.stepTimeout)) {
      std::ostringstream reason;
      reason << what << " within " << limits_.stepTimeout << " seconds";
      throw Stop{reason.str()};
    }
  }

  const SearchCommand::Options& options_;
  const SearchCommand::Limits& limits_;
  std::ostream& out_;
  std::ostream& err_;
  HeadlessDriver driver_;
  std::shared_ptr<UINavigationController> navigation_;
  std::shared_ptr<VXResultSwitchViewController> screen_;
  std::shared_ptr<VXResultViewController> page_;
  std::size_t printed_ = 0;
  bool watching_ = false;
  std::size_t overlayCallsBefore_ = 0;
};

}  // namespace

SearchCommand::SearchCommand(Options options) : SearchCommand(std::move(options), Limits{}) {}

int SearchCommand::run(std::ostream& out, std::ostream& err) {
  ScreenSearch search(options_, limits_, out, err);
  // Toasts still show on the screen (and in the shot) besides being printed.
  VXFunction::ToastPresenter previous = VXFunction::toastPresenter();
  VXFunction::setToastPresenter([&search](const std::string& text) {
    search.toastShown(text);
    WindowToast::present(text);
  });
  double previousTimeout = HTTPRequestOperationManager::timeoutInterval();
  HTTPRequestOperationManager::setTimeoutInterval(limits_.requestTimeout);

  int exitCode = 0;
  try {
    search.run();
  } catch (const Stop& stop) {
    err << "vexlo: " << stop.reason << '\n';
    exitCode = 1;
  }
  if (options_.shotPath && !HeadlessDriver::saveScreen(*options_.shotPath)) {
    err << "vexlo: cannot write the screen to " << *options_.shotPath << '\n';
    exitCode = 1;
  }

  HTTPRequestOperationManager::setTimeoutInterval(previousTimeout);
  VXFunction::setToastPresenter(previous);
  out.flush();
  return exitCode;
}
