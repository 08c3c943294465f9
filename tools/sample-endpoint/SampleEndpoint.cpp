/*
 * Serves a loopback imitation of a web search API and an app list from resource files that are
 * loaded once, at construction. The constructor reads the corpus into per-type record lists, keeps
 * the app list as both raw text and parsed JSON, and caches PNG icons in memory. After that, the
 * request handlers only read this state. A search request passes through parseStart, matches,
 * resultFor and highlight, and comes out as a JSON reply paged by kPageSize. The app-list request
 * rewrites icon links so they point at the address the request arrived on.
 */
#include "tools/sample-endpoint/SampleEndpoint.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

namespace {

constexpr const char* kSearchContentType = "text/javascript; charset=utf-8";
constexpr const char* kAppListContentType = "text/html; charset=utf-8";
// Results per page: a start of 25 yields hits 25 to 34 and a currentPageIndex of 2.
constexpr long long kPageSize = 10;
// Icons are small; anything larger in sample-icons/ is skipped.
constexpr std::size_t kMaximumIconBytes = std::size_t{256} * 1024;
// Cap on cached icons; which files make the cut depends on directory iteration order, which the
// filesystem library leaves unspecified.
constexpr std::size_t kMaximumIcons = 64;

// Throws rather than returning empty, so a missing resource file aborts construction.
std::string readFile(const std::string& path) {
  std::optional<std::string> bytes = NSData::dataWithContentsOfFile(path);
  if (!bytes) throw std::runtime_error("cannot read " + path);
  return *bytes;
}

// The path is used only so that the error message names the offending file.
nlohmann::json parseFile(const std::string& path, const std::string& text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    throw std::runtime_error(path + " is not valid JSON: " + error.what());
  }
}

// Folds only ASCII letters, so matching ignores case for A–Z but compares every other byte,
// including multibyte UTF-8, exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Compares bytes with ASCII case folded, so "Cat" matches "cAT"; returns false when the keyword
// would run past the end of the text.
bool matchesAt(const std::string& text, std::size_t position, const std::string& keyword) {
  if (position + keyword.size() > text.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (lowerAscii(text[position + i]) != lowerAscii(keyword[i])) return false;
  }
  // Only whole UTF-8 sequences count as a match.
  std::size_t end = position + keyword.size();
  // Rejects a match that starts or ends inside a multibyte character: the first matched byte must
  // not be a continuation byte, and neither may the byte after the match, if there is one.
  return !isContinuationByte(text[position]) && (end == text.size() || !isContinuationByte(text[end]));
}

// Linear scan starting at `from`. An empty keyword matches at `from` itself, which is why both
// callers guard against empty keywords.
std::size_t findKeyword(const std::string& text, const std::string& keyword, std::size_t from) {
  for (std::size_t position = from; position + keyword.size() <= text.size(); ++position) {
    if (matchesAt(text, position, keyword)) return position;
  }
  return std::string::npos;
}

bool contains(const std::string& text, const std::string& keyword) {
  return findKeyword(text, keyword, 0) != std::string::npos;
}

std::string hostOf(const std::string& url) {
  std::size_t scheme = url.find("://");
  std::size_t begin = scheme == std::string::npos ? 0 : scheme + 3;
  std::size_t end = url.find_first_of("/?#", begin);
  return url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Returns a reference into `record` that is valid only while that JSON value lives; loadCorpus
// copies it into a Record at once.
const std::string& requiredString(const nlohmann::json& record, const char* key, const std::string& path) {
  auto field = record.find(key);
  if (field == record.end() || !field->is_string()) {
    throw std::runtime_error(path + ": a record lacks a string \"" + key + "\"");
  }
  return field->get_ref<const std::string&>();
}

// Checks the range as signed long long before converting to size_t, so a negative type is rejected
// instead of wrapping to a huge index into recordsByType_.
std::size_t requiredType(const nlohmann::json& record, const std::string& path) {
  auto field = record.find("type");
  if (field == record.end() || !field->is_number_integer() || field->get<long long>() < 0 ||
      field->get<long long>() >= static_cast<long long>(VXEndpoints::kPanTypeCount)) {
    throw std::runtime_error(path + ": a record lacks a \"type\" from 0 to 9");
  }
  return field->get<std::size_t>();
}

// The icon file an app's id names: "app-1.png" for 1 or "1".
std::string iconNameOf(const nlohmann::json& app) {
  // An id that is missing, or is neither integer nor string, gives an empty name, which matches no
  // cached icon because every key ends in .png.
  auto id = app.find("id");
  if (id == app.end()) return "";
  if (id->is_number_integer()) return "app-" + std::to_string(id->get<long long>()) + ".png";
  if (id->is_string()) return "app-" + id->get<std::string>() + ".png";
  return "";
}

// Body for every 404 the server sends, with the same three top-level keys as a search reply.
nlohmann::json notFoundReply() {
  return {{"responseData", nullptr}, {"responseDetails", "not found"}, {"responseStatus", 404}};
}

}  // namespace

