#pragma once

#include <httplib.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/VXEndpoints.h"

// Serves the search endpoint and the app-list endpoint from the sample corpus
// files, so the application can run against a loopback server.
class SampleEndpoint {
 public:
  // Loads sample-corpus.json and sample-apps.json from `resourcesDirectory`;
  // throws std::runtime_error when either is missing or malformed.
  explicit SampleEndpoint(const std::string& resourcesDirectory);

  // Registers GET /uds/GwebSearch, GET /myAppList.php and a JSON 404 for the rest.
  void mount(httplib::Server& server) const;

  // The search reply for a keyword, a result offset and an engine identifier.
  nlohmann::json searchReply(const std::string& keyword, long long start, const std::string& cx) const;

  const std::string& appListBody() const;

  // `text` with every non-overlapping occurrence of `keyword` wrapped in <b>…</b>.
  static std::string highlight(const std::string& text, const std::string& keyword);
  // The offset named by a "start" query value: 0 when missing, negative or not decimal.
  static long long parseStart(const std::string& value);

 private:
  struct Record {
    std::string title;
    std::string content;
    std::string url;
  };

  void loadCorpus(const std::string& path);
  void loadAppList(const std::string& path);
  std::vector<const Record*> matches(const std::string& keyword, const std::string& cx) const;
  static nlohmann::json resultFor(const Record& record, const std::string& keyword);

  std::array<std::vector<Record>, VXEndpoints::panTypeCount> recordsByType_;
  std::string appListBody_;
};
