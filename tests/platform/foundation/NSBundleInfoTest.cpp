/*
 * Tests that the main bundle's info dictionary is read from Info.json in its resource path. The
 * shipped file names the application and carries a version string. A file that is missing, not
 * JSON, not an object, over kMaximumInfoFileSize or a directory reads as an empty object and adds
 * exactly one log entry that names Info.json. Each case plants its file in a fresh bundle
 * directory under the test home and points the main bundle there with setResourcePathForTesting. A
 * second read of the same bundle adds no second entry.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/foundation/NSBundle.h"
#include "tests/support/PlatformTest.h"

namespace {

TEST(NSBundleInfoShippedTest, TheShippedInfoNamesTheApplication) {
  const auto& info = NSBundle::mainBundle().infoDictionary();
  EXPECT_EQ(info.value("CFBundleIdentifier", ""), "com.vexlo.app");
  EXPECT_TRUE(info.contains("CFBundleShortVersionString"));
}

struct InfoCase {
  const char* name;
  std::function<void(const std::string& path)> plant;
};

class NSBundleInfoTest : public PlatformTest {};

TEST_F(NSBundleInfoTest, AnInfoFileThatCannotServeIsLoggedAndReadsAsEmpty) {
  const InfoCase cases[] = {
      {"missing", [](const std::string&) {}},
      {"not JSON", [](const std::string& path) { std::ofstream(path) << "{\"CFBundleIdentifier\": "; }},
      {"not an object", [](const std::string& path) { std::ofstream(path) << "[\"com.vexlo.app\"]"; }},
      {"too large",
       [](const std::string& path) {
         // The payload alone is kMaximumInfoFileSize bytes, so the braces and key push the file
         // past the limit.
         std::ofstream(path) << "{\"a\": \"" << std::string(NSBundle::kMaximumInfoFileSize, 'x') << "\"}";
       }},
      {"a directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    // &c - cases is the case's index, so each case gets its own bundle directory and nothing
    // planted by an earlier case is seen.
    std::string bundle = home() + "/bundle-" + std::to_string(&c - cases);
    std::filesystem::create_directories(bundle);
    c.plant(bundle + "/Info.json");
    NSBundle::mainBundle().setResourcePathForTesting(bundle);
    std::size_t logged = logEntries().size();
    EXPECT_EQ(NSBundle::mainBundle().infoDictionary(), nlohmann::json::object());
    // ASSERT rather than EXPECT, so that back() below is known to be this case's entry.
    ASSERT_EQ(logEntries().size(), logged + 1);
    EXPECT_NE(logEntries().back().find("Info.json"), std::string::npos);
    NSBundle::mainBundle().infoDictionary();  // read once: no second entry
    EXPECT_EQ(logEntries().size(), logged + 1);
  }
}

TEST_F(NSBundleInfoTest, AnotherBundleIsReadAfresh) {
  std::string bundle = home() + "/bundle";
  std::filesystem::create_directories(bundle);
  std::ofstream(bundle + "/Info.json") << R"({"CFBundleIdentifier": "org.example.other"})";
  // The shipped bundle is read before the path changes, so the next check shows a new resource
  // path is not answered from that earlier read.
  EXPECT_EQ(NSBundle::mainBundle().infoDictionary().value("CFBundleIdentifier", ""), "com.vexlo.app");
  NSBundle::mainBundle().setResourcePathForTesting(bundle);
  EXPECT_EQ(NSBundle::mainBundle().infoDictionary().value("CFBundleIdentifier", ""), "org.example.other");
}

}  // namespace
