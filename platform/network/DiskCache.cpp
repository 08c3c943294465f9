#include "platform/network/DiskCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/CommonDigest.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NoDestructor.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/WorkerPool.h"

namespace {

// An entry file, little-endian: "VXDC", u32 version, f64 expiry in seconds
// since 1970, u64 payload length, then the payload. Earlier versions wrote the
// same layout (with pretty-printed JSON payloads), so their entries still read.
constexpr std::string_view kMagic = "VXDC";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kExpiryOffset = 8;
constexpr std::uint64_t kMaximumFileSize = kHeaderSize + DiskCache::kMaximumPayloadSize;

// Sweeps keep a directory that every search adds to from growing without bound.
// A sweep lists every file, so in a large directory it waits for stores in
// proportion (a quarter of the entries it last kept): its cost per store stays flat.
constexpr int kStoresBetweenSweeps = 64;
constexpr std::size_t kEntriesPerStoreBetweenSweeps = 4;
constexpr std::uint64_t kBytesBetweenSweeps = DiskCache::kMaximumTotalSize / 4;
constexpr double kSecondsBetweenSweeps = 3600;

// Entries are only opened as regular files, never through a link, and never
// wait (a FIFO planted under an entry's name opens at once and is refused).
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

struct Entry {
  double expiry = 0;
  std::string payload;
};

// One file of the directory as its listing shows it, without opening it.
struct ListedFile {
  std::string path;
  bool temporary = false;
  struct stat info {};
};

void putLittleEndian(char* out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out[i] = static_cast<char>(value >> (8 * i));
}

std::uint64_t getLittleEndian(const char* in, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
  return value;
}

std::array<char, 8> encodeExpiry(double expiry) {
  std::array<char, 8> bytes{};
  putLittleEndian(bytes.data(), std::bit_cast<std::uint64_t>(expiry), 8);
  return bytes;
}

std::array<char, kHeaderSize> encodeHeader(double expiry, std::uint64_t length) {
  std::array<char, kHeaderSize> header{};
  std::memcpy(header.data(), kMagic.data(), kMagic.size());
  putLittleEndian(header.data() + 4, kVersion, 4);
  std::array<char, 8> expiryBytes = encodeExpiry(expiry);
  std::memcpy(header.data() + kExpiryOffset, expiryBytes.data(), expiryBytes.size());
  putLittleEndian(header.data() + 16, length, 8);
  return header;
}

// The expiry recorded in `header`, if it belongs to an intact file of `fileSize` bytes.
std::optional<double> decodeHeader(std::string_view header, std::uint64_t fileSize) {
  if (header.size() < kHeaderSize || !header.starts_with(kMagic) || getLittleEndian(header.data() + 4, 4) != kVersion)
    return std::nullopt;
  if (getLittleEndian(header.data() + 16, 8) != fileSize - kHeaderSize) return std::nullopt;
  return std::bit_cast<double>(getLittleEndian(header.data() + kExpiryOffset, 8));
}

// Reads up to `size` bytes; fewer only at the end of the file or on an error.
std::size_t readFully(int fd, char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t count = ::read(fd, out + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    done += count;
  }
  return done;
}

// Whether a file of this kind and size can be an entry; checked before anything is read.
bool couldBeEntry(const struct stat& info) {
  return S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) >= kHeaderSize &&
         static_cast<std::uint64_t>(info.st_size) <= kMaximumFileSize;
}

// The entry in an open file, with or without its payload; nothing if the file is damaged.
std::optional<Entry> readEntry(int fd, bool withPayload) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !couldBeEntry(info)) return std::nullopt;
  std::uint64_t fileSize = info.st_size;
  std::array<char, kHeaderSize> header{};
  if (readFully(fd, header.data(), header.size()) != header.size()) return std::nullopt;
  std::optional<double> expiry = decodeHeader(std::string_view(header.data(), header.size()), fileSize);
  if (!expiry) return std::nullopt;
  Entry entry{*expiry, {}};
  if (withPayload) {
    entry.payload.resize(fileSize - kHeaderSize);
    if (readFully(fd, entry.payload.data(), entry.payload.size()) != entry.payload.size()) return std::nullopt;
  }
  return entry;
}

