#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/NSIndexPath.h"

class UITableView;
class UITableViewCell;

// What a table asks about its rows. Counts come at each load; cells only
// for the rows that come into view.
class UITableViewDataSource {
 public:
  virtual ~UITableViewDataSource() = default;

  virtual std::int64_t numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, std::int64_t section) = 0;
  // Usually a cell from dequeueReusableCellWithIdentifier, else a new one.
  virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                                 const NSIndexPath& indexPath) = 0;
  // Unanswered: one section.
  virtual std::optional<std::int64_t> numberOfSectionsInTableView(const std::shared_ptr<UITableView>& /*tableView*/) {
    return std::nullopt;
  }
};
