/*
 * Loads the sample corpus into records on the first shared() call and serves it through one search
 * route whose ten-hit pages cycle through those records.
 */
#include "bench/CorpusPages.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

const CorpusPages& CorpusPages::shared() {
  static const CorpusPages kPages;
  return kPages;
}

CorpusPages::CorpusPages() {
  std::ifstream file(std::string(VEXLO_RESOURCES_DIR) + "/sample-corpus.json");
  // parse and at throw on a missing file, bad JSON or a missing field, so the first shared() call
  // fails with them.
  nlohmann::json parsed = nlohmann::json::parse(file);
  for (const auto& record : parsed.at("records")) {
    records_.push_back({record.at("title").get<std::string>(), record.at("content").get<std::string>(),
                        record.at("url").get<std::string>()});
  }
}

void CorpusPages::mount(httplib::Server& server) const {
  server.Get("/uds/GwebSearch", [this](const httplib::Request& request, httplib::Response& response) {
    // atoll gives 0 for a missing or non-numeric start; with 20 records, start 25 returns records
    // 5 to 14.
    long long start = std::atoll(request.get_param_value("start").c_str());
    nlohmann::json results = nlohmann::json::array();
    for (long long n = start; n < start + 10; ++n) {
      const Record& record = at(n);
      results.push_back({{"titleNoFormatting", record.title}, {"content", record.content}, {"url", record.url}});
    }
    response.set_content(nlohmann::json{{"responseData", {{"results", results}}}}.dump(), "text/javascript");
  });
}
