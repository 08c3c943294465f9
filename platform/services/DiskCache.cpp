#include "platform/services/DiskCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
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
#include "platform/foundation/ProcessState.h"

namespace {

// An entry file, little-endian: "VXDC", u32 version, f64 expiry in seconds
// since 1970, u64 payload length, then the payload.
constexpr std::string_view kMagic = "VXDC";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 24;

// Sweeps keep a directory that every search adds to from growing without bound.
constexpr int kStoresBetweenSweeps = 64;
constexpr double kSecondsBetweenSweeps = 3600;

struct Entry {
  double expiry = 0;
  std::string payload;
};

void putLittleEndian(char* out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out[i] = static_cast<char>(value >> (8 * i));
}

std::uint64_t getLittleEndian(const char* in, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
  return value;
}

std::array<char, kHeaderSize> encodeHeader(double expiry, std::uint64_t length) {
  std::array<char, kHeaderSize> header{};
  std::memcpy(header.data(), kMagic.data(), kMagic.size());
  putLittleEndian(header.data() + 4, kVersion, 4);
  putLittleEndian(header.data() + 8, std::bit_cast<std::uint64_t>(expiry), 8);
  putLittleEndian(header.data() + 16, length, 8);
  return header;
}

// The expiry recorded in `header`, if it belongs to an intact file of `fileSize` bytes.
std::optional<double> decodeHeader(std::string_view header, std::uint64_t fileSize) {
  if (header.size() < kHeaderSize || !header.starts_with(kMagic) || getLittleEndian(header.data() + 4, 4) != kVersion)
    return std::nullopt;
  if (getLittleEndian(header.data() + 16, 8) != fileSize - kHeaderSize) return std::nullopt;
  return std::bit_cast<double>(getLittleEndian(header.data() + 8, 8));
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

// The entry in an open file, with or without its payload; nothing if the file is damaged.
std::optional<Entry> readEntry(int fd, bool withPayload) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::uint64_t fileSize = info.st_size;
  std::string bytes(withPayload ? fileSize : std::min<std::uint64_t>(fileSize, kHeaderSize), '\0');
  if (readFully(fd, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  std::optional<double> expiry = decodeHeader(bytes, fileSize);
  if (!expiry) return std::nullopt;
  if (withPayload) bytes.erase(0, kHeaderSize);
  return Entry{*expiry, withPayload ? std::move(bytes) : std::string()};
}

// The intact entry at `path`, expired or not. A damaged file is removed.
std::optional<Entry> loadEntry(const std::string& path, bool withPayload) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<Entry> entry = readEntry(fd, withPayload);
  ::close(fd);
  if (!entry) ::unlink(path.c_str());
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

// Writes the entry through a temporary file renamed over `path`, so a reader
// sees either the old entry or the new one, never a partial file.
std::error_code writeEntry(const std::string& directory, const std::string& path, std::string_view payload,
                           double expiry) {
  std::array<char, kHeaderSize> header = encodeHeader(expiry, payload.size());
  std::string entry(header.data(), header.size());
  entry.append(payload);
  std::error_code error = NSData::writeToFileAtomically(entry, path);
  if (error == std::errc::no_such_file_or_directory) {
    std::error_code ignored;  // a failure shows up in the retry
    std::filesystem::create_directories(directory, ignored);
    error = NSData::writeToFileAtomically(entry, path);
  }
  return error;
}

bool isEntryName(std::string_view name) {
  return name.size() == 2 * CC_MD5_DIGEST_LENGTH &&
         std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The entry files and temporary files in `directory`; other files are not the cache's.
std::vector<std::pair<std::string, bool>> ownFiles(const std::string& directory) {
  std::vector<std::pair<std::string, bool>> files;  // path, is temporary
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    bool temporary = name.starts_with(NSData::temporaryFilePrefix);
    if (temporary || isEntryName(name)) files.emplace_back(it->path().string(), temporary);
  }
  return files;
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
  std::string caches = NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, true)[0];
  return NSString::stringByAppendingPathComponent(caches, "DiskCache");
}

}  // namespace

DiskCache& DiskCache::sharedCache() {
  static DiskCache* cache = [] {
    auto* shared = new DiskCache(sharedDirectory());
    shared->followsHome_ = true;
    return shared;
  }();
  [[maybe_unused]] static const bool resets =
      ProcessState::addResetHook(ResetStage::Shared, [] { cache->reset(); });
  return *cache;
}

DiskCache::DiskCache(std::string directory, std::function<double()> now)
    : directory_(std::move(directory)), now_(now ? std::move(now) : [] { return Clock::shared().now(); }) {
  sweep(now_());
}

bool DiskCache::hasCacheForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  return liveEntry(pathForKey(key), false, now_()).has_value();
}

std::optional<std::string> DiskCache::dataForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  std::optional<Entry> entry = liveEntry(pathForKey(key), true, now_());
  if (!entry) return std::nullopt;
  return std::move(entry->payload);
}

void DiskCache::setData(const std::string& bytes, const std::string& key, double lifetime) {
  std::lock_guard lock(mutex_);
  double now = now_();
  std::string path = pathForKey(key);
  if (std::error_code error = writeEntry(directory_, path, bytes, now + lifetime))
    NSLog("DiskCache: cannot store " + path + ": " + error.message());
  ++storesSinceSweep_;
  sweepIfDue(now);
}

std::optional<double> DiskCache::expiryForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  std::optional<Entry> entry = loadEntry(pathForKey(key), false);
  if (!entry) return std::nullopt;
  return entry->expiry;
}

void DiskCache::removeExpiredEntries() {
  std::lock_guard lock(mutex_);
  sweep(now_());
}

void DiskCache::reset() {
  std::lock_guard lock(mutex_);
  if (followsHome_) directory_ = sharedDirectory();
  for (const auto& [path, temporary] : ownFiles(directory_)) ::unlink(path.c_str());
  storesSinceSweep_ = 0;
  lastSweep_ = now_();
}

std::string DiskCache::pathForKey(const std::string& key) const {
  return NSString::stringByAppendingPathComponent(directory_, hexMD5(key));
}

void DiskCache::sweep(double now) {
  for (const auto& [path, temporary] : ownFiles(directory_)) {
    if (temporary)
      ::unlink(path.c_str());
    else
      liveEntry(path, false, now);
  }
  storesSinceSweep_ = 0;
  lastSweep_ = now;
}

void DiskCache::sweepIfDue(double now) {
  if (storesSinceSweep_ >= kStoresBetweenSweeps || now - lastSweep_ >= kSecondsBetweenSweeps) sweep(now);
}
