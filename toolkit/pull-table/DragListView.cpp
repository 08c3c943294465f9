/*
 * Builds a table that can host a refresh header above its rows and a load-more footer below them,
 * and stays in its own scroll-delegate chain through a MessageInterceptor whose middle man is the
 * table and whose receiver is the owner's delegate. Scroll callbacks pass from the table to the
 * header and footer, then to the receiver. The header and footer report triggers back through
 * their delegate calls, which set the two loading flags and notify the pull delegate, and the
 * owner ends each load through the flag setters. Every touch phase is screened by touchWithEvent,
 * which can swallow horizontal swipes the pull delegate claims.
 */
#include "toolkit/pull-table/DragListView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/ProcessState.h"
#include "platform/uikit/views/UIEvent.h"
#include "platform/uikit/views/UITouch.h"

NS_DEFINE_CLASS(DragListView, UITableView);

namespace {

// Where the last finger came down on any pull table, in that table's
// coordinates: one place for the whole process, as the tables share it.
CGPoint& sharedTouchLocation() {
  // A function-local static is initialised once, so the reset hook is registered on the first call
  // only; it puts the point back to zero when the process resets its interface stage.
  static CGPoint location;
  static const bool kResets = ProcessState::addResetHook(ResetStage::Interface, [] { location = CGPointZero; });
  (void)kResets;
  return location;
}

}  // namespace

void DragListView::initWithFrame(const CGRect& frame, UITableViewStyle style) {
  // Both switches are on here, so a table built through the inherited two-argument initialiser
  // still gets a header and a footer.
  initWithFrame(frame, true, true, style);
}

void DragListView::initWithFrame(const CGRect& frame, bool loadMoreSwitch, bool refreshSwitch) {
  initWithFrame(frame, loadMoreSwitch, refreshSwitch, UITableViewStyle::Plain);
}

void DragListView::initWithFrame(const CGRect& frame, bool loadMoreSwitch, bool refreshSwitch, UITableViewStyle style) {
  UITableView::initWithFrame(frame, style);
  // The switches are stored before config, which reads them to decide which views to build.
  loadMoreSwitch_ = loadMoreSwitch;
  refreshSwitch_ = refreshSwitch;
  config();
}

void DragListView::config() {
  auto self = this->self<DragListView>();
  // The interceptor exists before config hands the table a delegate, so later setDelegate calls
  // change only its receiver; a delegate set earlier becomes the first receiver.
  delegateInterceptor_ = make<MessageInterceptor>(&MessageInterceptor::init);
  delegateInterceptor_->setMiddleMan(self);
  delegateInterceptor_->setReceiver(delegate());
  UITableView::setDelegate(delegateInterceptor_);

  pullTableIsRefreshing_ = false;
  pullTableIsLoadingMore_ = false;
  setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  setBackgroundColor(UIColor::clearColor());

  CGSize size = bounds().size;
  if (refreshSwitch_) {
    // The header is as tall as the table and sits just above the first row (y = -height), so any
    // pull reveals header, never bare background.
    refreshView_ = make<KeloRefreshTableHeaderView>(&KeloRefreshTableHeaderView::initWithFrame,
                                                    CGRectMake(0, -size.height, size.width, size.height));
    refreshView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleBottomMargin);
    refreshView_->setDelegate(self);
    addSubview(refreshView_);
    // The header's strip shows at rest; a fresh table clamps to y = -T at once.
    setContentInset(refreshView_->defaultEdgeInsets());
  }
  if (loadMoreSwitch_) {
    // Placed one table height down for now; layoutSubviews moves it below the real content.
    loadMoreView_ = make<LoadMoreTableFooterView>(&LoadMoreTableFooterView::initWithFrame,
                                                  CGRectMake(0, size.height, size.width, size.height));
    loadMoreView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    loadMoreView_->setDelegate(self);
    addSubview(loadMoreView_);
  }
}

void DragListView::setDelegate(const std::weak_ptr<UIScrollViewDelegate>& delegate) {
  // Before config has built the interceptor, the call goes straight to the table.
  if (!delegateInterceptor_) return UITableView::setDelegate(delegate);
  // The table is detached and reattached around the receiver swap, so it is handed the interceptor
  // anew once the receiver has changed.
  UITableView::setDelegate({});
  delegateInterceptor_->setReceiver(delegate);
  UITableView::setDelegate(delegateInterceptor_);
}

std::shared_ptr<UIScrollViewDelegate> DragListView::receiver() const {
  return delegateInterceptor_ ? delegateInterceptor_->receiver() : nullptr;
}

// The two states

