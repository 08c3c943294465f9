#pragma once

#include <memory>
#include <string>

#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/views/UIActivityIndicatorView.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"
#include "toolkit/pull-table/LoadMoreTableFooterDelegate.h"
#include "toolkit/pull-table/PullRefreshState.h"

class UIScrollView;

// The pull table's load-more footer, placed below the content: a status text,
// an arrow and an activity indicator. The distance below the end is
// scrollViewOffsetFromBottom (negative past the end); a release 20 points or
// more past the end triggers a load: the footer loads (bottom inset 50 beyond
// what fills the bounds, the indicator spinning) until the owner ends it.
// Its texts are keys of the strings table "DragListViewLan".
class LoadMoreTableFooterView : public UIView {
 public:
  // How far past the end a release triggers.
  static constexpr CGFloat kTriggerDistance = 20;
  // The bottom inset while loading, beyond what fills the bounds.
  static constexpr CGFloat kLoadingInset = 50;
  static constexpr const char* kStringsTable = "DragListViewLan";
  static constexpr const char* kPullingText = "松开获取...";
  static constexpr const char* kNormalText = "拖动以获取更多...";
  static constexpr const char* kLoadingText = "读取中...";

  // Label, arrow layer and grey indicator; state Normal; the default look.
  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(LoadMoreTableFooterView)

  std::shared_ptr<LoadMoreTableFooterDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<LoadMoreTableFooterDelegate>& delegate) { delegate_ = delegate; }
  PullRefreshState state() const { return state_; }
  bool isLoading() const { return isLoading_; }
  const std::shared_ptr<UILabel>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<CALayer>& arrowImage() const { return arrowImage_; }
  const std::shared_ptr<UIActivityIndicatorView>& activityView() const { return activityView_; }

  // The text of the state; the arrow turns back (Pulling), shows turned
  // (Normal) or hides (Loading); the indicator stops (Normal) or starts
  // (Loading).
  void setState(PullRefreshState state);
  // Absent values take the defaults: clear, grey text (0.52, 0.51, 0.51) with
  // a faint shadow of its colour, the picture "blueArrow.png".
  using UIView::setBackgroundColor;
  void setBackgroundColor(std::shared_ptr<UIColor> backgroundColor, std::shared_ptr<UIColor> textColor,
                          std::shared_ptr<UIImage> arrowImage);

  // Content height - (y + the part of the bounds the content fills).
  static CGFloat scrollViewOffsetFromBottom(const UIScrollView& scrollView);
  // The part of the bounds the content leaves empty.
  static CGFloat visibleTableHeightDiffWithBoundsHeight(const UIScrollView& scrollView);

  // The table's scroll callbacks.
  void keloRefreshScrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView);
  // Far enough past the end and not loading: starts loading, then tells the
  // delegate, so a delegate that ends the load at once leaves it at rest.
  void keloRefreshScrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView);
  // Loading: the bottom inset opens over 0.2 s; a table resting exactly at the
  // end scrolls 20 points on to show the footer.
  void startAnimatingWithScrollView(const std::shared_ptr<UIScrollView>& scrollView);
  // The bottom inset closes over 0.3 s, then Normal.
  void keloRefreshScrollViewDataSourceDidFinishedLoading(const std::shared_ptr<UIScrollView>& scrollView);

 private:
  static std::string localizedText(const char* key);

  std::weak_ptr<LoadMoreTableFooterDelegate> delegate_;
  PullRefreshState state_ = PullRefreshState::Normal;
  std::shared_ptr<UILabel> statusLabel_;
  std::shared_ptr<CALayer> arrowImage_;
  std::shared_ptr<UIActivityIndicatorView> activityView_;
  bool isLoading_ = false;
};
