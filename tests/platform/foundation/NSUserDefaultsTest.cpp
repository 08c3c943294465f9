/*
 * Tests persistent user defaults, kept as a JSON object in a file under the sandbox preferences
 * directory and named after the bundle. Set values are written to the file and outlive
 * resetProcessState(). Registered defaults answer only until a set value shadows them, and they
 * are never written. Typed reads convert stored JSON as the platform's accessors do. A file that
 * cannot serve is logged and read as empty, then replaced by the next change. A change that would
 * overflow kMaximumFileSize is refused, and a failed write stays in memory for synchronize() to
 * retry.
 */
#include "platform/foundation/NSUserDefaults.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSJSONSerialization.h"
#include "platform/foundation/ProcessState.h"
#include "tests/support/PlatformTest.h"

namespace {

using nlohmann::json;

class UserDefaultsTest : public PlatformTest {
 protected:
  static NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

  // Reads what is on disk rather than what is in memory: null when the file is missing or does not
  // parse, so checks compare the bytes actually written.
  static json fileContents() {
    auto bytes = NSData::dataWithContentsOfFile(NSUserDefaults::filePath());
    if (!bytes) return nullptr;
    return NSJSONSerialization::JSONObjectWithData(*bytes).value_or(nullptr);
  }

  // Creates the preferences directory first, since a case may plant its file before anything else
  // has written there.
  static void writeFile(const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(NSUserDefaults::filePath()).parent_path());
    std::ofstream(NSUserDefaults::filePath(), std::ios::binary) << bytes;
  }
};

TEST_F(UserDefaultsTest, LivesUnderTheSandboxPreferencesNamedAfterTheBundle) {
  EXPECT_EQ(NSUserDefaults::filePath(), home() + "/Library/Preferences/com.vexlo.app.json");
}

TEST_F(UserDefaultsTest, RegisteredValuesAnswerUntilSetAndAreNeverWritten) {
  defaults().registerDefaults({{"UserAgent", "Agent/1"}, {"Count", 3}});
  defaults().registerDefaults(json::array({1, 2}));  // not a dictionary: ignored
  EXPECT_EQ(defaults().stringForKey("UserAgent"), "Agent/1");
  EXPECT_EQ(defaults().integerForKey("Count"), 3);

  defaults().setInteger(7, "Count");
  EXPECT_EQ(defaults().integerForKey("Count"), 7);
  // The set value reaches the file at once, and the registered UserAgent is left out of it.
  EXPECT_EQ(fileContents(), json({{"Count", 7}}));

  defaults().setObject(std::nullopt, "Count");  // removing the set value shows the registered one again
  EXPECT_EQ(defaults().integerForKey("Count"), 3);
  // The file remains as an empty object rather than being removed, because fileContents() would
  // give null for a missing file.
  EXPECT_EQ(fileContents(), json::object());

  resetProcessState();  // a new process: registrations are gone, the file is read again
  EXPECT_EQ(defaults().objectForKey("UserAgent"), std::nullopt);
}

TEST_F(UserDefaultsTest, SetValuesOutliveTheProcess) {
  defaults().setBool(true, "VXWeChatInstalled");
  defaults().setObject(json("分享"), "Text");
  defaults().setObject(json({{"nested", json::array({1, nullptr})}}), "Tree");
  // synchronize() returning true shows the writes reached the file before the simulated restart.
  EXPECT_TRUE(defaults().synchronize());

  resetProcessState();
  EXPECT_TRUE(defaults().boolForKey("VXWeChatInstalled"));
  EXPECT_EQ(defaults().stringForKey("Text"), "分享");
  EXPECT_EQ(defaults().objectForKey("Tree"), json({{"nested", json::array({1, nullptr})}}));
}

struct ReadCase {
  const char* name;
  json value;
  std::optional<std::string> text;
  std::int64_t integer;
  bool boolean;
};

TEST_F(UserDefaultsTest, TypedReadsConvertAsThePlatformDoes) {
  // Numeric text skips leading spaces and reads the integer up to the first non-digit, so " -42x"
  // gives -42. YES counts as true. 2.75 gives 2, and 1e300 saturates to INT64_MAX. Booleans and
  // null have no string form, and an array gives no text, zero and false.
  const ReadCase cases[] = {
      {"text", "abc", "abc", 0, false},
      {"numeric text", " -42x", " -42x", -42, true},
      {"YES", "YES", "YES", 0, true},
      {"integer", 5, "5", 5, true},
      {"zero", 0, "0", 0, false},
      {"fraction", 2.75, "2.75", 2, true},
      {"huge", 1e300, "1e+300", INT64_MAX, true},
      {"true", true, std::nullopt, 1, true},
      {"false", false, std::nullopt, 0, false},
      {"null", nullptr, std::nullopt, 0, false},
      {"array", json::array({1}), std::nullopt, 0, false},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    defaults().setObject(c.value, "key");
    EXPECT_EQ(defaults().stringForKey("key"), c.text);
    EXPECT_EQ(defaults().integerForKey("key"), c.integer);
    EXPECT_EQ(defaults().boolForKey("key"), c.boolean);
  }
  EXPECT_EQ(defaults().stringForKey("missing"), std::nullopt);
  EXPECT_EQ(defaults().integerForKey("missing"), 0);
}