void DragListView::setPullTableIsRefreshing(bool refreshing) {
  // Equal values return early. A pull-started refresh has already set the flag in
  // keloRefreshTableHeaderDidTriggerRefresh, so an owner's later setPullTableIsRefreshing(true)
  // does not start the header a second time.
  if (refreshing == pullTableIsRefreshing_) return;
  if (refreshing) {
    if (refreshView_) refreshView_->startAnimatingWithScrollView(self<UIScrollView>());
  } else {
    if (refreshView_) refreshView_->keloRefreshScrollViewDataSourceDidFinishedLoading(self<UIScrollView>());
  }
  pullTableIsRefreshing_ = refreshing;
}

void DragListView::setPullTableIsLoadingMore(bool loadingMore) {
  if (loadingMore == pullTableIsLoadingMore_) return;
  if (loadingMore) {
    if (loadMoreView_) loadMoreView_->startAnimatingWithScrollView(self<UIScrollView>());
    pullTableIsLoadingMore_ = true;
    return;
  }
  if (loadMoreView_) loadMoreView_->keloRefreshScrollViewDataSourceDidFinishedLoading(self<UIScrollView>());
  pullTableIsLoadingMore_ = false;
  if (auto delegate = pullDelegate()) delegate->dragListViewDidEndLoadMore(self<DragListView>());
}

void DragListView::keloRefreshTableHeaderDidTriggerRefresh(const std::shared_ptr<KeloRefreshTableHeaderView>&) {
  pullTableIsRefreshing_ = true;  // the header has started itself
  if (auto delegate = pullDelegate()) delegate->dragListViewDidTriggerRefresh(self<DragListView>());
}

std::optional<NSDate> DragListView::keloRefreshTableHeaderDataSourceLastUpdated(
    const std::shared_ptr<KeloRefreshTableHeaderView>&) {
  return pullLastRefreshDate_;
}

void DragListView::loadMoreTableFooterDidTriggerLoadMore(const std::shared_ptr<LoadMoreTableFooterView>&) {
  // Recorded before the delegate adds rows, so the owner can find where the old content ended.
  // Example: three sections with five rows in the last give section 2, row 4; no sections give -1
  // and -1; an empty last section gives row -1.
  offsetSection_ = numberOfSections() - 1;
  offsetRow_ = offsetSection_ >= 0 ? numberOfRowsInSection(offsetSection_) - 1 : -1;
  pullTableIsLoadingMore_ = true;  // the footer has started itself
  if (auto delegate = pullDelegate()) delegate->dragListViewDidTriggerLoadMore(self<DragListView>());
}

// Display properties

template <class Value>
void DragListView::setDisplayProperty(std::shared_ptr<Value>& stored, std::shared_ptr<Value> value) {
  // shared_ptr comparison is by pointer, so a new object with the same colour still counts as a
  // change and pushes all display properties again.
  bool changed = stored != value;
  stored = std::move(value);
  if (changed) configDisplayProperties();
}

void DragListView::setPullArrowImage(std::shared_ptr<UIImage> image) {
  setDisplayProperty(pullArrowImage_, std::move(image));
}

void DragListView::setPullRefreshingBackgroundColor(std::shared_ptr<UIColor> colour) {
  setDisplayProperty(pullRefreshingBackgroundColor_, std::move(colour));
}

void DragListView::setPullLoadingBackgroundColor(std::shared_ptr<UIColor> colour) {
  setDisplayProperty(pullLoadingBackgroundColor_, std::move(colour));
}

void DragListView::setPullRefreshingBackgroundTextColor(std::shared_ptr<UIColor> colour) {
  setDisplayProperty(pullRefreshingBackgroundTextColor_, std::move(colour));
}

void DragListView::setPullLoadingBackgroundTextColor(std::shared_ptr<UIColor> colour) {
  setDisplayProperty(pullLoadingBackgroundTextColor_, std::move(colour));
}

void DragListView::configDisplayProperties() {
  if (refreshView_) {
    refreshView_->setBackgroundColor(pullRefreshingBackgroundColor_, pullRefreshingBackgroundTextColor_,
                                     pullArrowImage_);
  }
  if (loadMoreView_) {
    loadMoreView_->setBackgroundColor(pullLoadingBackgroundColor_, pullLoadingBackgroundTextColor_, pullArrowImage_);
  }
}

void DragListView::setPullLastRefreshDate(const std::optional<NSDate>& date) {
  // The date is stored before the header is told, because refreshLastUpdatedDate asks this table
  // back through keloRefreshTableHeaderDataSourceLastUpdated, which returns the stored value.
  bool changed = date != pullLastRefreshDate_;
  pullLastRefreshDate_ = date;
  if (changed && refreshView_) refreshView_->refreshLastUpdatedDate();
}

