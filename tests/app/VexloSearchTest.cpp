// The `vexlo search` command as a program: its arguments, streams and exit
// codes, against the sample endpoint on loopback.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/network/DiskCache.h"
#include "tests/support/LocalSampleEndpoint.h"
#include "tests/support/PlatformTest.h"

extern char** environ;

namespace {

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string withoutBoldTags(std::string text) {
  for (const std::string tag : {"<b>", "</b>"})
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) text.erase(at, tag.size());
  return text;
}

// Waits for the child up to `seconds`; one that has not ended by then is
// killed, so a hung program fails its test instead of holding the run.
int exitCodeWithin(pid_t child, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "vexlo did not end within " << seconds << " s and was killed";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class VexloSearchTest : public PlatformTest {
 protected:
  // Runs the executable with its data under this test's home and its
  // streams in files there.
  Finished vexlo(const std::vector<std::string>& args) {
    std::string out = home() + "/out", err = home() + "/err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(VEXLO_EXECUTABLE)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    setenv("VEXLO_HOME", (home() + "/data").c_str(), 1);
    // Under the leak checker its summary of suppressions would join stderr;
    // a leak still fails the child's exit code.
    const char* leakOptions = std::getenv("LSAN_OPTIONS");
    std::string savedLeakOptions = leakOptions ? leakOptions : "";
    setenv("LSAN_OPTIONS", (savedLeakOptions + ":print_suppressions=0").c_str(), 1);
    pid_t child = 0;
    Finished finished;
    if (posix_spawn(&child, VEXLO_EXECUTABLE, &files, nullptr, argv.data(), environ) == 0)
      finished.exitCode = exitCodeWithin(child, 60);
    posix_spawn_file_actions_destroy(&files);
    unsetenv("VEXLO_HOME");
    if (leakOptions) {
      setenv("LSAN_OPTIONS", savedLeakOptions.c_str(), 1);
    } else {
      unsetenv("LSAN_OPTIONS");
    }
    finished.out = contents(out);
    finished.err = contents(err);
    return finished;
  }

  // The lines of the endpoint's pages from `firstStart` to `lastStart`.
  std::string endpointLines(const std::string& keyWord, std::size_t panType, long long firstStart,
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

  // The child inherits the endpoint's variables with the environment.
  LocalSampleEndpoint local;
  LoopbackServer& server = local.server();
  const SampleEndpoint& endpoint = local.sample();
};

TEST_F(VexloSearchTest, PrintsTheEndpointsHitsOfTheTypeAndPagesAskedAndSavesTheScreen) {
  std::string shot = home() + "/screen.png";
  Finished run = vexlo({"search", "电影", "--type", "8", "--pages", "2", "--shot", shot});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, endpointLines("电影", 8, 0, 10));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(contents(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// Replies are stored in batches written after a delay; those still waiting when the program ends
// are written as it exits, so the next launch finds them.
TEST_F(VexloSearchTest, TheRepliesAreInTheCacheAfterTheProgramHasEnded) {
  Finished run = vexlo({"search", "电影", "--type", "8", "--pages", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string directory = home() + "/data/Library/Caches/DiskCache";
  DiskCache cache(directory);
  std::set<std::string> stored;  // as JSON texts of one form
  std::error_code ignored;
  for (const auto& item : std::filesystem::directory_iterator(directory, ignored))
    if (auto bytes = cache.dataForKey(item.path().filename().string()))
      stored.insert(nlohmann::json::parse(*bytes).dump());
  for (long long start : {0, 10}) {
    std::string reply = endpoint.searchReply("电影", start, VXEndpoints::engineIdentifierForPanType(8)).dump();
    EXPECT_TRUE(stored.contains(reply)) << "the page from " << start << " is not in the cache";
  }
}

TEST_F(VexloSearchTest, AnEmptyResultPrintsTheToastAndSucceeds) {
  Finished run = vexlo({"search", "no such thing at all"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "查无结果\n");
}

TEST_F(VexloSearchTest, AStoppedEndpointPrintsTheNetworkErrorAndExitsOne) {
  server.stop();
  Finished run = vexlo({"search", "电影"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vexlo: search failed: 网络异常\n");
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string reason;
};

class UsageErrors : public VexloSearchTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrors, ExitTwoWithTheReasonAndTheUsageAndSearchNothing) {
  Finished run = vexlo(GetParam().args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vexlo: " + GetParam().reason +
                         "\nusage: vexlo | vexlo search KEYWORD [--type N] [--pages N] [--shot FILE.png]\n");
  EXPECT_EQ(server.requestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(UsageCase{"UnknownCommand", {"find", "kw"}, "unknown command find"},
                      UsageCase{"NoKeyword", {"search"}, "search needs a keyword"},
                      UsageCase{
                          "TypeOutOfRange", {"search", "kw", "--type", "10"}, "--type takes a number from 0 to 9"},
                      UsageCase{"NoPages", {"search", "kw", "--pages", "0"}, "--pages takes a number from 1 to 999999"},
                      UsageCase{"ShotWithoutAFile", {"search", "kw", "--shot"}, "unexpected argument --shot"},
                      UsageCase{"ShotWithAnEmptyName", {"search", "kw", "--shot", ""}, "unexpected argument --shot"}),
    [](const ::testing::TestParamInfo<UsageCase>& item) { return std::string(item.param.name); });

}  // namespace
