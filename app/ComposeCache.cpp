/*
 * Decides whether libX11's compose cache should live in the application's caches, and keeps
 * XCOMPOSECACHE set only while SDL starts. factsOfThisProcess reads the environment, IDs and
 * directories into Facts. directoryFor turns those Facts into a directory, with no side effects.
 * The constructor makes that directory and sets the variable, and the destructor unsets it only
 * when this object set it.
 */
#include "app/ComposeCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString.h"

namespace {

constexpr const char* kHomeCache = ".compose-cache";
constexpr const char* kGlobalCache = "/var/cache/libx11/compose";

bool isDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::optional<std::string> ComposeCache::directoryFor(const Facts& facts) {
  // The person's own choice is left alone, and so is any process that libX11 would not cache for
  // anyway.
  if (facts.variableSet || !facts.cachingUser || !facts.homeSet) return std::nullopt;
  if (facts.homeCacheExists || facts.globalCacheExists) return std::nullopt;
  if (facts.applicationCaches.empty()) return std::nullopt;
  return NSString::stringByAppendingPathComponent(facts.applicationCaches, kDirectoryName);
}

ComposeCache::Facts ComposeCache::factsOfThisProcess() {
  Facts facts;
  facts.variableSet = std::getenv(kVariable) != nullptr;
  // Requiring real and effective IDs to match rules out set-user-ID and set-group-ID runs.
  facts.cachingUser = geteuid() != 0 && getuid() == geteuid() && getgid() == getegid();
  const char* home = std::getenv("HOME");
  facts.homeSet = home != nullptr;
  facts.homeCacheExists = home && isDirectory(NSString::stringByAppendingPathComponent(home, kHomeCache));
  facts.globalCacheExists = isDirectory(kGlobalCache);
  // The Caches lookup runs only when directoryFor's first checks pass, so other processes never
  // touch that directory.
  if (!facts.variableSet && facts.cachingUser && facts.homeSet)
    facts.applicationCaches =
        NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::Caches, NSSearchPathDomainMask::User, true)[0];
  return facts;
}

ComposeCache::ComposeCache(const std::optional<std::string>& directory) {
  if (!directory) return;
  // Private to the person: libX11 uses no directory that others may write to.
  if (mkdir(directory->c_str(), 0700) != 0 && errno != EEXIST) return;
  // An existing directory is used as it is. set_ stays false on any failure, so the destructor
  // removes only a variable this object set.
  set_ = setenv(kVariable, directory->c_str(), 1) == 0;
}

ComposeCache::~ComposeCache() {
  if (set_) unsetenv(kVariable);
}
