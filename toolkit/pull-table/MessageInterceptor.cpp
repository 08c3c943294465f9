/*
 * Forwards a table's delegate calls. The three scroll callbacks go to the middle man while it
 * exists, else to the receiver, and every other call goes to the receiver alone. Table-only calls
 * need the receiver to be a UITableViewDelegate. When it is gone or is only a scroll delegate, a
 * height comes back absent, a view comes back null and a selection is dropped. Each forward locks
 * its weak reference for the call, so the target stays alive until the call returns.
 */
#include "toolkit/pull-table/MessageInterceptor.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(MessageInterceptor, NSObject);

std::shared_ptr<UIScrollViewDelegate> MessageInterceptor::scrollTarget() const {
  // The middle man wins whenever it still exists; with both gone this gives null and the call is
  // dropped.
  if (auto middleMan = middleMan_.lock()) return middleMan;
  return receiver_.lock();
}

std::shared_ptr<UITableViewDelegate> MessageInterceptor::tableReceiver() const {
  // Null both when the receiver is gone and when it is only a plain scroll delegate.
  return std::dynamic_pointer_cast<UITableViewDelegate>(receiver_.lock());
}

void MessageInterceptor::scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) {
  if (auto target = scrollTarget()) target->scrollViewDidScroll(scrollView);
}

void MessageInterceptor::scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>& scrollView) {
  if (auto target = scrollTarget()) target->scrollViewWillBeginDragging(scrollView);
}

void MessageInterceptor::scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView, bool decelerate) {
  if (auto target = scrollTarget()) target->scrollViewDidEndDragging(scrollView, decelerate);
}

void MessageInterceptor::scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>& scrollView) {
  // Goes to the receiver even while a middle man is set.
  if (auto receiver = this->receiver()) receiver->scrollViewDidEndScrollingAnimation(scrollView);
}

void MessageInterceptor::scrollViewWillEndDragging(const std::shared_ptr<UIScrollView>& scrollView, CGPoint velocity,
                                                   CGPoint* targetContentOffset) {
  // targetContentOffset is handed on as it is, so the receiver may change where the deceleration
  // stops.
  if (auto receiver = this->receiver()) receiver->scrollViewWillEndDragging(scrollView, velocity, targetContentOffset);
}

void MessageInterceptor::scrollViewWillBeginDecelerating(const std::shared_ptr<UIScrollView>& scrollView) {
  if (auto receiver = this->receiver()) receiver->scrollViewWillBeginDecelerating(scrollView);
}

void MessageInterceptor::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) {
  if (auto receiver = this->receiver()) receiver->scrollViewDidEndDecelerating(scrollView);
}

std::optional<CGFloat> MessageInterceptor::heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                                   const NSIndexPath& indexPath) {
  auto receiver = tableReceiver();
  return receiver ? receiver->heightForRowAtIndexPath(tableView, indexPath) : std::nullopt;
}

std::optional<CGFloat> MessageInterceptor::heightForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                                    std::int64_t section) {
  auto receiver = tableReceiver();
  return receiver ? receiver->heightForHeaderInSection(tableView, section) : std::nullopt;
}

std::optional<CGFloat> MessageInterceptor::heightForFooterInSection(const std::shared_ptr<UITableView>& tableView,
                                                                    std::int64_t section) {
  auto receiver = tableReceiver();
  return receiver ? receiver->heightForFooterInSection(tableView, section) : std::nullopt;
}

std::shared_ptr<UIView> MessageInterceptor::viewForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                                   std::int64_t section) {
  auto receiver = tableReceiver();
  return receiver ? receiver->viewForHeaderInSection(tableView, section) : nullptr;
}

std::shared_ptr<UIView> MessageInterceptor::viewForFooterInSection(const std::shared_ptr<UITableView>& tableView,
                                                                   std::int64_t section) {
  auto receiver = tableReceiver();
  return receiver ? receiver->viewForFooterInSection(tableView, section) : nullptr;
}

void MessageInterceptor::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                 const NSIndexPath& indexPath) {
  if (auto receiver = tableReceiver()) receiver->didSelectRowAtIndexPath(tableView, indexPath);
}
