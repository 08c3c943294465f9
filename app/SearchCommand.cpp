#include "app/SearchCommand.h"

#include <ostream>

#include "core/VXSearchURLRequest.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/RunLoop.h"

namespace {

std::string stringOrEmpty(const nlohmann::json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void printHits(const std::optional<nlohmann::json>& reply, std::ostream& out) {
  if (!reply || !reply->is_object()) return;
  auto data = reply->find("responseData");
  if (data == reply->end() || !data->is_object()) return;
  auto results = data->find("results");
  if (results == data->end() || !results->is_array()) return;
  for (const auto& item : *results) {
    if (!item.is_object()) continue;
    std::string url = stringOrEmpty(item, "url");
    out << stringOrEmpty(item, "titleNoFormatting") << '\t'
        << NSString::stringByReplacingPercentEscapes(url).value_or(url) << '\n';
  }
}

}  // namespace

int SearchCommand::run(std::ostream& out, std::ostream& err) {
  RunLoop& loop = RunLoop::main();
  int exitCode = 0;
  VXSearchURLRequest::apiSearchWithSouceType(
      0, panType_, keyWord_, 0,
      [&](const auto&, const std::optional<nlohmann::json>& reply) {
        printHits(reply, out);
        loop.stop();
      },
      [&](const auto&, const std::optional<NSError>& error) {
        err << "vexlo: search failed: " << (error ? error->localizedDescription() : "no answer") << '\n';
        exitCode = 1;
        loop.stop();
      });
  loop.run();
  out.flush();
  return exitCode;
}
