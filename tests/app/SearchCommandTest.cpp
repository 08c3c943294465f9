#include "app/SearchCommand.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "LoopbackServer.h"
#include "PlatformTest.h"
#include "tools/sample-endpoint/SampleEndpoint.h"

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

  int run(const std::string& keyWord, std::size_t panType) { return SearchCommand(keyWord, panType).run(out, err); }

  SampleEndpoint endpoint{VEXLO_RESOURCES_DIR};
  LoopbackServer server;
  std::ostringstream out, err;
};

TEST_F(SearchCommandTest, PrintsTitleTabDecodedURLPerHitOfTheFirstPage) {
  EXPECT_EQ(run("电影", 0), 0);
  std::ostringstream expected;
  auto reply = endpoint.searchReply("电影", 0, VXEndpoints::engineIdentifierForPanType(0));
  for (const auto& hit : reply["responseData"]["results"])
    expected << hit["titleNoFormatting"].get<std::string>() << '\t' << hit["unescapedUrl"].get<std::string>() << '\n';
  EXPECT_EQ(out.str(), expected.str());
  std::string printed = out.str();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 10);
  EXPECT_EQ(err.str(), "");
}

TEST_F(SearchCommandTest, NoHitsPrintNothingAndSucceed) {
  EXPECT_EQ(run("no such thing at all", 4), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

TEST_F(SearchCommandTest, AStoppedEndpointGivesOneErrorLineAndExitCodeOne) {
  server.stop();
  EXPECT_EQ(run("电影", 0), 1);
  EXPECT_EQ(out.str(), "");
  std::string printed = err.str();
  EXPECT_EQ(printed.rfind("vexlo: search failed: ", 0), 0u) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
}
