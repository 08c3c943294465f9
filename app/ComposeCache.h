#pragma once

#include <optional>
#include <string>

// libX11 keeps the locale's compose table, parsed, in a cache directory, so that opening the X input
// method (SDL_Init's XOpenIM) maps it instead of parsing some 500 kB of text. It does so only for a
// user who is not root (nor running set-user-ID), only with HOME set, and only when the directory
// exists: $XCOMPOSECACHE, else ~/.compose-cache, which nothing makes. While the window host starts
// SDL it names a directory in the application's own caches, unless the person chose a cache or libX11
// already has one to read. The file, its checks and its renewal are libX11's own.
class ComposeCache {
 public:
  static constexpr const char* kVariable = "XCOMPOSECACHE";
  // Inside the application's Caches directory.
  static constexpr const char* kDirectoryName = "XCompose";

  // What libX11 would do without us.
  struct Facts {
    bool variableSet = false;        // the person's XCOMPOSECACHE, even an empty one
    bool cachingUser = false;        // not root, real and effective IDs the same
    bool homeSet = false;            // libX11 keeps no cache without HOME
    bool homeCacheExists = false;    // ~/.compose-cache: libX11 caches there already
    bool globalCacheExists = false;  // /var/cache/libx11/compose, read only without XCOMPOSECACHE
    std::string applicationCaches;   // the application's Caches directory
  };

  // The directory XCOMPOSECACHE should name, or nothing to leave libX11 as it is.
  static std::optional<std::string> directoryFor(const Facts& facts);
  // This process's facts; the application's Caches directory is made if missing.
  static Facts factsOfThisProcess();

  // Names `directory` in XCOMPOSECACHE (the directory made 0700 when missing) until destroyed; nothing
  // when there is none or it cannot be made.
  explicit ComposeCache(const std::optional<std::string>& directory);
  // Removes the variable again, so that programs started later (xdg-open) do not inherit it.
  ~ComposeCache();
  ComposeCache(const ComposeCache&) = delete;
  ComposeCache& operator=(const ComposeCache&) = delete;

  bool isSet() const { return set_; }

 private:
  bool set_ = false;
};
