#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

// Key/value data kept on disk across launches: one file per key in a
// directory, each entry with its own expiry time. Failures never throw; a
// missing, damaged or expired entry reads as absent.
class DiskCache {
 public:
  static constexpr double defaultLifetime = 86400;  // one day

  // The process-wide cache in <Caches>/DiskCache of the sandbox home, on the process Clock.
  static DiskCache& sharedCache();

  // A cache over `directory`, which is made on the first store; `now` reads
  // the time (default: the process Clock). Sweeps the directory at once.
  explicit DiskCache(std::string directory, std::function<double()> now = {});

  DiskCache(const DiskCache&) = delete;
  DiskCache& operator=(const DiskCache&) = delete;

  // Whether an unexpired, intact entry exists; reads only its header.
  bool hasCacheForKey(const std::string& key);
  std::optional<std::string> dataForKey(const std::string& key);

  // Replaces the entry for `key`; it lives `lifetime` seconds from now. A
  // failed write keeps the previous entry.
  void setData(const std::string& bytes, const std::string& key, double lifetime = defaultLifetime);

  // When the intact entry for `key` expires, even if that time has passed.
  std::optional<double> expiryForKey(const std::string& key);

  // Removes expired and damaged entries and temporary files left by a crash.
  void removeExpiredEntries();

  // Empties the cache; the shared instance first moves to the current sandbox
  // home's Caches directory, so each test starts afresh.
  void reset();

 private:
  std::string pathForKey(const std::string& key) const;
  void sweep(double now);
  void sweepIfDue(double now);

  std::mutex mutex_;
  std::string directory_;
  std::function<double()> now_;
  bool followsHome_ = false;
  int storesSinceSweep_ = 0;
  double lastSweep_ = 0;
};
