/*
 * Tests the strings-table parser on its own, then the main bundle's lookups built on it. A parse
 * yields every entry, or, on the first error, no entries and an error starting with a line number.
 * A lookup reads the named table from the bundle's resources once and caches it until the process
 * state is reset. When the table, the file or the entry fails, it falls back to the given value
 * and then to the key.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/StringsTableParser.h"
#include "tests/support/PlatformTest.h"

namespace {

using Entries = std::map<std::string, std::string>;

struct ParseCase {
  const char* name;
  std::string text;
  Entries entries;
  std::optional<std::string> error;  // the start of the error text
};

TEST(StringsTableParserTest, ReadsEntriesCommentsAndEscapesAndRefusesAnythingElse) {
  const ParseCase cases[] = {
      {"empty", "", {}, {}},
      {"comments only", "/* a\n * b */\n// c\n", {}, {}},
      {"entries with blanks and comments between tokens",
       "\"a\"=\"1\";\n  \"b\" /* x */ =\t// y\n \"2\" ;",
       {{"a", "1"}, {"b", "2"}},
       {}},
      {"UTF-8 as it is", "\"取消\" = \"Cancel\";", {{"取消", "Cancel"}}, {}},
      {"simple escapes", R"("q\"b\\" = "n\nt\tr\r";)", {{"q\"b\\", "n\nt\tr\r"}}, {}},
      {"unicode escapes", R"("\u53D6\U6d88" = "\uD83D\uDE00";)", {{"取消", "\xF0\x9F\x98\x80"}}, {}},
      {"a byte-order mark first", "\xEF\xBB\xBF\"a\" = \"b\";", {{"a", "b"}}, {}},
      {"a later entry wins", "\"a\" = \"1\"; \"a\" = \"2\";", {{"a", "2"}}, {}},
      {"a comment marker inside a string", "\"/*\" = \"//\";", {{"/*", "//"}}, {}},
      {"missing equals", "\"a\" = \"1\";\n\"b\" \"2\";", {}, "line 2: expected '='"},
      {"missing semicolon", "\"a\" = \"1\"\n", {}, "line 2: expected ';'"},
      {"unquoted key", "a = \"1\";", {}, "line 1: expected a quoted string"},
      {"string not closed", "\"a\" = \"1;\n", {}, "line 2: a string is not closed"},
      {"comment not closed", "\"a\" = \"1\";\n/* open", {}, "line 2: a comment is not closed"},
      {"unknown escape", R"("a" = "\q";)", {}, "line 1: unknown escape \\q"},
      {"short unicode escape", R"("a" = "\u12";)", {}, "line 1: \\u needs four hex digits"},
      {"signed unicode escape", R"("a" = "\u+123";)", {}, "line 1: \\u needs four hex digits"},
      {"lone high surrogate", R"("a" = "\uD83Dx";)", {}, "line 1: a high surrogate without a low one"},
      {"high surrogate, then no low one", R"("a" = "\uD83D\u0041";)", {}, "line 1: a high surrogate without"},
      {"lone low surrogate", R"("a" = "\uDE00";)", {}, "line 1: a low surrogate without a high one"},
      {"not UTF-8", "\"a\" = \"\xC3\";", {}, "the text is not UTF-8"},
      {"a good entry before a bad one is dropped too", "\"a\" = \"1\";\n\"b\" = ", {}, "line 2: expected a quoted"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    StringsTableParser::Result result = StringsTableParser::parse(c.text);
    // Entries are compared on failure too, where they must be empty.
    EXPECT_EQ(result.entries, c.entries);
    // ASSERT ends the case on a mismatch, so the error is only dereferenced below when it exists.
    ASSERT_EQ(result.error.has_value(), c.error.has_value()) << result.error.value_or("");
    if (c.error) {
      EXPECT_TRUE(result.error->starts_with(*c.error)) << *result.error;
    }
  }
}

class BundleStringsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Each test gets its own resources directory under its home, with the main bundle pointed at
    // it.
    resources = home() + "/resources";
    std::filesystem::create_directory(resources);
    NSBundle::mainBundle().setResourcePathForTesting(resources);
  }

  void write(const std::string& table, const std::string& text) {
    // Written in binary so the file holds exactly the given bytes.
    std::ofstream(resources + "/" + table + ".strings", std::ios::binary) << text;
  }

  static std::string lookup(const std::string& key, const std::optional<std::string>& value,
                            const std::optional<std::string>& table) {
    return NSBundle::mainBundle().localizedStringForKey(key, value, table);
  }

  bool logged(const std::string& text) const {
    for (const auto& entry : logEntries())
      if (entry.find(text) != std::string::npos) return true;
    return false;
  }

  std::string resources;
};

struct LookupCase {
  const char* key;
  std::optional<std::string> value;
  std::optional<std::string> table;
  const char* expected;
};

