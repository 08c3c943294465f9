#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/NSIndexPath.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/scrolling/UIScrollViewDelegate.h"

class UITableView;
class UIView;

// A table's delegate: the scroll callbacks, the heights of rows and of the
// bands above and below each section, the views that fill those bands, and
// selection. Every call is optional; an unanswered height is the table's
// rowHeight for rows and 0 for headers and footers.
class UITableViewDelegate : public virtual UIScrollViewDelegate {
 public:
  virtual std::optional<CGFloat> heightForRowAtIndexPath(const std::shared_ptr<UITableView>& /*tableView*/,
                                                         const NSIndexPath& /*indexPath*/) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> heightForHeaderInSection(const std::shared_ptr<UITableView>& /*tableView*/,
                                                          std::int64_t /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> heightForFooterInSection(const std::shared_ptr<UITableView>& /*tableView*/,
                                                          std::int64_t /*section*/) {
    return std::nullopt;
  }
  // Asked when the band comes into view; the view is stretched over the band.
  virtual std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>& /*tableView*/,
                                                         std::int64_t /*section*/) {
    return nullptr;
  }
  virtual std::shared_ptr<UIView> viewForFooterInSection(const std::shared_ptr<UITableView>& /*tableView*/,
                                                         std::int64_t /*section*/) {
    return nullptr;
  }
  // After a tap selected the row, also when it was selected already.
  virtual void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& /*tableView*/,
                                       const NSIndexPath& /*indexPath*/) {}
};
