#pragma once

#include <memory>
#include <optional>

class DragListView;

// What a pull table reports to its owner. Every call is optional.
class DragListViewDelegate {
 public:
  virtual ~DragListViewDelegate() = default;

  // A pull past the header's threshold was released; the table is refreshing
  // until the owner sets pullTableIsRefreshing to NO.
  virtual void dragListViewDidTriggerRefresh(const std::shared_ptr<DragListView>& /*dragListView*/) {}
  // A drag past the end of the rows was released; the table is loading more
  // until the owner sets pullTableIsLoadingMore to NO.
  virtual void dragListViewDidTriggerLoadMore(const std::shared_ptr<DragListView>& /*dragListView*/) {}
  // After each explicit reloadData.
  virtual void dragListViewDidReloadData(const std::shared_ptr<DragListView>& /*dragListView*/) {}
  // After the owner ended a load-more.
  virtual void dragListViewDidEndLoadMore(const std::shared_ptr<DragListView>& /*dragListView*/) {}
  // A horizontal swipe of more than 20 points: YES to the right, NO to the
  // left. Answers whether the delegate took the swipe: a taken swipe goes no
  // further; one not taken, or unanswered (nullopt), reaches the table as any
  // touch.
  virtual std::optional<bool> didTouchWithType(const std::shared_ptr<DragListView>& /*dragListView*/, bool /*type*/) {
    return std::nullopt;
  }
};
