#include "app/SearchCommand.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <sstream>

#include "core/VXFunction.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"
#include "tools/sample-endpoint/SampleEndpoint.h"

namespace {

std::string withoutBoldTags(std::string text) {
  for (const std::string tag : {"<b>", "</b>"})
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) text.erase(at, tag.size());
  return text;
}

std::size_t lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

class SearchCommandTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    endpoint.mount(server.server());
    setenv("VEXLO_SEARCH_HOST", server.hostAndPort().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VEXLO_SEARCH_HOST");
    PlatformTest::TearDown();
  }

  int run(const std::string& keyWord, std::size_t panType, std::size_t pages = 1) {
    return SearchCommand(keyWord, panType, pages).run(out, err);
  }

  // The lines the sample endpoint's pages from `firstStart` to `lastStart` should print.
  std::string expectedLines(const std::string& keyWord, std::size_t panType, long long firstStart,
                            long long lastStart) {
    std::ostringstream expected;
    for (long long start = firstStart; start <= lastStart; start += 10) {
      auto reply = endpoint.searchReply(keyWord, start, VXEndpoints::engineIdentifierForPanType(panType));
      for (const auto& hit : reply["responseData"]["results"])
        expected << hit["titleNoFormatting"].get<std::string>() << '\t' << hit["unescapedUrl"].get<std::string>()
                 << '\t' << withoutBoldTags(hit["content"]) << '\n';
    }
    return expected.str();
  }

  std::vector<std::string> requestedStarts() {
    std::vector<std::string> starts;
    for (const auto& request : server.requests()) {
      std::size_t at = request.target.find("&start=");
      starts.push_back(request.target.substr(at + 7, request.target.find('&', at + 1) - at - 7));
    }
    return starts;
  }

  SampleEndpoint endpoint{VEXLO_RESOURCES_DIR};
  LoopbackServer server;
  std::ostringstream out, err;
};

TEST_F(SearchCommandTest, PrintsTitleURLAndDescriptionPerHitOfTheFirstPage) {
  EXPECT_EQ(run("电影", 0), 0);
  EXPECT_EQ(out.str(), expectedLines("电影", 0, 0, 0));
  EXPECT_EQ(lineCount(out.str()), 10u);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(requestedStarts(), std::vector<std::string>{"0"});
}

TEST_F(SearchCommandTest, ThreePagesPrintTheirHitsInOrder) {
  EXPECT_EQ(run("下载", 0, 3), 0);
  EXPECT_EQ(requestedStarts(), (std::vector<std::string>{"0", "10", "20"}));
  EXPECT_EQ(out.str(), expectedLines("下载", 0, 0, 20));
  EXPECT_EQ(lineCount(out.str()), 30u);
  EXPECT_EQ(err.str(), "");
}

TEST_F(SearchCommandTest, APageWithoutHitsEndsTheRunEarly) {
  EXPECT_EQ(run("电影", 0, 5), 0);
  EXPECT_EQ(requestedStarts(), (std::vector<std::string>{"0", "10", "20"}));
  EXPECT_EQ(out.str(), expectedLines("电影", 0, 0, 10));
  EXPECT_EQ(err.str(), "");
}

TEST_F(SearchCommandTest, AnEmptyFirstPagePrintsTheToastOnStderrAndSucceeds) {
  EXPECT_EQ(run("no such thing at all", 4, 3), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "查无结果\n");
  EXPECT_EQ(VXFunction::shownToasts(), std::vector<std::string>{"查无结果"});
  EXPECT_EQ(requestedStarts(), std::vector<std::string>{"0"});
  // The command's presenter writes to its own stream and goes with the run.
  showToast("later");
  EXPECT_EQ(err.str(), "查无结果\n");
}

TEST_F(SearchCommandTest, AStoppedEndpointGivesOneErrorLineAndExitCodeOne) {
  server.stop();
  EXPECT_EQ(run("电影", 0), 1);
  EXPECT_EQ(out.str(), "");
  std::string printed = err.str();
  EXPECT_EQ(printed.rfind("vexlo: search failed: ", 0), 0u) << printed;
  EXPECT_EQ(lineCount(printed), 1u);
}