// The corpus and app-list loaders throw on bad input, while loadIcons reports directory errors
// through an error_code, so a missing icon directory only leaves icons_ empty.
SampleEndpoint::SampleEndpoint(const std::string& resourcesDirectory) {
  loadCorpus(resourcesDirectory + "/sample-corpus.json");
  loadAppList(resourcesDirectory + "/sample-apps.json");
  loadIcons(resourcesDirectory + "/sample-icons");
}

void SampleEndpoint::loadCorpus(const std::string& path) {
  nlohmann::json corpus = parseFile(path, readFile(path));
  // Any record with a missing or mistyped field aborts loading; duplicate records are kept as
  // separate entries.
  if (!corpus.is_object() || !corpus.contains("records") || !corpus["records"].is_array()) {
    throw std::runtime_error(path + ": expected an object with a \"records\" array");
  }
  for (const nlohmann::json& record : corpus["records"]) {
    if (!record.is_object()) throw std::runtime_error(path + ": a record is not an object");
    std::size_t type = requiredType(record, path);
    // Records keep corpus order within each type, and that order fixes the order of search hits.
    recordsByType_[type].push_back({requiredString(record, "title", path), requiredString(record, "content", path),
                                    requiredString(record, "url", path)});
  }
}

void SampleEndpoint::loadAppList(const std::string& path) {
  // The raw text is kept for appListBody, and the parsed copy is kept for appListBodyServedAt to
  // rewrite.
  appListBody_ = readFile(path);
  appList_ = parseFile(path, appListBody_);
  if (!appList_.is_object() || !appList_.contains("apps") || !appList_["apps"].is_array()) {
    throw std::runtime_error(path + ": expected an object with an \"apps\" array");
  }
}

void SampleEndpoint::loadIcons(const std::string& directory) {
  std::error_code error;
  // The error_code overload yields an empty range when the directory is absent or unreadable,
  // instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (icons_.size() >= kMaximumIcons) break;
    if (entry.path().extension() != ".png") continue;
    // Files that are over kMaximumIconBytes or that cannot be read are skipped; only a complete
    // read is stored, keyed by file name.
    NSData::BoundedRead read = NSData::readFileWithLimit(entry.path().string(), kMaximumIconBytes);
    if (read.outcome == NSData::ReadOutcome::Read) icons_[entry.path().filename().string()] = std::move(read.bytes);
  }
}

void SampleEndpoint::mount(httplib::Server& server) const {
  // A reply leaves in two writes (head, body); without TCP_NODELAY the body of
  // a reply on a reused connection waits for the client's delayed ACK.
  server.set_tcp_nodelay(true);
  // A missing "q" yields an empty keyword and so no results; a missing "start" parses as offset 0.
  server.Get("/uds/GwebSearch", [this](const httplib::Request& request, httplib::Response& response) {
    std::string start = request.has_param("start") ? request.get_param_value("start") : "";
    nlohmann::json reply = searchReply(request.get_param_value("q"), parseStart(start), request.get_param_value("cx"));
    response.set_content(reply.dump(), kSearchContentType);
  });
  server.Get("/myAppList.php", [this](const httplib::Request& request, httplib::Response& response) {
    std::string address = request.local_addr + ":" + std::to_string(request.local_port);
    response.set_content(appListBodyServedAt(address), kAppListContentType);
  });
  // The pattern admits only letters, digits, '_' and '-' before .png, so no path separator reaches
  // icon().
  server.Get(R"(/sample-icons/([A-Za-z0-9_-]+\.png))", [this](const httplib::Request& request,
                                                             httplib::Response& response) {
    const std::string* bytes = icon(request.matches[1]);
    if (!bytes) {
      // Setting 404 hands the response to the error handler below, which fills in the JSON body.
      response.status = 404;
      return;
    }
    response.set_content(*bytes, "image/png");
  });
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        // Other error statuses keep httplib's default handling.
        if (response.status != 404) return httplib::Server::HandlerResponse::Unhandled;
        response.set_content(notFoundReply().dump(), "application/json; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
      }));
}