// {"a": [[...[1,1,...]...]]}: ones `depth` arrays deep, `size` bytes at most.
std::string nestedOnes(std::size_t depth, std::size_t size) {
  // For depth 2 and size 20 the loop stops at 1,1,1,1 and the whole text is 17 bytes. The 10 spare
  // bytes cover the 6-byte wrapper and the next ",1".
  std::string ones = "1";
  while (ones.size() + 2 * depth + 10 <= size) ones += ",1";
  return "{\"a\":" + std::string(depth, '[') + ones + std::string(depth, ']') + "}";
}

struct BadFileCase {
  const char* name;
  std::function<void()> plant;
};

TEST_F(UserDefaultsTest, ABadFileIsLoggedAndReadAsEmptyThenReplacedByTheNextChange) {
  // The last two cases fit within kMaximumFileSize on disk, yet they must still be treated as bad
  // because their pretty-printed form would be far larger.
  const BadFileCase cases[] = {
      {"not JSON", [] { writeFile("{\"a\": "); }},
      {"an array", [] { writeFile("[1, 2]"); }},
      {"too large", [] { writeFile("{\"a\": \"" + std::string(NSUserDefaults::kMaximumFileSize, 'x') + "\"}"); }},
      {"a directory", [] { std::filesystem::create_directories(NSUserDefaults::filePath() + "/inside"); }},
      // Within the size on disk, but every line is indented 1000 spaces when written: 0.5 GB.
      {"1 MiB nested 501 deep", [] { writeFile(nestedOnes(501, NSUserDefaults::kMaximumFileSize)); }},
      {"1 MiB flat, tripled when written", [] { writeFile(nestedOnes(1, NSUserDefaults::kMaximumFileSize)); }},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all clears either a file or a directory left by the previous case.
    std::filesystem::remove_all(NSUserDefaults::filePath());
    c.plant();
    // Makes the next read load the planted file instead of any state held from before.
    resetProcessState();
    std::size_t logged = logEntries().size();
    EXPECT_EQ(defaults().objectForKey("a"), std::nullopt);
    ASSERT_EQ(logEntries().size(), logged + 1);
    EXPECT_NE(logEntries().back().find("NSUserDefaults"), std::string::npos);
    std::filesystem::path planted(NSUserDefaults::filePath());
    // The overwrite check is skipped when a directory sits at the file path.
    if (!std::filesystem::is_directory(planted)) {
      defaults().setInteger(1, "a");
      EXPECT_EQ(fileContents(), json({{"a", 1}}));
    }
  }
}

TEST_F(UserDefaultsTest, AChangeThatWouldOverflowTheFileIsRefusedAndTheOldValueStays) {
  defaults().setObject(json("small"), "a");
  // A string of kMaximumFileSize bytes, plus its quotes and key, already exceeds the limit on its
  // own.
  defaults().setObject(json(std::string(NSUserDefaults::kMaximumFileSize, 'x')), "a");
  EXPECT_EQ(defaults().stringForKey("a"), "small");
  EXPECT_EQ(fileContents(), json({{"a", "small"}}));
  EXPECT_NE(logEntries().back().find("too large"), std::string::npos);
}

TEST_F(UserDefaultsTest, AFailedWriteIsKeptInMemoryAndSynchronizeRetriesIt) {
  std::string preferences = std::filesystem::path(NSUserDefaults::filePath()).parent_path();
  std::filesystem::create_directories(std::filesystem::path(preferences).parent_path());
  // A plain file stands where the preferences directory belongs, so the directory cannot be
  // created and the write fails.
  std::ofstream(preferences) << "a file where the directory should be";
  defaults().setInteger(4, "a");
  EXPECT_EQ(defaults().integerForKey("a"), 4);
  EXPECT_FALSE(defaults().synchronize());

  // Once the obstruction is gone, synchronize() writes the value still held in memory.
  std::filesystem::remove(preferences);
  EXPECT_TRUE(defaults().synchronize());
  EXPECT_EQ(fileContents(), json({{"a", 4}}));
}

}  // namespace
