#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/scrolling/UITableViewDelegate.h"

// Stands as a table's delegate between the table and its owner's delegate:
// the scroll callbacks the middle man handles itself (will-begin dragging,
// did-scroll, did-end dragging) go to the middle man, which passes them on to
// the receiver; every other call goes straight to the receiver. A call the
// receiver does not answer stays unanswered (an absent height, no view).
// Both references are weak.
class MessageInterceptor : public NSObject, public UITableViewDelegate {
 public:
  NS_DECLARE_CLASS(MessageInterceptor)

  std::shared_ptr<UIScrollViewDelegate> receiver() const { return receiver_.lock(); }
  void setReceiver(const std::weak_ptr<UIScrollViewDelegate>& receiver) { receiver_ = receiver; }
  std::shared_ptr<UIScrollViewDelegate> middleMan() const { return middleMan_.lock(); }
  void setMiddleMan(const std::weak_ptr<UIScrollViewDelegate>& middleMan) { middleMan_ = middleMan; }

  // To the middle man, or to the receiver when the middle man is gone.
  void scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) override;
  void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>& scrollView) override;
  void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView, bool decelerate) override;

  // To the receiver.
  void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>& scrollView) override;
  void scrollViewWillEndDragging(const std::shared_ptr<UIScrollView>& scrollView, CGPoint velocity,
                                 CGPoint* targetContentOffset) override;
  void scrollViewWillBeginDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;
  void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;
  std::optional<CGFloat> heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                 const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                  std::int64_t section) override;
  std::optional<CGFloat> heightForFooterInSection(const std::shared_ptr<UITableView>& tableView,
                                                  std::int64_t section) override;
  std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                 std::int64_t section) override;
  std::shared_ptr<UIView> viewForFooterInSection(const std::shared_ptr<UITableView>& tableView,
                                                 std::int64_t section) override;
  void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

 private:
  // The middle man when it is there, else the receiver.
  std::shared_ptr<UIScrollViewDelegate> scrollTarget() const;
  std::shared_ptr<UITableViewDelegate> tableReceiver() const;

  std::weak_ptr<UIScrollViewDelegate> receiver_;
  std::weak_ptr<UIScrollViewDelegate> middleMan_;
};
