/*
 * Chooses the home directory, preferring a test override over the environment, with reads and the
 * override under one mutex, and derives the Documents and Caches directories from it.
 */
#include "platform/foundation/NSPathUtilities.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/foundation/NSString.h"

namespace {

std::mutex& homeMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& testHome() {
  static std::string home;
  return home;
}

std::string environmentHome() {
  auto nonEmpty = [](const char* value) { return value && *value; };
  if (const char* home = std::getenv("VEXLO_HOME"); nonEmpty(home)) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); nonEmpty(data))
    return NSString::stringByAppendingPathComponent(data, "vexlo");
  const char* user = std::getenv("HOME");
  // An empty or missing HOME falls back to /tmp as the base.
  return NSString::stringByAppendingPathComponent(nonEmpty(user) ? user : "/tmp", ".local/share/vexlo");
}

}  // namespace

std::string NSHomeDirectory() {
  std::lock_guard lock(homeMutex());
  // An empty override means none is set.
  return testHome().empty() ? environmentHome() : testHome();
}

void NSHomeDirectorySetForTesting(const std::string& path) {
  std::lock_guard lock(homeMutex());
  testHome() = path;
}

std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory, NSSearchPathDomainMask,
                                                             bool) {
  // Any directory other than Document maps to Library/Caches; the domain and tilde arguments are
  // not used.
  const char* relative = directory == NSSearchPathDirectory::Document ? "Documents" : "Library/Caches";
  std::string path = NSString::stringByAppendingPathComponent(NSHomeDirectory(), relative);
  std::error_code ignored;  // a directory that cannot be made shows up when it is used
  std::filesystem::create_directories(path, ignored);
  return {path};
}
