#pragma once

#include <memory>

class LoadMoreTableFooterView;

// The load-more footer's owner (the pull table).
class LoadMoreTableFooterDelegate {
 public:
  virtual ~LoadMoreTableFooterDelegate() = default;
  // A drag past the end of the content was released.
  virtual void loadMoreTableFooterDidTriggerLoadMore(const std::shared_ptr<LoadMoreTableFooterView>& footer) = 0;
};
