/*
 * Checks how ComposeCache picks a compose-cache directory and how its objects set and clear the
 * variable named by kVariable. directoryFor is a pure decision over a Facts record: the
 * parameterized cases start from person(), which expects kOwnCache, and each case changes one
 * fact, which must turn the answer into nullopt. The fixture tests build ComposeCache objects,
 * which create a 0700 directory and set the variable while alive, and remove the variable on
 * destruction. The last test feeds factsOfThisProcess into directoryFor against the real
 * environment. ScopedVariable brackets every environment change so tests do not leak variables
 * into each other.
 */
#include "app/ComposeCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/foundation/NSPathUtilities.h"
#include "tests/support/PlatformTest.h"

namespace {

// The applicationCaches fact for every decision case; kOwnCache, that path plus "/XCompose", is
// the answer expected when nothing else keeps a cache.
const std::string kCaches = "/home/person/.local/share/vexlo/Library/Caches";
const std::string kOwnCache = kCaches + "/XCompose";

// The baseline: a caching user with HOME set. Every other field keeps its default from Facts, and
// for this record directoryFor must return kOwnCache.
ComposeCache::Facts person() {
  ComposeCache::Facts facts;
  facts.cachingUser = true;
  facts.homeSet = true;
  facts.applicationCaches = kCaches;
  return facts;
}

struct DecisionCase {
  const char* name;
  ComposeCache::Facts facts;
  std::optional<std::string> directory;
};

// gtest finds this overload by lookup on the parameter type and prints a failing case by its name
// instead of its raw bytes.
void PrintTo(const DecisionCase& value, std::ostream* out) { *out << value.name; }

// Each case is the baseline with exactly one change applied, so a failure points at the single
// fact that case varies.
DecisionCase with(const char* name, void (*change)(ComposeCache::Facts&), std::optional<std::string> directory) {
  ComposeCache::Facts facts = person();
  change(facts);
  return {name, facts, std::move(directory)};
}

class ComposeCacheDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(ComposeCacheDecisionTest, NamesTheApplicationsOwnFolderOnlyWhenLibX11WouldKeepNoCache) {
  EXPECT_EQ(ComposeCache::directoryFor(GetParam().facts), GetParam().directory);
}

// The naming lambda turns each case's name into the test's suffix, so the names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    People, ComposeCacheDecisionTest,
    ::testing::Values(with("APersonWithoutACache", [](ComposeCache::Facts&) {}, kOwnCache),
                      with("ThePersonsOwnVariable", [](ComposeCache::Facts& f) { f.variableSet = true; }, std::nullopt),
                      with("Root", [](ComposeCache::Facts& f) { f.cachingUser = false; }, std::nullopt),
                      with("NoHome", [](ComposeCache::Facts& f) { f.homeSet = false; }, std::nullopt),
                      with("TheHomesComposeCache", [](ComposeCache::Facts& f) { f.homeCacheExists = true; },
                           std::nullopt),
                      with("TheSystemsComposeCache", [](ComposeCache::Facts& f) { f.globalCacheExists = true; },
                           std::nullopt)),
    [](const auto& test) { return std::string(test.param.name); });

// Sets or removes an environment variable for one test, and puts it back.
class ScopedVariable {
 public:
  // The old value is read before anything changes, so the destructor can put it back; a variable
  // that was unset beforehand ends unset again.
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Points at the caller's string rather than copying it, so that string must outlive this object;
  // the callers pass literals or kVariable.
  const char* name_;
  std::optional<std::string> old_;
};

class ComposeCacheTest : public PlatformTest {};

TEST_F(ComposeCacheTest, NamesAPrivateDirectoryWhileItLivesAndRemovesTheVariableAfter) {
  // The variable starts absent, so its absence after the inner block shows the destructor removed
  // it rather than it never being inherited.
  ScopedVariable absent(ComposeCache::kVariable, std::nullopt);
  std::string directory = home() + "/XCompose";
  {
    ComposeCache cache(directory);
    ASSERT_TRUE(cache.isSet());
    ASSERT_NE(std::getenv(ComposeCache::kVariable), nullptr);
    EXPECT_EQ(std::getenv(ComposeCache::kVariable), directory);
    struct stat status {};
    ASSERT_EQ(stat(directory.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Only the permission bits are compared: the directory must be readable, writable and
    // searchable by its owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
  }
  EXPECT_EQ(std::getenv(ComposeCache::kVariable), nullptr);
  // A directory that exists already is used as it is.
  ComposeCache again(directory);
  EXPECT_TRUE(again.isSet());
}

TEST_F(ComposeCacheTest, WithoutADirectoryOrWhereNoneCanBeMadeNothingIsSet) {
  ScopedVariable absent(ComposeCache::kVariable, std::nullopt);
  for (const std::optional<std::string>& directory :
       {std::optional<std::string>{}, std::optional<std::string>{home() + "/missing/parent/XCompose"}}) {
    ComposeCache cache(directory);
    EXPECT_FALSE(cache.isSet());
    EXPECT_EQ(std::getenv(ComposeCache::kVariable), nullptr);
  }
}

TEST_F(ComposeCacheTest, ThisProcessLeavesThePersonsVariableAloneAndCachesOnlyForAUserWhoIsNotRoot) {
  // HOME points into the test's own home, so factsOfThisProcess sees a set home whose compose
  // caches are controlled by the test.
  ScopedVariable homeVariable("HOME", home());
  {
    // Once the person has set the variable, directoryFor gives nullopt and the variable keeps the
    // person's value.
    ScopedVariable persons(ComposeCache::kVariable, home() + "/mine");
    EXPECT_EQ(ComposeCache::directoryFor(ComposeCache::factsOfThisProcess()), std::nullopt);
    EXPECT_EQ(std::string(std::getenv(ComposeCache::kVariable)), home() + "/mine");
  }
  ScopedVariable absent(ComposeCache::kVariable, std::nullopt);
  ComposeCache::Facts facts = ComposeCache::factsOfThisProcess();
  // With a system-wide cache directoryFor returns nullopt for any user, so the root and non-root
  // checks below would mean nothing.
  if (facts.globalCacheExists) GTEST_SKIP() << "this machine keeps a system-wide compose cache";
  std::optional<std::string> directory = ComposeCache::directoryFor(facts);
  // Root gets no directory; any other user gets the per-user Caches directory joined with
  // kDirectoryName.
  if (geteuid() == 0) {
    EXPECT_EQ(directory, std::nullopt);
  } else {
    std::string caches =
        NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::Caches, NSSearchPathDomainMask::User, true)[0];
    EXPECT_EQ(directory, caches + "/" + ComposeCache::kDirectoryName);
  }
}

}  // namespace
