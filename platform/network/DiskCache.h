#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/network/HTTPTransport.h"

// Key/value data kept on disk across launches: one file per key in a
// directory, each entry with its own expiry time. Failures never throw; a
// missing, damaged or expired entry reads as absent. A key that is already an
// MD5 digest in hex (32 hex digits) names its file as it stands; any other key
// is hashed to one.
//
// Each entry file's modification time is set to its expiry, so a sweep finds
// expired entries and the cache's size from the directory listing alone. Sweeps
// and background stores run on the executor; every file change happens under
// one mutex.
class DiskCache {
 public:
  static constexpr double kDefaultLifetime = 86400;  // one day

  // A payload larger than a reply may be is not stored; a file longer than
  // this plus its header is damaged and is never read into memory.
  static constexpr std::uint64_t kMaximumPayloadSize = HTTPTransport::kMaximumBodySize;

  // Sweeps remove the entries that expire first until the rest fit in this.
  static constexpr std::uint64_t kMaximumTotalSize = std::uint64_t{64} * 1024 * 1024;

  // Background stores wait for others to join them, up to the cache's store delay, and are
  // written together; a batch this large or this many bytes is written without waiting.
  static constexpr std::size_t kStoresPerBatch = 64;
  static constexpr std::size_t kBytesPerBatch = std::size_t{4} * 1024 * 1024;
  // The shared cache's store delay.
  static constexpr std::chrono::milliseconds kSharedStoreDelay{100};

  // Runs sweeps and batches of background stores away from the caller (default: the worker pool).
  using Executor = std::function<void(std::function<void()>)>;

  // The process-wide cache in <Caches>/DiskCache of the sandbox home, on the process Clock, with
  // sharedStoreDelay. Its background stores still pending when the process exits are written then.
  static DiskCache& sharedCache();

  // A cache over `directory`, which is made on the first store; `now` reads
  // the time (default: the process Clock). Starts a sweep on `background`.
  // A batch of background stores is written `storeDelay` after its first store.
  explicit DiskCache(std::string directory, std::function<double()> now = {}, Executor background = {},
                     std::chrono::milliseconds storeDelay = {});
  // Writes the background stores still pending, then waits for a sweep and the batches under way.
  ~DiskCache();

  DiskCache(const DiskCache&) = delete;
  DiskCache& operator=(const DiskCache&) = delete;

  // Whether an unexpired, intact entry exists; reads only its header.
  bool hasCacheForKey(const std::string& key);
  std::optional<std::string> dataForKey(const std::string& key);

  // Replaces the entry for `key`; it lives `lifetime` seconds from now. A
  // failed or refused (too large) write keeps the previous entry; the same
  // bytes again only renew the expiry.
  void setData(const std::string& bytes, const std::string& key, double lifetime = kDefaultLifetime);

  // The same store, written on the executor after the call has returned, in a batch with the
  // stores that follow within the store delay. Until it is written, reads of `key` answer from
  // these bytes; a later store of the key, in the background or not, wins over it.
  void setDataInBackground(std::string bytes, const std::string& key, double lifetime = kDefaultLifetime);

  // Writes every background store queued so far on the calling thread, unless it is superseded,
  // and waits for the batches under way.
  void waitForPendingStores();

  // When the intact entry for `key` expires, even if that time has passed.
  std::optional<double> expiryForKey(const std::string& key);

  // Sweeps on the calling thread: removes expired entries, temporary files
  // left by a crash and, past maximumTotalSize, the entries expiring first.
  void removeExpiredEntries();

  // Drops the background stores not yet written and empties the cache; the shared instance first moves to the current sandbox
  // home's Caches directory, so each test starts afresh.
  void reset();

 private:
  // A background store not yet written: the newest for its file.
  struct PendingStore {
    std::uint64_t generation;
    std::shared_ptr<const std::string> bytes;
    double expiry;
    double storedAt;
  };

  std::string pathForKey(const std::string& key) const;
  static std::string fileNameForKey(const std::string& key);
  // The pending store for `key`, if any, and the key's entry path; nothing is read from disk.
  std::optional<PendingStore> pendingStoreForKey(const std::string& key, std::string& path);
  // Under pendingMutex_: whether the pending stores are to be written without waiting longer.
  bool batchDue() const;
  // On the executor: waits up to the store delay for the batch, then writes it.
  void writeBatchWhenDue();
  // Writes the stores pending now that are still the newest of their files.
  void writePendingStores();
  // Lets the queued batch go without waiting and writes the pending stores on the calling thread.
  void writeAllNow();
  void dropPending(std::unordered_map<std::string, PendingStore>::iterator store);
  void writePendingStore(const std::string& path, std::uint64_t generation, double now);
  void store(const std::string& path, std::string_view bytes, double now, double expiry, bool& sweepDue);
  // Whether a sweep is due after a store of `bytes`; if so, counts restart.
  bool sweepDueAfterStore(std::size_t bytes, double now);
  void startSweep(double now);
  void sweep(const std::string& directory, double now);

  std::mutex mutex_;
  std::condition_variable sweepEnded_;
  std::string directory_;
  std::function<double()> now_;
  Executor background_;
  bool followsHome_ = false;
  bool sweepRunning_ = false;
  std::size_t storesSinceSweep_ = 0;
  std::size_t entriesAfterSweep_ = 0;  // as the last sweep left them
  std::uint64_t bytesSinceSweep_ = 0;
  double lastSweep_ = 0;

  // Taken after mutex_ when both are needed, never before it; a store being
  // written holds mutex_ only, so queuing and reading pending bytes never wait for a write.
  std::mutex pendingMutex_;
  std::condition_variable batchesEnded_;
  std::unordered_map<std::string, PendingStore> pending_;  // by entry path
  std::size_t pendingBytes_ = 0;
  std::uint64_t nextGeneration_ = 0;
  std::chrono::milliseconds storeDelay_;
  std::condition_variable batchDue_;
  bool batchQueued_ = false;  // a batch task is on the executor and has not yet taken its stores
  bool writeNow_ = false;     // the queued batch task is not to wait
  int batchTasks_ = 0;        // handed to the executor and not yet ended
};
