#pragma once

#include <httplib.h>

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/VXEndpoints.h"

// Serves the search endpoint and the app-list endpoint from the sample corpus
// files, and the sample apps' icons, so the application can run against a
// loopback server.
class SampleEndpoint {
 public:
  // Loads sample-corpus.json, sample-apps.json and the PNGs of sample-icons/
  // (which may be absent) from `resourcesDirectory`; throws std::runtime_error
  // when either file is missing or malformed.
  explicit SampleEndpoint(const std::string& resourcesDirectory);

  // Registers GET /uds/GwebSearch, GET /myAppList.php, GET /sample-icons/<name>.png
  // and a JSON 404 for the rest. The app list is served as appListBodyServedAt
  // the address the request came to.
  void mount(httplib::Server& server) const;

  // The search reply for a keyword, a result offset and an engine identifier.
  nlohmann::json searchReply(const std::string& keyword, long long start, const std::string& cx) const;

  // sample-apps.json as it is, icons at their outside addresses.
  const std::string& appListBody() const;
  // The app list with the icon of each app that has one in sample-icons/
  // ("app-<id>.png") at "http://<address>/sample-icons/app-<id>.png".
  std::string appListBodyServedAt(const std::string& address) const;
  // The PNG bytes of sample-icons/<name>, or nullptr.
  const std::string* icon(const std::string& name) const;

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
  void loadIcons(const std::string& directory);
  std::vector<const Record*> matches(const std::string& keyword, const std::string& cx) const;
  static nlohmann::json resultFor(const Record& record, const std::string& keyword);

  std::array<std::vector<Record>, VXEndpoints::kPanTypeCount> recordsByType_;
  std::string appListBody_;
  nlohmann::json appList_;
  std::map<std::string, std::string> icons_;  // by file name
};