// The intact entry at `path`, expired or not. A damaged file or a link is removed.
std::optional<Entry> loadEntry(const std::string& path, bool withPayload) {
  int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) {
    if (errno == ELOOP) ::unlink(path.c_str());
    return std::nullopt;
  }
  std::optional<Entry> entry = readEntry(fd, withPayload);
  ::close(fd);
  if (!entry) ::unlink(path.c_str());  // a directory stays, and still reads as absent
  return entry;
}

// The entry at `path` if it is intact and unexpired at `now`; otherwise its file is removed.
std::optional<Entry> liveEntry(const std::string& path, bool withPayload, double now) {
  std::optional<Entry> entry = loadEntry(path, withPayload);
  if (entry && !(now < entry->expiry)) {
    ::unlink(path.c_str());
    return std::nullopt;
  }
  return entry;
}

// An expiry as a file time; times a file system cannot hold are clamped.
timespec fileTime(double seconds) {
  constexpr double kLatest = 1e11;  // about the year 5138
  seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0, kLatest) : 0.0;
  double whole = std::floor(seconds);
  return {static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
}

double seconds(const timespec& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Records the expiry in the file's modification time: the sweep's index.
void setIndexedExpiry(int fd, double expiry) {
  const timespec times[2] = {{0, UTIME_OMIT}, fileTime(expiry)};
  ::futimens(fd, times);
}

// Whether the open file holds exactly this header layout and payload.
bool holdsPayload(int fd, std::string_view payload) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) != kHeaderSize + payload.size())
    return false;
  std::array<char, kHeaderSize> header{};
  if (readFully(fd, header.data(), header.size()) != header.size() ||
      !decodeHeader(std::string_view(header.data(), header.size()), info.st_size))
    return false;
  std::array<char, std::size_t{64} * 1024> chunk{};
  for (std::size_t offset = 0; offset < payload.size();) {
    std::size_t size = std::min(chunk.size(), payload.size() - offset);
    if (readFully(fd, chunk.data(), size) != size || payload.compare(offset, size, chunk.data(), size) != 0)
      return false;
    offset += size;
  }
  return true;
}

// Renews the entry in the open file if it already holds `payload`: only the expiry in its
// header and its file time change.
bool renewIfUnchanged(int fd, std::string_view payload, double expiry) {
  if (!holdsPayload(fd, payload)) return false;
  std::array<char, 8> bytes = encodeExpiry(expiry);
  if (::pwrite(fd, bytes.data(), bytes.size(), kExpiryOffset) != static_cast<ssize_t>(bytes.size())) return false;
  setIndexedExpiry(fd, expiry);
  return true;
}

// Writes the header and the payload (one call unless the kernel takes less), then records the
// expiry in the file time; on failure errno tells why.
bool writeEntry(int fd, std::string_view payload, double expiry) {
  std::array<char, kHeaderSize> header = encodeHeader(expiry, payload.size());
  iovec pieces[2] = {{header.data(), header.size()}, {const_cast<char*>(payload.data()), payload.size()}};
  iovec* next = pieces;
  int count = 2;
  while (count > 0) {
    ssize_t written = ::writev(fd, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    auto done = static_cast<std::size_t>(written);
    for (; count > 0 && done >= next->iov_len; ++next, --count) done -= next->iov_len;
    if (count > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + done;
      next->iov_len -= done;
    }
  }
  setIndexedExpiry(fd, expiry);
  return true;
}

// A complete entry in a new temporary file beside `path`: its name, or the error.
std::error_code writeTemporary(const std::string& path, std::string_view payload, double expiry,
                               std::string& temporary) {
  temporary =
      (std::filesystem::path(path).parent_path() / (std::string(NSData::kTemporaryFilePrefix) + "XXXXXX")).string();
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return {errno, std::generic_category()};
  int error = writeEntry(fd, payload, expiry) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return {error, std::generic_category()};
}

// Writes the entry to a temporary file, then unlinks the old entry and renames
// the new one in: a rename over an existing file would start write-back inside
// the call on ext4. A failed write leaves the old entry as it was.
std::error_code replaceEntry(const std::string& path, std::string_view payload, double expiry) {
  std::string temporary;
  if (std::error_code error = writeTemporary(path, payload, expiry, temporary)) return error;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    std::error_code error(errno, std::generic_category());
    ::unlink(temporary.c_str());
    return error;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    std::error_code error(errno, std::generic_category());
    ::unlink(temporary.c_str());
    return error;
  }
  return {};
}