void DragListView::setShowRefreshing(bool show) {
  if (refreshView_) refreshView_->setHidden(!show);
}

// Loading and layout

void DragListView::reloadData() {
  UITableView::reloadData();
  if (loadMoreView_) loadMoreView_->keloRefreshScrollViewDidScroll(self<UIScrollView>());
  if (auto delegate = pullDelegate()) delegate->dragListViewDidReloadData(self<DragListView>());
}

void DragListView::layoutSubviews() {
  UITableView::layoutSubviews();
  if (!loadMoreView_) return;
  CGRect frame = loadMoreView_->frame();
  // Example: 300 points of content in a 600-point table put the footer at y = 600, just out of
  // view; 900 points of content put it at y = 900, right after the last row.
  frame.origin.y = std::max(contentSize().height, bounds().size.height);
  loadMoreView_->setFrame(frame);
}

// Scroll callbacks

void DragListView::scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) {
  if (refreshView_) refreshView_->keloRefreshScrollViewDidScroll(scrollView);
  if (loadMoreView_) loadMoreView_->keloRefreshScrollViewDidScroll(scrollView);
  // The receiver is looked up on each call, so a delegate swapped through setDelegate takes effect
  // at the next callback, and a released one is skipped.
  if (auto receiver = this->receiver()) receiver->scrollViewDidScroll(scrollView);
}

void DragListView::scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>& scrollView) {
  // Only the header hears that dragging began; the footer gets the other two callbacks.
  if (refreshView_) refreshView_->keloRefreshScrollViewWillBeginDragging(scrollView);
  if (auto receiver = this->receiver()) receiver->scrollViewWillBeginDragging(scrollView);
}

void DragListView::scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView, bool decelerate) {
  if (refreshView_) refreshView_->keloRefreshScrollViewDidEndDragging(scrollView);
  if (loadMoreView_) loadMoreView_->keloRefreshScrollViewDidEndDragging(scrollView);
  if (auto receiver = this->receiver()) receiver->scrollViewDidEndDragging(scrollView, decelerate);
}

// Touches

void DragListView::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (touchWithEvent(event, DragListTouchState::Began)) UITableView::touchesBegan(touches, event);
}

void DragListView::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (touchWithEvent(event, DragListTouchState::Moved)) UITableView::touchesMoved(touches, event);
}

void DragListView::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (touchWithEvent(event, DragListTouchState::Ended)) UITableView::touchesEnded(touches, event);
}

void DragListView::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (touchWithEvent(event, DragListTouchState::Cancelled)) UITableView::touchesCancelled(touches, event);
}

bool DragListView::touchWithEvent(const std::shared_ptr<UIEvent>& event, DragListTouchState state) {
  // An event without touches, or a double or longer tap, is never judged as a swipe.
  if (!event || event->allTouches().empty()) return true;
  // Only the first touch of the event is considered.
  const auto& touch = *event->allTouches().begin();
  if (touch->tapCount() >= 2) return true;
  CGPoint location = touch->locationInView(self<UIView>());
  if (state == DragListTouchState::Began) {
    sharedTouchLocation() = location;
    return true;
  }
  // Moves pass untouched; the swipe is judged only once the touch ends or is cancelled.
  if (state == DragListTouchState::Moved) return true;
  CGFloat dx = location.x - sharedTouchLocation().x, dy = location.y - sharedTouchLocation().y;
  // Both axes within 20 points means no swipe, e.g. dx = 15, dy = -18; dx = 21 alone is enough to
  // go on.
  if (std::abs(dx) <= kSwipeDistance && std::abs(dy) <= kSwipeDistance) return true;
  // atan2 gives the direction in (-π, π]; only directions within 45° of horizontal count, the
  // bounds excluded. Example: dx = 30, dy = 10 gives about 0.32, to the right; dx = -30, dy = 5
  // gives about 2.98, past 3π/4 ≈ 2.36, to the left; dx = 10, dy = 30 gives about 1.25, neither,
  // so the touch passes.
  double angle = std::atan2(dy, dx);
  constexpr double kQuarter = std::numbers::pi / 4;
  bool toTheRight = angle > -kQuarter && angle < kQuarter;
  bool toTheLeft = angle > 3 * kQuarter || angle < -3 * kQuarter;
  if (!toTheRight && !toTheLeft) return true;
  auto delegate = pullDelegate();
  // No delegate, or an unanswered call (nullopt), counts as not taken, so the touch reaches the
  // table.
  return !(delegate && delegate->didTouchWithType(self<DragListView>(), toTheRight).value_or(false));
}
