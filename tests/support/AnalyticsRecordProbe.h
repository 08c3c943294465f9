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

// The recorded events' names, in order.
inline std::vector<std::string> analyticsEvents() {
  std::vector<std::string> events;
  for (const auto& call : AnalyticsClient::calls()) {
    if (call.kind == AnalyticsClient::Kind::Event) events.push_back(call.text);
  }
  return events;
}

// The recorded page begins and ends, in order.
inline std::vector<AnalyticsClient::Call> analyticsPageCalls() {
  std::vector<AnalyticsClient::Call> pages;
  for (const auto& call : AnalyticsClient::calls()) {
    if (call.kind == AnalyticsClient::Kind::BeginPage || call.kind == AnalyticsClient::Kind::EndPage) {
      pages.push_back(call);
    }
  }
  return pages;
}