// Stores through one open of the entry's name, made if the key has none. An empty file (a new
// key, as each search URL is) gets the entry written in place: there is nothing to keep, so no
// temporary file and no rename. Reads and sweeps wait for the cache mutex that the store holds,
// and a file cut short by a crash fails its header's length check and goes. The same payload
// again only renews the expiry. Sets `replace` when the name holds anything else.
std::error_code storeInPlace(const std::string& path, std::string_view payload, double expiry, bool& replace) {
  replace = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0600);
  if (fd < 0) {
    std::error_code failure(errno, std::generic_category());
    replace = failure != std::errc::no_such_file_or_directory;  // a link or a directory is replaced whole
    return failure;
  }
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
    if (!writeEntry(fd, payload, expiry)) {
      error = errno;
      ::unlink(path.c_str());
    }
  } else {
    replace = !renewIfUnchanged(fd, payload, expiry);
  }
  if (::close(fd) != 0 && error == 0 && !replace) error = errno;
  return {error, std::generic_category()};
}

std::error_code storeEntry(const std::string& directory, const std::string& path, std::string_view payload,
                           double expiry) {
  if (payload.size() > DiskCache::kMaximumPayloadSize) return std::make_error_code(std::errc::file_too_large);
  bool replace = false;
  std::error_code error = storeInPlace(path, payload, expiry, replace);
  if (error == std::errc::no_such_file_or_directory) {
    std::error_code ignored;  // a failure shows up in the retry
    std::filesystem::create_directories(directory, ignored);
    error = storeInPlace(path, payload, expiry, replace);
  }
  return replace ? replaceEntry(path, payload, expiry) : error;
}

// 32 hex digits, either case: an MD5 digest in hex.
bool isEntryName(std::string_view name) {
  return name.size() == 2 * kCcMD5DigestLength &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool isTemporaryName(std::string_view name) { return name.starts_with(NSData::kTemporaryFilePrefix); }

// The entry files and temporary files in `directory` as the listing shows
// them; other files are not the cache's. No file is opened.
std::vector<ListedFile> ownFiles(const std::string& directory) {
  std::vector<ListedFile> files;
  DIR* listing = ::opendir(directory.c_str());
  if (!listing) return files;
  while (const dirent* item = ::readdir(listing)) {
    std::string_view name = item->d_name;
    if (!isEntryName(name) && !isTemporaryName(name)) continue;
    ListedFile file{directory + '/' + item->d_name, isTemporaryName(name), {}};
    if (::fstatat(::dirfd(listing), item->d_name, &file.info, AT_SYMLINK_NOFOLLOW) == 0)
      files.push_back(std::move(file));
  }
  ::closedir(listing);
  return files;
}

double indexedExpiry(const ListedFile& file) { return seconds(file.info.st_mtim); }

// Sets the file's time to the expiry its header holds; false if it is gone.
bool reindex(ListedFile& file, double expiry) {
  int fd = ::open(file.path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) return false;
  setIndexedExpiry(fd, expiry);
  bool listed = ::fstat(fd, &file.info) == 0;
  ::close(fd);
  return listed;
}

// Whether the file at `path` is still the one `seen` describes (no store replaced it since).
bool unchangedSince(const std::string& path, const struct stat& seen) {
  struct stat now {};
  return ::lstat(path.c_str(), &now) == 0 && now.st_ino == seen.st_ino && now.st_dev == seen.st_dev &&
         now.st_mtim.tv_sec == seen.st_mtim.tv_sec && now.st_mtim.tv_nsec == seen.st_mtim.tv_nsec;
}

bool isLiveByIndex(const ListedFile& file, double now) {
  return !file.temporary && couldBeEntry(file.info) && indexedExpiry(file) > now;
}

// Whether a listed file that the index does not call live stays. Temporary files go: no store is under way while
// the mutex is held. An entry whose file time says it has expired has its
// header read once before it goes: that confirms it, and gives an entry written
// before file times were kept (or touched by someone else) its expiry back.
bool keepsAfterSweep(ListedFile& file, double now) {
  if (file.temporary || !couldBeEntry(file.info)) {
    if (file.temporary || unchangedSince(file.path, file.info)) ::unlink(file.path.c_str());
    return false;
  }
  std::optional<Entry> entry = liveEntry(file.path, false, now);
  return entry && reindex(file, entry->expiry);
}

// Past DiskCache::kMaximumTotalSize, removes the entries that expire first until the rest
// fit; an entry stored again since the listing stays.
// Gives the number of entries left.
std::size_t evictExpiringFirst(std::vector<ListedFile>& live, std::mutex& mutex) {
  std::uint64_t total = 0;
  for (const ListedFile& file : live) total += file.info.st_size;
  if (total <= DiskCache::kMaximumTotalSize) return live.size();
  std::sort(live.begin(), live.end(),
            [](const ListedFile& a, const ListedFile& b) { return indexedExpiry(a) < indexedExpiry(b); });
  std::size_t left = live.size();
  for (const ListedFile& file : live) {
    if (total <= DiskCache::kMaximumTotalSize) break;
    std::lock_guard lock(mutex);
    if (unchangedSince(file.path, file.info)) ::unlink(file.path.c_str());
    total -= file.info.st_size;
    --left;
  }
  return left;
}

std::string hexMD5(const std::string& key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : CC_MD5(key)) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xf];
  }
  return hex;
}