TEST_F(SearchCommandTest, AFailedFurtherPageKeepsTheHitsPrintedSoFarAndExitsOne) {
  LoopbackServer failing;
  failing.server().Get("/uds/GwebSearch", [](const httplib::Request& request, httplib::Response& response) {
    if (request.get_param_value("start") != "0") {
      response.status = 500;
      return;
    }
    response.set_content(R"({"responseData":{"results":[{"titleNoFormatting":"a\tb","url":"u","content":"x\ny"}]}})",
                         "text/javascript");
  });
  setenv("VEXLO_SEARCH_HOST", failing.hostAndPort().c_str(), 1);
  EXPECT_EQ(run("kw", 0, 3), 1);
  // Tabs and line breaks inside a field would break the line format.
  EXPECT_EQ(out.str(), "a b\tu\tx y\n");
  EXPECT_EQ(err.str().rfind("vexlo: search failed: ", 0), 0u) << err.str();
  EXPECT_EQ(lineCount(err.str()), 1u);
}

TEST_F(SearchCommandTest, AMalformedReplyIsAFailureNotAnEmptyPage) {
  LoopbackServer broken;
  broken.server().Get("/uds/GwebSearch", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"responseData":null,"responseStatus":403})", "text/javascript");
  });
  setenv("VEXLO_SEARCH_HOST", broken.hostAndPort().c_str(), 1);
  EXPECT_EQ(run("kw", 0), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str().rfind("vexlo: search failed: ", 0), 0u) << err.str();
  EXPECT_TRUE(VXFunction::shownToasts().empty());
}

TEST_F(SearchCommandTest, AReplyAfterTheRunHasEndedTouchesNeitherTheCommandNorItsStreams) {
  LoopbackServer late;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  late.server().Get("/uds/GwebSearch", [released](const httplib::Request&, httplib::Response& response) {
    // The run ends before its reply is sent.
    RunLoop::main().post([] { RunLoop::main().stop(); });
    released.wait();
    response.set_content(R"({"responseData":{"results":[]}})", "text/javascript");
  });
  setenv("VEXLO_SEARCH_HOST", late.hostAndPort().c_str(), 1);
  {
    auto command = std::make_unique<SearchCommand>("kw", 0);
    auto lateOut = std::make_unique<std::ostringstream>(), lateErr = std::make_unique<std::ostringstream>();
    EXPECT_EQ(command->run(*lateOut, *lateErr), 0);
    EXPECT_EQ(lateOut->str(), "");
  }
  release.set_value();
  // The empty page still reaches the service, which shows its toast.
  EXPECT_TRUE(RunLoop::main().runUntil([] { return !VXFunction::shownToasts().empty(); }, 10));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

using namespace std::string_literals;

struct ControlCase {
  const char* name;
  std::string title;
  std::string url;
  std::string content;
  std::string line;
};

class ControlCharacters : public SearchCommandTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCharacters, PrintAsSpacesInEachField) {
  LoopbackServer hostile;
  nlohmann::json hit{{"titleNoFormatting", GetParam().title}, {"url", GetParam().url}, {"content", GetParam().content}};
  std::string reply = nlohmann::json{{"responseData", {{"results", {hit}}}}}.dump();
  hostile.server().Get("/uds/GwebSearch", [reply](const httplib::Request&, httplib::Response& response) {
    response.set_content(reply, "text/javascript");
  });
  setenv("VEXLO_SEARCH_HOST", hostile.hostAndPort().c_str(), 1);
  EXPECT_EQ(run("kw", 0), 0);
  EXPECT_EQ(out.str(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlCharacters,
    ::testing::Values(
        ControlCase{"InTheTitle", "a\0b\x1b[2Jc\a\x7f\u009b\u0085d"s, "u", "c", "a b [2Jc    d\tu\tc\n"},
        ControlCase{"InTheURL", "t", "http://x/%00%1B%07%7F%C2%9B%C2%80%0D%0A%09y", "c", "t\thttp://x/         y\tc\n"},
        ControlCase{"InTheDescription", "t", "u", "x\0y\x1fz\u0080\u009f<b>\x01</b>\r"s, "t\tu\tx y z    \n"},
        ControlCase{"NeighboursOfTheControlsStay", "é\u00a0\u0100~", "%C2%A0%C4%80", "\u00a0 \u2028",
                    "é\u00a0\u0100~\t\u00a0\u0100\t\u00a0 \u2028\n"}),
    [](const ::testing::TestParamInfo<ControlCase>& item) { return std::string(item.param.name); });

}  // namespace
