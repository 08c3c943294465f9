#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/NSDate.h"

class KeloRefreshTableHeaderView;

// The refresh header's owner (the pull table).
class KeloRefreshTableHeaderDelegate {
 public:
  virtual ~KeloRefreshTableHeaderDelegate() = default;
  // A pull past the threshold was released.
  virtual void keloRefreshTableHeaderDidTriggerRefresh(const std::shared_ptr<KeloRefreshTableHeaderView>& header) = 0;
  // When the content was last refreshed, if known.
  virtual std::optional<NSDate> keloRefreshTableHeaderDataSourceLastUpdated(
      const std::shared_ptr<KeloRefreshTableHeaderView>& header) = 0;
};