std::string sharedDirectory() {
  std::string caches =
      NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::Caches, NSSearchPathDomainMask::User, true)[0];
  return NSString::stringByAppendingPathComponent(caches, "DiskCache");
}

}  // namespace

DiskCache& DiskCache::sharedCache() {
  static NoDestructor<DiskCache> cache(sharedDirectory(), std::function<double()>{}, Executor{}, kSharedStoreDelay);
  [[maybe_unused]] static const bool kResets = [] {
    cache->followsHome_ = true;
    // Registered after the worker pool was made (the constructor's sweep), so it runs before
    // the pool ends: no pending reply is lost at exit.
    std::atexit([] { cache->writeAllNow(); });
    return ProcessState::addResetHook(ResetStage::Shared, [] { cache->reset(); });
  }();
  return *cache;
}

DiskCache::DiskCache(std::string directory, std::function<double()> now, Executor background,
                     std::chrono::milliseconds storeDelay)
    : directory_(std::move(directory)),
      now_(now ? std::move(now) : [] { return Clock::shared().now(); }),
      background_(background ? std::move(background)
                             : [](std::function<void()> task) { WorkerPool::shared().async(std::move(task)); }),
      storeDelay_(storeDelay) {
  double start = now_();
  {
    std::lock_guard lock(mutex_);
    lastSweep_ = start;
  }
  startSweep(start);
}

DiskCache::~DiskCache() {
  waitForPendingStores();
  std::unique_lock lock(mutex_);
  sweepEnded_.wait(lock, [this] { return !sweepRunning_; });
}

bool DiskCache::hasCacheForKey(const std::string& key) {
  std::string path;
  double now = now_();
  if (auto pending = pendingStoreForKey(key, path)) return now < pending->expiry;
  std::lock_guard lock(mutex_);
  return liveEntry(path, false, now).has_value();
}

std::optional<std::string> DiskCache::dataForKey(const std::string& key) {
  std::string path;
  double now = now_();
  if (auto pending = pendingStoreForKey(key, path)) {
    if (!(now < pending->expiry)) return std::nullopt;
    return *pending->bytes;
  }
  std::lock_guard lock(mutex_);
  std::optional<Entry> entry = liveEntry(path, true, now);
  if (!entry) return std::nullopt;
  return std::move(entry->payload);
}

