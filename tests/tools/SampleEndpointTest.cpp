/*
 * Checks SampleEndpoint, which loads a record corpus and an app list from a resource directory and
 * answers keyword searches as JSON replies holding a results array and a paging cursor. The direct
 * tests call searchReply, highlight and parseStart, and build expectations from the same
 * sample-corpus.json, so they follow the data. The load tests use throwaway directories to show
 * which files and fields are required and which icons get rewritten. SampleEndpointHttpTest mounts
 * the routes on a LoopbackServer and checks that each HTTP answer equals the direct call, has the
 * expected content type, and that anything else is a JSON 404.
 */
#include "tools/sample-endpoint/SampleEndpoint.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/VXEndpoints.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"
#include "tests/support/LoopbackServer.h"

namespace {

using nlohmann::json;

// The resource directory is fixed at build time by the VEXLO_RESOURCES_DIR macro.
const std::string kResources = VEXLO_RESOURCES_DIR;
const std::string kMovie = "电影";

// An unreadable file yields an empty string, which json::parse then rejects with an exception.
std::string readFile(const std::string& path) { return NSData::dataWithContentsOfFile(path).value_or(""); }

json corpusRecords() { return json::parse(readFile(kResources + "/sample-corpus.json"))["records"]; }

// Maps a drive type index to the engine identifier the endpoint accepts as cx.
const std::string& cx(std::size_t type) { return VXEndpoints::engineIdentifierForPanType(type); }

const json& results(const json& reply) { return reply.at("responseData").at("results"); }

// Collects each hit's unescapedUrl, in reply order.
std::vector<std::string> urls(const json& reply) {
  std::vector<std::string> found;
  for (const json& result : results(reply)) found.push_back(result["unescapedUrl"]);
  return found;
}

class SampleEndpointTest : public ::testing::Test {
 protected:
  SampleEndpoint endpoint{kResources};
};

TEST_F(SampleEndpointTest, PagesThroughMatchesInCorpusOrder) {
  std::vector<std::string> expected;
  // Rebuilds the expected hits independently: type 0 records whose title followed by content
  // contains the keyword, kept in corpus order.
  for (const json& record : corpusRecords()) {
    std::string text = record["title"].get<std::string>() + record["content"].get<std::string>();
    if (record["type"] == 0 && text.find(kMovie) != std::string::npos) expected.push_back(record["url"]);
  }
  // The paging cases below are worked from these 13 hits.
  ASSERT_EQ(expected.size(), 13u);

  struct Page {
    long long start;
    std::ptrdiff_t firstHit;
    std::ptrdiff_t hitCount;
    int pageIndex;
  };
  // Pages hold 10 hits, and currentPageIndex is start / 10. Start 10 gives hits 10 to 12 on page
  // 1. Start 13 is past the end yet still page 1, and start 20 is page 2; both return an empty
  // array with the same total.
  for (const Page& page : {Page{0, 0, 10, 0}, Page{10, 10, 3, 1}, Page{13, 13, 0, 1}, Page{20, 13, 0, 2}}) {
    SCOPED_TRACE(page.start);
    json reply = endpoint.searchReply(kMovie, page.start, cx(0));
    std::vector<std::string> wanted(expected.begin() + page.firstHit, expected.begin() + page.firstHit + page.hitCount);
    EXPECT_EQ(urls(reply), wanted);
    EXPECT_TRUE(results(reply).is_array());
    const json& cursor = reply["responseData"]["cursor"];
    // The cursor's counts are strings, not numbers.
    EXPECT_EQ(cursor["resultCount"], "13");
    EXPECT_EQ(cursor["estimatedResultCount"], "13");
    EXPECT_EQ(cursor["currentPageIndex"], page.pageIndex);
    EXPECT_EQ(cursor["moreResultsUrl"], "");
    EXPECT_EQ(reply["responseStatus"], 200);
    EXPECT_TRUE(reply["responseDetails"].is_null());
  }
}

TEST_F(SampleEndpointTest, NegativeStartIsFirstPage) {
  // A negative start is treated as 0 and gives an identical reply.
  EXPECT_EQ(endpoint.searchReply(kMovie, -7, cx(0)), endpoint.searchReply(kMovie, 0, cx(0)));
}

TEST_F(SampleEndpointTest, EngineIdentifierSelectsTheDriveType) {
  std::map<std::string, std::set<int>> typesOfUrl;
  // Records each url's set of types; a url served for a type must belong to that type alone.
  for (const json& record : corpusRecords()) typesOfUrl[record["url"]].insert(record["type"].get<int>());

  for (std::size_t type = 0; type < VXEndpoints::kPanTypeCount; ++type) {
    SCOPED_TRACE(type);
    std::size_t hits = 0;
    // Four pages of 10 for each type.
    for (long long start = 0; start < 40; start += 10) {
      for (const std::string& url : urls(endpoint.searchReply("分享", start, cx(type)))) {
        EXPECT_EQ(typesOfUrl[url], std::set<int>{static_cast<int>(type)}) << url;
        ++hits;
      }
    }
    // Each type has exactly 30 hits for this keyword across starts 0 to 30.
    EXPECT_EQ(hits, 30u);
  }
}

TEST_F(SampleEndpointTest, UnknownEngineOrEmptyKeywordFindsNothing) {
  // Every case still returns an array, empty, with a resultCount of "0".
  for (const auto& [keyword, engine] : std::vector<std::pair<std::string, std::string>>{
           {"分享", "partner-pub-0000000000000000:0000000000"}, {"分享", ""}, {"", cx(0)}}) {
    SCOPED_TRACE(engine + " / " + keyword);
    json reply = endpoint.searchReply(keyword, 0, engine);
    EXPECT_TRUE(results(reply).is_array());
    EXPECT_TRUE(results(reply).empty());
    EXPECT_EQ(reply["responseData"]["cursor"]["resultCount"], "0");
  }
}

TEST_F(SampleEndpointTest, MatchIgnoresAsciiCaseAndMarksOriginalText) {
  // The type 7 corpus has five records that match the keyword in some letter case.
  json reply = endpoint.searchReply("python", 0, cx(7));
  ASSERT_EQ(results(reply).size(), 5u);
  for (const json& result : results(reply)) {
    std::string title = result["title"];
    std::string content = result["content"];
    // The mark wraps the text as the record spells it, not the keyword's lowercase spelling.
    EXPECT_TRUE(title.find("<b>Python</b>") != std::string::npos || content.find("<b>Python</b>") != std::string::npos)
        << title;
    EXPECT_EQ(title.find("<b>python</b>"), std::string::npos);
  }
  // The upper-case keyword gives the same reply, so matching ignores ASCII case.
  EXPECT_EQ(endpoint.searchReply("PYTHON", 0, cx(7)), reply);
}

TEST_F(SampleEndpointTest, ResultCarriesPlainAndMarkedFields) {
  json reply = endpoint.searchReply(kMovie, 0, cx(0));
  const json& first = results(reply).at(0);
  EXPECT_EQ(first["GsearchResultClass"], "GwebSearch");
  // titleNoFormatting is the raw title; title and content wrap every occurrence of the keyword in
  // <b> tags.
  EXPECT_EQ(first["titleNoFormatting"], "[电影] 辛德勒的名单 HD 国英双语_免费高速下载|百度云");
  EXPECT_EQ(first["title"], "[<b>电影</b>] 辛德勒的名单 HD 国英双语_免费高速下载|百度云");
  EXPECT_EQ(first["content"],
            "文件名: 辛德勒的名单.HD.mkv 文件大小: 1.5G 分享者: <b>电影</b>天堂 分享时间: 2013-04-09 "
            "辛德勒的名单，经典<b>电影</b>HD 国英双语版本，画质清晰无水印。");
  EXPECT_EQ(first["unescapedUrl"], "http://pan.baidu.com/s/1GOcdmRR");
  // url is the address percent-encoded as one query component, so ':', '/', '?', '=' and '&' are
  // all escaped. visibleUrl is the host, and cacheUrl is empty.
  EXPECT_EQ(first["url"], "http%3A%2F%2Fpan.baidu.com%2Fs%2F1GOcdmRR");
  EXPECT_EQ(first["visibleUrl"], "pan.baidu.com");
  EXPECT_EQ(first["cacheUrl"], "");

  const json& second = results(reply).at(1);
  EXPECT_EQ(second["unescapedUrl"], "http://pan.baidu.com/share/link?shareid=840439390&uk=4209548835");
  EXPECT_EQ(second["url"], "http%3A%2F%2Fpan.baidu.com%2Fshare%2Flink%3Fshareid%3D840439390%26uk%3D4209548835");
  EXPECT_EQ(second["visibleUrl"], "pan.baidu.com");
}

TEST(SampleEndpointHighlight, WrapsEachNonOverlappingMatch) {
  struct Case {
    std::string text;
    std::string keyword;
    std::string marked;
  };
  // Matches are taken left to right without overlap: in "aaa" a second "aa" would start inside the
  // first, so the last a stays plain. Case folding covers ASCII letters only, so É does not match
  // é.
  for (const Case& c : std::vector<Case>{
           {"Learn Python now", "python", "Learn <b>Python</b> now"},
           {"PyThOn and python", "PYTHON", "<b>PyThOn</b> and <b>python</b>"},
           {"经典电影HD电影", "电影", "经典<b>电影</b>HD<b>电影</b>"},
           {"aaaa", "aa", "<b>aa</b><b>aa</b>"},
           {"aaa", "aa", "<b>aa</b>a"},
           {"HD 电影", "hd 电", "<b>HD 电</b>影"},
           {"no hit here", "python", "no hit here"},
           {"Émile émile", "émile", "Émile <b>émile</b>"},
           {"电影", "\xB5", "电影"},
           {"电影", "\xE7\x94", "电影"},
       }) {
    SCOPED_TRACE(c.text + " / " + c.keyword);
    EXPECT_EQ(SampleEndpoint::highlight(c.text, c.keyword), c.marked);
  }
}

// Each hit's "url" is its address escaped as one query component, which the
// client decodes back.
TEST_F(SampleEndpointTest, EveryServedUrlIsEscapedAndDecodesBack) {
  // The unreserved characters plus '%', the only ones an escaped query component may contain.
  const std::string allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~%";
  for (const json& record : corpusRecords()) {
    std::string url = record["url"];
    bool served = false;
    // Searches each record's own title under its own type, paging on until the record's url
    // appears or a page comes back empty.
    for (long long start = 0; !served; start += 10) {
      json page = results(endpoint.searchReply(record["title"], start, cx(record["type"].get<std::size_t>())));
      if (page.empty()) break;
      for (const json& hit : page) {
        if (hit["unescapedUrl"] != url) continue;
        std::string escaped = hit["url"];
        EXPECT_EQ(escaped.find_first_not_of(allowed), std::string::npos) << escaped;
        EXPECT_EQ(NSString::stringByReplacingPercentEscapes(escaped), url);
        served = true;
      }
    }
    // Every corpus record must be reachable this way.
    EXPECT_TRUE(served) << url;
  }
}

TEST(SampleEndpointStart, ParsesDecimalOffsetsOnly) {
  // Only a plain run of decimal digits counts. A sign, a leading space, trailing letters or an
  // empty string give 0, and a value too big for long long saturates to its maximum.
  for (const auto& [text, start] : std::vector<std::pair<std::string, long long>>{
           {"", 0},
           {"0", 0},
           {"10", 10},
           {"007", 7},
           {"-10", 0},
           {"abc", 0},
           {"12abc", 0},
           {"+3", 0},
           {" 4", 0},
           {"99999999999999999999999", std::numeric_limits<long long>::max()}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SampleEndpoint::parseStart(text), start);
  }
}

TEST(SampleEndpointLoad, RejectsMissingOrMalformedFiles) {
  // A per-process directory under the temp path, so that concurrent runs do not collide.
  std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("sample-endpoint-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(directory / name) << text; };
  const std::string apps = R"({"apps": []})";
  const std::string record = R"({"type": 0, "title": "t", "content": "c", "url": "u"})";
  struct Case {
    std::string corpus;
    std::string apps;
    std::string mentions;
  };
  // Each case names a word the error must mention: the file that is missing, unparsable or of the
  // wrong shape, or the offending field, such as a record of type 10 or one with no content.
  for (const Case& c : std::vector<Case>{
           {"{\"records\": [" + record + "]}", "", "sample-apps.json"},
           {"", apps, "sample-corpus.json"},
           {"{\"records\": [", apps, "sample-corpus.json"},
           {"{\"items\": []}", apps, "sample-corpus.json"},
           {R"({"records": [{"type": 10, "title": "t", "content": "c", "url": "u"}]})", apps, "type"},
           {R"({"records": [{"type": 1, "title": "t", "url": "u"}]})", apps, "content"},
           {"{\"records\": [" + record + "]}", "[1, 2]", "sample-apps.json"},
       }) {
    // Both files are removed first, so a file written by an earlier case cannot carry into this
    // one.
    std::filesystem::remove(directory / "sample-corpus.json");
    std::filesystem::remove(directory / "sample-apps.json");
    if (!c.corpus.empty()) write("sample-corpus.json", c.corpus);
    if (!c.apps.empty()) write("sample-apps.json", c.apps);
    SCOPED_TRACE(c.corpus + " / " + c.apps);
    try {
      SampleEndpoint endpoint(directory.string());
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
      // Construction must throw std::runtime_error. Any other exception would escape the try, and
      // a successful load hits ADD_FAILURE.
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
    }
  }
  std::filesystem::remove_all(directory);
}

TEST(SampleEndpointLoad, ServesTheAppListVerbatim) {
  // appListBody returns the file's bytes unchanged, with no icon rewriting.
  EXPECT_EQ(SampleEndpoint(kResources).appListBody(), readFile(kResources + "/sample-apps.json"));
}

// Only an app whose id names a PNG in sample-icons/ gets the endpoint's icon;
// files that are no small PNG are never served.
TEST(SampleEndpointLoad, PointsTheIconsItHasAtItsOwnAddress) {
  std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("sample-endpoint-icons-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory / "sample-icons");
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(directory / name) << text; };
  write("sample-corpus.json", R"({"records": []})");
  write("sample-apps.json", R"({"apps": [
    {"id": 1, "appIcon": "http://outside.example/1.png"},
    {"id": "2", "appIcon": "http://outside.example/2.png"},
    {"id": 3, "appIcon": "http://outside.example/3.png"},
    {"appIcon": "http://outside.example/none.png"},
    {"id": 5, "appIcon": "http://outside.example/5.png"}]})");
  // id 1 and the string id "2" both find their PNGs. id 3 has only a .txt file, and the app with
  // no id keeps its address.
  write("sample-icons/app-1.png", "one");
  write("sample-icons/app-2.png", "two");
  write("sample-icons/app-3.txt", "three");
  // A 512 KiB file is refused, and app-6.png is a directory rather than a file.
  write("sample-icons/app-5.png", std::string(std::size_t{512} * 1024, 'x'));
  std::filesystem::create_directory(directory / "sample-icons/app-6.png");

