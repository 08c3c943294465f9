/*
 * Tests where the sandbox home comes from and that standard directories are made under it. The
 * home is taken from VEXLO_HOME, then from XDG_DATA_HOME plus a fixed application subdirectory,
 * then from HOME plus .local/share and that subdirectory. An empty variable is skipped like an
 * unset one. Documents and Caches lookups return paths under the home, and those directories exist
 * afterwards.
 */
#include "platform/foundation/NSPathUtilities.h"

#include <filesystem>

#include "tests/support/PlatformTest.h"

namespace {

// Sets or unsets environment variables for one test and restores them after.
class EnvironmentGuard {
 public:
  // Records the variable's current value, or its absence, before changing it; a null value unsets
  // the variable.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // Restores in reverse order, so a variable set twice ends at the value it had before the first
  // set.
  ~EnvironmentGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct HomeCase {
  const char* vexloHome;
  const char* xdgDataHome;
  const char* userHome;
  std::string expected;
};

class SandboxHome : public ::testing::TestWithParam<HomeCase> {};

TEST_P(SandboxHome, ComesFromTheEnvironmentInOrder) {
  EnvironmentGuard environment;
  environment.set("VEXLO_HOME", GetParam().vexloHome);
  environment.set("XDG_DATA_HOME", GetParam().xdgDataHome);
  environment.set("HOME", GetParam().userHome);
  // An empty override makes NSHomeDirectory() resolve from the environment set above.
  NSHomeDirectorySetForTesting("");
  EXPECT_EQ(NSHomeDirectory(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SandboxHome,
                         ::testing::Values(HomeCase{"/v", "/x", "/u", "/v"}, HomeCase{nullptr, "/x", "/u", "/x/vexlo"},
                                           HomeCase{"", "", "/u", "/u/.local/share/vexlo"}));

class SandboxDirectories : public PlatformTest {};

TEST_F(SandboxDirectories, AreMadeUnderTheHomeOnDemand) {
  std::string documents =
      NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::Document, NSSearchPathDomainMask::User, true)[0];
  std::string caches =
      NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::Caches, NSSearchPathDomainMask::User, true)[0];
  EXPECT_EQ(documents, home() + "/Documents");
  EXPECT_EQ(caches, home() + "/Library/Caches");
  // Both directories exist after the lookups even though the test never creates them.
  EXPECT_TRUE(std::filesystem::is_directory(documents));
  EXPECT_TRUE(std::filesystem::is_directory(caches));
}

}  // namespace