void DiskCache::setData(const std::string& bytes, const std::string& key, double lifetime) {
  double now = now_();
  bool sweepDue = false;
  {
    std::lock_guard lock(mutex_);
    std::string path = pathForKey(key);
    {
      std::lock_guard pendingLock(pendingMutex_);
      auto queued = pending_.find(path);
      if (queued != pending_.end()) dropPending(queued);  // this store is newer
    }
    store(path, bytes, now, now + lifetime, sweepDue);
  }
  if (sweepDue) startSweep(now);
}

// Only the first store of a batch hands a task to the executor (one wake-up per batch); the
// others join the batch, and wake its task early only when the batch is full.
void DiskCache::setDataInBackground(std::string bytes, const std::string& key, double lifetime) {
  double now = now_();
  std::string name = fileNameForKey(key);
  std::size_t size = bytes.size();
  bool startBatch = false;
  {
    std::lock_guard lock(pendingMutex_);
    auto [store, added] = pending_.try_emplace(NSString::stringByAppendingPathComponent(directory_, name));
    if (!added) pendingBytes_ -= store->second.bytes->size();
    store->second = {++nextGeneration_, std::make_shared<const std::string>(std::move(bytes)), now + lifetime, now};
    pendingBytes_ += size;
    if (!batchQueued_) {
      batchQueued_ = startBatch = true;
      ++batchTasks_;
    } else if (batchDue()) {
      batchDue_.notify_one();
    }
  }
  if (startBatch) background_([this] { writeBatchWhenDue(); });
}

void DiskCache::waitForPendingStores() {
  writeAllNow();
  std::unique_lock lock(pendingMutex_);
  batchesEnded_.wait(lock, [this] { return batchTasks_ == 0; });
}

std::optional<double> DiskCache::expiryForKey(const std::string& key) {
  std::string path;
  if (auto pending = pendingStoreForKey(key, path)) return pending->expiry;
  std::lock_guard lock(mutex_);
  std::optional<Entry> entry = loadEntry(path, false);
  if (!entry) return std::nullopt;
  return entry->expiry;
}

std::optional<DiskCache::PendingStore> DiskCache::pendingStoreForKey(const std::string& key, std::string& path) {
  std::string name = fileNameForKey(key);
  std::lock_guard lock(pendingMutex_);
  path = NSString::stringByAppendingPathComponent(directory_, name);
  auto found = pending_.find(path);
  if (found == pending_.end()) return std::nullopt;
  return found->second;
}

bool DiskCache::batchDue() const {
  return writeNow_ || pending_.size() >= kStoresPerBatch || pendingBytes_ >= kBytesPerBatch;
}

void DiskCache::writeBatchWhenDue() {
  {
    std::unique_lock lock(pendingMutex_);
    batchDue_.wait_for(lock, storeDelay_, [this] { return batchDue(); });
    batchQueued_ = writeNow_ = false;  // stores from now on start the next batch
  }
  writePendingStores();
  std::lock_guard lock(pendingMutex_);
  if (--batchTasks_ == 0) batchesEnded_.notify_all();
}

void DiskCache::writePendingStores() {
  std::vector<std::pair<std::string, PendingStore>> batch;
  {
    std::lock_guard lock(pendingMutex_);
    batch.assign(pending_.begin(), pending_.end());
  }
  for (const auto& [path, store] : batch) writePendingStore(path, store.generation, store.storedAt);
}

void DiskCache::writeAllNow() {
  {
    std::lock_guard lock(pendingMutex_);
    if (batchQueued_) {
      writeNow_ = true;
      batchDue_.notify_all();
    }
  }
  writePendingStores();
}

// Under pendingMutex_.
void DiskCache::dropPending(std::unordered_map<std::string, PendingStore>::iterator store) {
  pendingBytes_ -= store->second.bytes->size();
  pending_.erase(store);
}