  SampleEndpoint endpoint(directory.string());
  json served = json::parse(endpoint.appListBodyServedAt("127.0.0.1:8000"));
  std::vector<std::string> icons;
  for (const json& app : served["apps"]) icons.push_back(app["appIcon"]);
  EXPECT_EQ(icons, (std::vector<std::string>{"http://127.0.0.1:8000/sample-icons/app-1.png",
                                             "http://127.0.0.1:8000/sample-icons/app-2.png",
                                             "http://outside.example/3.png", "http://outside.example/none.png",
                                             "http://outside.example/5.png"}));
  ASSERT_TRUE(endpoint.icon("app-2.png"));
  EXPECT_EQ(*endpoint.icon("app-2.png"), "two");
  // None of these is served: wrong extension, too large, a directory, or a path leaving
  // sample-icons.
  for (const char* name : {"app-3.txt", "app-5.png", "app-6.png", "../sample-apps.json"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(endpoint.icon(name), nullptr);
  }
  std::filesystem::remove_all(directory);
}

class SampleEndpointHttpTest : public SampleEndpointTest {
 protected:
  // The endpoint's routes are mounted on the loopback server before each test.
  void SetUp() override { endpoint.mount(server.server()); }

  httplib::Result get(const std::string& target) {
    // Each request uses a new client aimed at the server's base address.
    httplib::Client client(server.url(""));
    return client.Get(target.c_str());
  }