TEST_F(BundleStringsTest, AnEntryOrElseTheValueOrElseTheKey) {
  write("Localizable", "\"取消\" = \"Cancel\";");
  write("DragListViewLan", "\"读取中...\" = \"Loading...\";");
  // A null or empty table means Localizable. A missing entry gives the value, unless it is null or
  // empty, and then the key. A table name holding a path finds nothing, even though it would lead
  // back to this directory, and a missing table file also gives the key.
  const LookupCase cases[] = {
      {"取消", "", std::nullopt, "Cancel"},
      {"取消", "", "", "Cancel"},
      {"取消", "", "Localizable", "Cancel"},
      {"取消", "", "DragListViewLan", "取消"},
      {"读取中...", "", "DragListViewLan", "Loading..."},
      {"读取中...", "fallback", "DragListViewLan", "Loading..."},
      {"松开获取...", "fallback", "DragListViewLan", "fallback"},
      {"松开获取...", "", "DragListViewLan", "松开获取..."},
      {"松开获取...", std::nullopt, "DragListViewLan", "松开获取..."},
      {"松开获取...", std::nullopt, "NoSuchTable", "松开获取..."},
      {"松开获取...", std::nullopt, "../resources/DragListViewLan", "松开获取..."},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " in " << c.table.value_or("(none)"));
    EXPECT_EQ(lookup(c.key, c.value, c.table), c.expected);
  }
  EXPECT_FALSE(logged("NoSuchTable"));  // a missing table is no error
}

TEST_F(BundleStringsTest, ATableIsReadOnceUntilTheBundleIsReset) {
  write("DragListViewLan", "\"读取中...\" = \"Loading...\";");
  EXPECT_EQ(lookup("读取中...", "", "DragListViewLan"), "Loading...");
  write("DragListViewLan", "\"读取中...\" = \"Reading...\";");
  // The rewritten file is not read again, because the first read is cached.
  EXPECT_EQ(lookup("读取中...", "", "DragListViewLan"), "Loading...");
  resetProcessState();
  // The path is set again after the reset, so the lookup reads this test's directory, which now
  // holds the new text.
  NSBundle::mainBundle().setResourcePathForTesting(resources);
  EXPECT_EQ(lookup("读取中...", "", "DragListViewLan"), "Reading...");
}

struct BadTableCase {
  const char* name;
  void (*plant)(const std::string& path);  // makes <resources>/Bad.strings
  const char* logText;
};

TEST_F(BundleStringsTest, AnUnreadableTableIsLoggedAndEveryKeyShows) {
  const BadTableCase cases[] = {
      {"malformed", [](const std::string& path) { std::ofstream(path) << "\"读取中...\" = \"Loading...\"\n"; },
       "Bad.strings is malformed, line 2: expected ';'"},
      {"over the size bound",
       [](const std::string& path) {
         std::string entry = "\"读取中...\" = \"Loading...\";\n";
         // The padding makes the file exactly one byte over kMaximumStringsTableSize.
         std::string text = entry + std::string(NSBundle::kMaximumStringsTableSize - entry.size() + 1, ' ');
         std::ofstream(path) << text;
       },
       "Bad.strings cannot be read: larger than 1048576 bytes"},
      {"a directory", [](const std::string& path) { std::filesystem::create_directory(path); },
       "Bad.strings cannot be read: not a regular file"},
  };
  for (const BadTableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no Bad.strings, because the previous case may have left a file or a
    // directory there.
    std::filesystem::remove_all(resources + "/Bad.strings");
    NSBundle::mainBundle().setResourcePathForTesting(resources);  // forgets the tables read
    c.plant(resources + "/Bad.strings");
    // Every kind of failure leaves the key shown.
    EXPECT_EQ(lookup("读取中...", "", "Bad"), "读取中...");
    EXPECT_TRUE(logged(c.logText));
  }
}

TEST_F(BundleStringsTest, AtTheSizeBoundATableStillReads) {
  std::string entry = "\"读取中...\" = \"Loading...\";\n";
  // The padding brings the file to exactly kMaximumStringsTableSize bytes, the largest size that
  // still reads.
  write("Big", entry + std::string(NSBundle::kMaximumStringsTableSize - entry.size(), ' '));
  EXPECT_EQ(lookup("读取中...", "", "Big"), "Loading...");
}

TEST_F(BundleStringsTest, TheShippedTablesAreEmptySoTheKeysShow) {
  // An empty resource path makes the bundle use its own tables. Both must be found, and every key
  // must come back unchanged.
  NSBundle::mainBundle().setResourcePathForTesting("");
  for (const char* table : {"Localizable", "DragListViewLan"}) {
    SCOPED_TRACE(table);
    EXPECT_TRUE(NSBundle::mainBundle().pathForResource(table, "strings"));
    for (const char* key : {"取消", "松开获取...", "拖动以获取更多...", "读取中..."})
      EXPECT_EQ(lookup(key, "", table), key);
  }
  // The tables parse without errors, so nothing is logged.
  EXPECT_TRUE(logEntries().empty());
}

}  // namespace