// Writes the store if it is still the newest for its file, then lets reads go to the file. A store
// that a newer one, a reset or a synchronous store has replaced writes nothing.
void DiskCache::writePendingStore(const std::string& path, std::uint64_t generation, double now) {
  bool sweepDue = false;
  {
    std::lock_guard lock(mutex_);
    std::optional<PendingStore> pending;
    {
      std::lock_guard pendingLock(pendingMutex_);
      auto found = pending_.find(path);
      if (found != pending_.end() && found->second.generation == generation) pending = found->second;
    }
    if (pending) {
      store(path, *pending->bytes, now, pending->expiry, sweepDue);
      std::lock_guard pendingLock(pendingMutex_);
      auto found = pending_.find(path);
      if (found != pending_.end() && found->second.generation == generation) dropPending(found);
    }
  }
  if (sweepDue) startSweep(now);
}

// Under mutex_.
void DiskCache::store(const std::string& path, std::string_view bytes, double now, double expiry, bool& sweepDue) {
  if (std::error_code error = storeEntry(directory_, path, bytes, expiry))
    NSLog("DiskCache: cannot store " + path + ": " + error.message());
  sweepDue = sweepDueAfterStore(bytes.size(), now);
}

void DiskCache::removeExpiredEntries() {
  double now = now_();
  std::string directory;
  {
    std::lock_guard lock(mutex_);
    directory = directory_;
  }
  sweep(directory, now);
}

// A store being written holds mutex_, so it ends before the directory moves;
// queued ones then find nothing to write.
void DiskCache::reset() {
  std::lock_guard lock(mutex_);
  {
    std::lock_guard pendingLock(pendingMutex_);
    pending_.clear();
    pendingBytes_ = 0;
    if (followsHome_) directory_ = sharedDirectory();
  }
  for (const ListedFile& file : ownFiles(directory_)) ::unlink(file.path.c_str());
  storesSinceSweep_ = 0;
  bytesSinceSweep_ = 0;
  lastSweep_ = now_();
}

// Under mutex_ or pendingMutex_: reset() changes directory_ under both.
std::string DiskCache::pathForKey(const std::string& key) const {
  return NSString::stringByAppendingPathComponent(directory_, fileNameForKey(key));
}

// The reply cache's keys are MD5 digests already: hashing them again would only cost time.
std::string DiskCache::fileNameForKey(const std::string& key) { return isEntryName(key) ? key : hexMD5(key); }

bool DiskCache::sweepDueAfterStore(std::size_t bytes, double now) {
  ++storesSinceSweep_;
  bytesSinceSweep_ += bytes;
  std::size_t storesDue =
      std::max<std::size_t>(kStoresBetweenSweeps, entriesAfterSweep_ / kEntriesPerStoreBetweenSweeps);
  if (storesSinceSweep_ < storesDue && bytesSinceSweep_ < kBytesBetweenSweeps &&
      now - lastSweep_ < kSecondsBetweenSweeps)
    return false;
  storesSinceSweep_ = 0;
  bytesSinceSweep_ = 0;
  lastSweep_ = now;
  return true;
}

void DiskCache::startSweep(double now) {
  std::string directory;
  {
    std::lock_guard lock(mutex_);
    if (sweepRunning_) return;  // the sweep under way does the work
    sweepRunning_ = true;
    directory = directory_;
  }
  background_([this, directory = std::move(directory), now] {
    sweep(directory, now);
    std::lock_guard lock(mutex_);
    sweepRunning_ = false;
    sweepEnded_.notify_all();
  });
}

// Lists the directory without opening entries, then removes under the mutex,
// one file at a time, so stores and reads wait at most for one removal.
void DiskCache::sweep(const std::string& directory, double now) {
  std::vector<ListedFile> live;
  for (ListedFile& file : ownFiles(directory)) {
    if (isLiveByIndex(file, now)) {
      live.push_back(std::move(file));
      continue;
    }
    std::lock_guard lock(mutex_);
    if (keepsAfterSweep(file, now)) live.push_back(std::move(file));
  }
  std::size_t left = evictExpiringFirst(live, mutex_);
  std::lock_guard lock(mutex_);
  entriesAfterSweep_ = left;
}