nlohmann::json SampleEndpoint::searchReply(const std::string& keyword, long long start, const std::string& cx) const {
  // A negative offset from a direct caller is treated as the first page.
  if (start < 0) start = 0;
  std::vector<const Record*> hits = matches(keyword, cx);
  nlohmann::json results = nlohmann::json::array();
  // Stops at the end of the hits or after kPageSize results. An offset past the end gives an empty
  // page but still reports the full count.
  for (long long i = start; i < static_cast<long long>(hits.size()) && i - start < kPageSize; ++i) {
    results.push_back(resultFor(*hits[i], keyword));
  }
  // The counts are sent as decimal strings, not numbers.
  std::string count = std::to_string(hits.size());
  nlohmann::json cursor = {{"resultCount", count},
                           {"estimatedResultCount", count},
                           {"currentPageIndex", start / kPageSize},
                           {"moreResultsUrl", ""}};
  return {{"responseData", {{"results", results}, {"cursor", cursor}}},
          {"responseDetails", nullptr},
          {"responseStatus", 200}};
}

std::vector<const SampleEndpoint::Record*> SampleEndpoint::matches(const std::string& keyword,
                                                                   const std::string& cx) const {
  std::vector<const Record*> hits;
  // An empty keyword would match at every position, so no hits are returned instead.
  if (keyword.empty()) return hits;
  for (std::size_t type = 0; type < VXEndpoints::kPanTypeCount; ++type) {
    // Only record types whose engine identifier equals cx are searched; a cx that matches none
    // gives no results.
    if (VXEndpoints::engineIdentifierForPanType(type) != cx) continue;
    for (const Record& record : recordsByType_[type]) {
      // A record is a hit when the keyword appears in its title or its content.
      if (contains(record.title, keyword) || contains(record.content, keyword)) hits.push_back(&record);
    }
  }
  return hits;
}

nlohmann::json SampleEndpoint::resultFor(const Record& record, const std::string& keyword) {
  return {{"GsearchResultClass", "GwebSearch"},
          {"unescapedUrl", record.url},
          {"url", NSString::stringByAddingPercentEncodingForQueryComponent(record.url)},
          {"visibleUrl", hostOf(record.url)},
          {"cacheUrl", ""},
          {"title", highlight(record.title, keyword)},
          {"titleNoFormatting", record.title},
          {"content", highlight(record.content, keyword)}};
}

const std::string& SampleEndpoint::appListBody() const { return appListBody_; }

std::string SampleEndpoint::appListBodyServedAt(const std::string& address) const {
  // Works on a copy, so appList_ stays as loaded and each request gets links built from its own
  // address.
  nlohmann::json list = appList_;
  for (nlohmann::json& app : list["apps"]) {
    if (!app.is_object()) continue;
    std::string name = iconNameOf(app);
    // Apps without a cached icon keep whatever appIcon they already had.
    if (icons_.contains(name)) app["appIcon"] = "http://" + address + "/sample-icons/" + name;
  }
  // dump(1) indents by one space per level.
  return list.dump(1);
}

const std::string* SampleEndpoint::icon(const std::string& name) const {
  auto found = icons_.find(name);
  // The pointer stays valid for the object's lifetime, since icons_ is not changed after
  // construction.
  return found == icons_.end() ? nullptr : &found->second;
}

std::string SampleEndpoint::highlight(const std::string& text, const std::string& keyword) {
  if (keyword.empty()) return text;
  std::string marked;
  std::size_t copied = 0;
  // The search resumes after the previous match, so matches never overlap: "aaa" with "aa" becomes
  // "<b>aa</b>a". The bold text keeps the case found in the text.
  for (std::size_t at = findKeyword(text, keyword, 0); at != std::string::npos;
       at = findKeyword(text, keyword, copied)) {
    marked.append(text, copied, at - copied);
    marked += "<b>" + text.substr(at, keyword.size()) + "</b>";
    copied = at + keyword.size();
  }
  marked.append(text, copied, std::string::npos);
  return marked;
}

long long SampleEndpoint::parseStart(const std::string& value) {
  // Rejects signs and any other non-digit, so "-5" and "5x" both mean offset 0.
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return 0;
  long long start = 0;
  // With digits only, from_chars either succeeds or overflows.
  std::from_chars_result parsed = std::from_chars(value.data(), value.data() + value.size(), start);
  // Too many digits still means "past every result".
  if (parsed.ec == std::errc::result_out_of_range) return std::numeric_limits<long long>::max();
  return start;
}
