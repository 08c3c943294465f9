#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/services/AnalyticsClient.h"

// What `count()` was at each analytics record, in order: shows whether an
// event was recorded before or after a side effect (a pasteboard write, an
// opened URL). A directory in the analytics log's place makes every record
// log a line as it happens; the log sink samples the count there.
inline std::shared_ptr<std::vector<std::size_t>> countAtEachAnalyticsRecord(std::function<std::size_t()> count) {
  std::filesystem::remove(AnalyticsClient::logFilePath());
  std::filesystem::create_directories(AnalyticsClient::logFilePath());
  auto counts = std::make_shared<std::vector<std::size_t>>();
  NSLogSetSink([counts, count = std::move(count)](const std::string& entry) {
    if (entry.starts_with("AnalyticsClient")) counts->push_back(count());
  });
  return counts;
}
