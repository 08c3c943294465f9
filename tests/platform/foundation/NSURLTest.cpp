/*
 * Tests URL parsing and file URLs. URLWithString accepts text only if it meets the platform's
 * character rule: no raw spaces, non-ASCII bytes, quotes, broken percent escapes or a second '#'.
 * It then returns the text unchanged as absoluteString. fileURLWithPath escapes the path, adds a
 * trailing slash for an existing directory, resolves a relative path against the working directory
 * and refuses an empty path. path() undoes the escaping and drops query and fragment, and a file
 * URL must survive a round trip through URLWithString.
 */
#include "platform/foundation/NSURL.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

struct URLCase {
  std::optional<std::string> text;
  bool valid;
};

class URLParsing : public ::testing::TestWithParam<URLCase> {};

TEST_P(URLParsing, FollowsThePlatformCharacterRule) {
  auto url = NSURL::URLWithString(GetParam().text);
  // An absent string must give null; value_or only labels the failure message.
  EXPECT_EQ(url != nullptr, GetParam().valid) << GetParam().text.value_or("(absent)");
  if (url) {
    EXPECT_EQ(url->absoluteString(), *GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, URLParsing,
                         ::testing::Values(URLCase{"http://127.0.0.1:8080/uds/GwebSearch?q=a%20b&cx=x:y", true},
                                           URLCase{"http://h/p#frag", true}, URLCase{"http://[::1]/", true},
                                           URLCase{std::nullopt, false}, URLCase{"", false},
                                           URLCase{"http://h/a b", false}, URLCase{"http://h/百", false},
                                           URLCase{"http://h/%zz", false}, URLCase{"http://h/%4", false},
                                           URLCase{"http://h/#a#b", false}, URLCase{"http://h/\"q\"", false}));

struct FileURLCase {
  const char* name;
  std::string path;
  std::string expected;  // absoluteString
};

class FileURLs : public ::testing::TestWithParam<FileURLCase> {};

TEST_P(FileURLs, EscapeThePathAndGiveItBack) {
  const FileURLCase& c = GetParam();
  auto url = NSURL::fileURLWithPath(c.path);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->absoluteString(), c.expected);
  EXPECT_TRUE(url->isFileURL());
  EXPECT_EQ(url->path(), c.path);
  // What fileURLWithPath makes passes the platform's URL rule unchanged.
  auto reparsed = NSURL::URLWithString(url->absoluteString());
  ASSERT_TRUE(reparsed);
  EXPECT_EQ(reparsed->path(), c.path);
}

// ?, # and % would otherwise begin a query, fragment or escape, so they are escaped while the
// other listed punctuation stays as it is. Bytes that are not UTF-8 are escaped one by one, and
// the lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileURLs,
    ::testing::Values(FileURLCase{"Plain", "/no/such/page.html", "file:///no/such/page.html"},
                      FileURLCase{"SpaceAndChinese", "/no/a b/百.html", "file:///no/a%20b/%E7%99%BE.html"},
                      FileURLCase{"KeptPunctuation", "/no/-._~!$&'()*+,;=:@", "file:///no/-._~!$&'()*+,;=:@"},
                      FileURLCase{"QueryFragmentPercent", "/no/a?b#c%d", "file:///no/a%3Fb%23c%25d"},
                      FileURLCase{"NotUTF8", "/no/\xff\x01", "file:///no/%FF%01"},
                      FileURLCase{"Root", "/", "file:///"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FileURL, ADirectoryGetsASlashAndARelativePathTheWorkingDirectory) {
  // mkdtemp replaces the XXXXXX with a unique suffix and creates the directory, so separate runs
  // do not collide.
  char scratch[] = "/tmp/vexlo-url-XXXXXX";
  ASSERT_TRUE(mkdtemp(scratch));
  std::string directory = scratch;
  ASSERT_EQ(mkdir((directory + "/sub dir").c_str(), 0700), 0);
  // getcwd(nullptr, 0) allocates its buffer, which is freed below once the old directory is
  // restored.
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(scratch), 0);

  // The URLs are built while the scratch directory is current, so the relative paths resolve
  // against it and sub dir is seen as an existing directory.
  auto sub = NSURL::fileURLWithPath(directory + "/sub dir");
  auto relative = NSURL::fileURLWithPath("page.html");
  auto relativeDirectory = NSURL::fileURLWithPath("sub dir");

  // Cleanup comes before the checks, so a failed ASSERT below cannot leave the process in the
  // scratch directory.
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
  rmdir((directory + "/sub dir").c_str());
  rmdir(scratch);
  ASSERT_TRUE(sub && relative && relativeDirectory);
  // A directory's URL ends with a slash, but path() gives the directory without it.
  EXPECT_EQ(sub->absoluteString(), "file://" + directory + "/sub%20dir/");
  EXPECT_EQ(sub->path(), directory + "/sub dir");
  EXPECT_EQ(relative->absoluteString(), "file://" + directory + "/page.html");
  // The relative directory resolves to the same URL as the absolute one, trailing slash included.
  EXPECT_EQ(relativeDirectory->absoluteString(), sub->absoluteString());
  EXPECT_FALSE(NSURL::fileURLWithPath(""));
}

TEST(FileURL, OnlyTheFileSchemeIsAFileURLAndPathsDropQueryAndFragment) {
  struct Case {
    const char* text;
    bool isFile;
    const char* path;
  };
  for (const Case& c :
       {Case{"FILE:///x/", true, "/x"}, Case{"http://h:1/a%20b/?q=1#f", false, "/a b"}, Case{"http://h", false, ""},
        Case{"https://h?q", false, ""}, Case{"fileish://h/p", false, "/p"}}) {
    auto url = NSURL::URLWithString(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->isFileURL(), c.isFile) << c.text;
    EXPECT_EQ(url->path(), c.path) << c.text;
  }
}

}  // namespace
