#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/NSDate.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/scrolling/UITableView.h"
#include "toolkit/pull-table/DragListViewDelegate.h"
#include "toolkit/pull-table/KeloRefreshTableHeaderDelegate.h"
#include "toolkit/pull-table/KeloRefreshTableHeaderView.h"
#include "toolkit/pull-table/LoadMoreTableFooterDelegate.h"
#include "toolkit/pull-table/LoadMoreTableFooterView.h"
#include "toolkit/pull-table/MessageInterceptor.h"

// The phases touchWithEvent is told about.
enum class DragListTouchState { Began = 1, Moved = 2, Ended = 3, Cancelled = 4 };

// A table that can carry a refresh header above its rows and a load-more
// footer below them (two switches). Pulling down past the header's threshold
// and letting go reports dragListViewDidTriggerRefresh, dragging past the end
// and letting go dragListViewDidTriggerLoadMore, to the pull delegate; the
// owner ends each state by setting its flag back to NO.
//
// The table stays its own scroll delegate through a MessageInterceptor: the
// owner's delegate (setDelegate) gets every call, the three scroll callbacks
// below after the header and footer have seen them.
//
// A horizontal swipe of more than 20 points goes to the pull delegate's
// didTouchWithType; when that answers, the touch goes no further.
class DragListView : public UITableView,
                     public virtual UIScrollViewDelegate,
                     public KeloRefreshTableHeaderDelegate,
                     public LoadMoreTableFooterDelegate {
 public:
  // A movement up to this far (points, along both axes) is no swipe.
  static constexpr CGFloat kSwipeDistance = 20;

  using UITableView::initWithFrame;
  // Both switches on.
  void initWithFrame(const CGRect& frame, UITableViewStyle style) override;
  // Plain style.
  virtual void initWithFrame(const CGRect& frame, bool loadMoreSwitch, bool refreshSwitch);
  virtual void initWithFrame(const CGRect& frame, bool loadMoreSwitch, bool refreshSwitch, UITableViewStyle style);

  NS_DECLARE_CLASS(DragListView)

  // The owner's delegate goes behind the interceptor, which stays the
  // table's delegate.
  void setDelegate(const std::weak_ptr<UIScrollViewDelegate>& delegate) override;
  const std::shared_ptr<MessageInterceptor>& delegateInterceptor() const { return delegateInterceptor_; }

  std::shared_ptr<DragListViewDelegate> pullDelegate() const { return pullDelegate_.lock(); }
  void setPullDelegate(const std::weak_ptr<DragListViewDelegate>& delegate) { pullDelegate_ = delegate; }

  // Absent when the switch is off.
  const std::shared_ptr<KeloRefreshTableHeaderView>& refreshView() const { return refreshView_; }
  const std::shared_ptr<LoadMoreTableFooterView>& loadMoreView() const { return loadMoreView_; }
  bool loadMoreSwitch() const { return loadMoreSwitch_; }
  bool refreshSwitch() const { return refreshSwitch_; }

  // YES starts the header's loading, NO ends it; no change does nothing.
  bool pullTableIsRefreshing() const { return pullTableIsRefreshing_; }
  void setPullTableIsRefreshing(bool refreshing);
  // The same for the footer; ending also sends dragListViewDidEndLoadMore.
  bool pullTableIsLoadingMore() const { return pullTableIsLoadingMore_; }
  void setPullTableIsLoadingMore(bool loadingMore);

  // The last section and its last row when load-more was triggered; -1 for
  // what the table did not have.
  std::int64_t offsetSection() const { return offsetSection_; }
  std::int64_t offsetRow() const { return offsetRow_; }

  // Display properties: a change passes them to the header and footer.
  const std::shared_ptr<UIImage>& pullArrowImage() const { return pullArrowImage_; }
  void setPullArrowImage(std::shared_ptr<UIImage> image);
  const std::shared_ptr<UIColor>& pullRefreshingBackgroundColor() const { return pullRefreshingBackgroundColor_; }
  void setPullRefreshingBackgroundColor(std::shared_ptr<UIColor> colour);
  const std::shared_ptr<UIColor>& pullLoadingBackgroundColor() const { return pullLoadingBackgroundColor_; }
  void setPullLoadingBackgroundColor(std::shared_ptr<UIColor> colour);
  const std::shared_ptr<UIColor>& pullRefreshingBackgroundTextColor() const {
    return pullRefreshingBackgroundTextColor_;
  }
  void setPullRefreshingBackgroundTextColor(std::shared_ptr<UIColor> colour);
  const std::shared_ptr<UIColor>& pullLoadingBackgroundTextColor() const { return pullLoadingBackgroundTextColor_; }
  void setPullLoadingBackgroundTextColor(std::shared_ptr<UIColor> colour);
  void configDisplayProperties();
  const std::optional<NSDate>& pullLastRefreshDate() const { return pullLastRefreshDate_; }
  void setPullLastRefreshDate(const std::optional<NSDate>& date);

  // Hides or shows the refresh header; the property itself stays NO.
  bool showRefreshing() const { return showRefreshing_; }
  void setShowRefreshing(bool show);
  // Stored for the owner; nothing here reads it.
  bool isFinished() const { return isFinished_; }
  void setIsFinished(bool finished) { isFinished_ = finished; }

  // The inherited reload, then the footer's placement check and
  // dragListViewDidReloadData.
  void reloadData() override;
  // The inherited layout, then the footer below the content, or below the
  // bounds when the content is shorter.
  void layoutSubviews() override;

  // Each phase goes through touchWithEvent first; the inherited handling
  // (row selection) gets the touch only when it answers YES.
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  // Began notes where the finger came down (one place shared by every pull
  // table); Ended and Cancelled further than 20 points away, mostly
  // sideways, report a swipe (YES to the right) and answer NO when the pull
  // delegate took it. Everything else answers YES.
  bool touchWithEvent(const std::shared_ptr<UIEvent>& event, DragListTouchState state);

  // The scroll callbacks the table handles itself, reached through the
  // interceptor: the header and footer first, then the owner's delegate.
  void scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) override;
  void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>& scrollView) override;
  void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView, bool decelerate) override;

  // The header's and footer's reports.
  void keloRefreshTableHeaderDidTriggerRefresh(const std::shared_ptr<KeloRefreshTableHeaderView>& header) override;
  std::optional<NSDate> keloRefreshTableHeaderDataSourceLastUpdated(
      const std::shared_ptr<KeloRefreshTableHeaderView>& header) override;
  void loadMoreTableFooterDidTriggerLoadMore(const std::shared_ptr<LoadMoreTableFooterView>& footer) override;

 private:
  void config();
  std::shared_ptr<UIScrollViewDelegate> receiver() const;
  // Sets a display property; configDisplayProperties when it changed.
  template <class Value>
  void setDisplayProperty(std::shared_ptr<Value>& stored, std::shared_ptr<Value> value);

  std::shared_ptr<KeloRefreshTableHeaderView> refreshView_;
  std::shared_ptr<LoadMoreTableFooterView> loadMoreView_;
  std::shared_ptr<MessageInterceptor> delegateInterceptor_;
  bool loadMoreSwitch_ = true;
  bool refreshSwitch_ = true;
  bool pullTableIsRefreshing_ = false;
  bool pullTableIsLoadingMore_ = false;
  std::weak_ptr<DragListViewDelegate> pullDelegate_;
  std::shared_ptr<UIImage> pullArrowImage_;
  std::shared_ptr<UIColor> pullRefreshingBackgroundColor_;
  std::shared_ptr<UIColor> pullLoadingBackgroundColor_;
  std::shared_ptr<UIColor> pullRefreshingBackgroundTextColor_;
  std::shared_ptr<UIColor> pullLoadingBackgroundTextColor_;
  std::optional<NSDate> pullLastRefreshDate_;
  std::int64_t offsetRow_ = 0;
  std::int64_t offsetSection_ = 0;
  bool showRefreshing_ = false;
  bool isFinished_ = false;
};