  LoopbackServer server;
};

TEST_F(SampleEndpointHttpTest, SearchRouteAnswersWithJavascriptJson) {
  // Mirrors a full client query. The answer must match searchReply for just q, cx and start,
  // whatever the other parameters say.
  std::string target = "/uds/GwebSearch?rsz=filtered_cse&num=10&hl=zh_CN&source=gcsc&gss=.com&start=10&cx=" +
                       NSString::stringByAddingPercentEncodingForQueryComponent(cx(0)) +
                       "&q=" + NSString::stringByAddingPercentEncodingForQueryComponent(kMovie) +
                       "&safe=off&filter=1&nocache=1";
  httplib::Result response = get(target);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  // The HTTP body must equal the direct call for start 10.
  EXPECT_EQ(json::parse(response->body), endpoint.searchReply(kMovie, 10, cx(0)));
}

TEST_F(SampleEndpointHttpTest, MissingOrJunkStartServesFirstPage) {
  json firstPage = endpoint.searchReply("python", 0, cx(7));
  std::string query =
      "/uds/GwebSearch?q=Python&cx=" + NSString::stringByAddingPercentEncodingForQueryComponent(cx(7));
  // A missing, empty, negative or non-numeric start all serve page 0. q=Python matches the
  // lowercase firstPage because matching ignores ASCII case and marks the record's own text.
  for (const char* suffix : {"", "&start=", "&start=-20", "&start=x1"}) {
    SCOPED_TRACE(suffix);
    httplib::Result response = get(query + suffix);
    ASSERT_TRUE(response);
    EXPECT_EQ(json::parse(response->body)["responseData"]["results"], firstPage["responseData"]["results"]);
  }
}

// The served list is the file with each icon at the endpoint's own address,
// and every icon there is the PNG the project draws for its app.
TEST_F(SampleEndpointHttpTest, AppListRouteServesTheFileWithIconsOnTheEndpoint) {
  httplib::Result response = get("/myAppList.php");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=utf-8");
  json served = json::parse(response->body);
  json file = json::parse(readFile(kResources + "/sample-apps.json"));
  ASSERT_EQ(served["apps"].size(), file["apps"].size());
  for (std::size_t k = 0; k < file["apps"].size(); ++k) {
    SCOPED_TRACE(k);
    json app = served["apps"][k];
    // Ids may be JSON numbers or strings in the file; both form the same icon path.
    std::string id = app["id"].is_string() ? app["id"].get<std::string>() : std::to_string(app["id"].get<int>());
    std::string path = "/sample-icons/app-" + id + ".png";
    EXPECT_EQ(app["appIcon"], server.url(path));
    // Putting back the file's icon address must make the app equal to the file entry.
    app["appIcon"] = file["apps"][k]["appIcon"];
    EXPECT_EQ(app, file["apps"][k]) << "nothing else changes";

    httplib::Result icon = get(path);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(icon->body, readFile(kResources + "/sample-icons/app-" + id + ".png"));
    // 24 bytes cover the 8-byte PNG signature, the IHDR chunk's length and type, and its
    // big-endian 32-bit width and height.
    ASSERT_GE(icon->body.size(), 24u);
    EXPECT_EQ(icon->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(icon->body.substr(16, 8), std::string("\0\0\0\x72\0\0\0\x72", 8)) << "114 x 114 pixels";
  }
}

TEST_F(SampleEndpointHttpTest, OtherPathsAreJsonNotFound) {
  // Unknown routes, the app list path without .php, an icon with no file, a path leaving
  // sample-icons, and a wrong suffix all get the same JSON 404.
  for (const char* path : {"/", "/uds/GimageSearch?q=a", "/myAppList", "/sample-icons/app-99.png",
                           "/sample-icons/../sample-apps.json", "/sample-icons/app-1.png.bak"}) {
    SCOPED_TRACE(path);
    httplib::Result response = get(path);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    json body = json::parse(response->body);
    EXPECT_TRUE(body["responseData"].is_null());
    EXPECT_EQ(body["responseDetails"], "not found");
    EXPECT_EQ(body["responseStatus"], 404);
  }
  httplib::Client client(server.url(""));
  // Only GET is routed, so a POST to the app list path is a 404.
  httplib::Result posted = client.Post("/myAppList.php", "", "text/plain");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 404);
}

}  // namespace
