/*
 * Exercises DiskCache, which keeps byte payloads under string keys. Each entry is one file named
 * by the lowercase hex MD5 of its key, holding a 24-byte header and the payload, and the file's
 * modification time mirrors the expiry as an index. The main fixture injects now_ as the clock and
 * runs sweeps inline, so tests move time by hand and see sweeps finish at once. Other fixtures
 * queue executor tasks by hand or use the worker pool. Helpers read file bytes, names, times and
 * inodes to check disk state directly, and plant damaged or foreign files to see that reads,
 * stores and sweeps treat them as absent.
 */
#include "platform/network/DiskCache.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/CommonDigest.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/PlatformTest.h"

namespace {

namespace fs = std::filesystem;

// Follows the cache's file naming: each of the 16 digest bytes becomes two lowercase hex digits,
// giving 32 characters.
std::string hexMD5(const std::string& key) {
  std::string hex;
  char digits[3];
  for (std::uint8_t byte : CC_MD5(key)) {
    // digits holds the two hex characters plus the NUL that snprintf writes.
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

// A missing or unreadable file reads as empty, so callers cannot tell it from an empty file.
std::string readFile(const std::string& path) { return NSData::dataWithContentsOfFile(path).value_or(""); }

void writeFile(const std::string& path, const std::string& bytes) {
  // Truncates any existing file. The temporary stream is flushed and closed at the end of the
  // statement.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::string> fileNames(const std::string& directory) {
  std::set<std::string> names;
  std::error_code ignored;
  // Errors are swallowed, so a directory that does not exist yields an empty set, which the tests
  // expecting no files rely on.
  for (const auto& item : fs::directory_iterator(directory, ignored)) names.insert(item.path().filename().string());
  return names;
}

void setFileTime(const std::string& path, double seconds) {
  // The first timespec leaves the access time alone. The second sets the modification time to
  // whole seconds, which the cache reads as an entry's expiry. NOFOLLOW stamps a link itself
  // rather than its target.
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

double fileTime(const std::string& path) {
  struct stat info {};
  // lstat reports on a link itself, matching setFileTime. On failure the zeroed struct gives 0.
  lstat(path.c_str(), &info);
  return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
}

// Tells rewriting a file in place from replacing it with a new file.
ino_t inode(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_ino;
}

// An entry file as earlier versions wrote it: the same header, and the file
// time of the moment it was written rather than its expiry.
std::string entryBytes(double expiry, const std::string& payload) {
  // Layout: the 4-byte tag, version 1 as 4 little-endian bytes, the expiry's double bits as 8
  // bytes, then the payload length as 8 bytes. That is the 24-byte header the tests skip with
  // substr(24).
  std::string bytes = "VXDC";
  // Writes the low size bytes of value, least significant first.
  auto append = [&](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
  };
  append(1, 4);
  append(std::bit_cast<std::uint64_t>(expiry), 8);
  append(payload.size(), 8);
  return bytes + payload;
}

// Caps the size of files this process writes, so writes fail even for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Both soft and hard limits are saved for the destructor; only the soft limit is lowered.
    getrlimit(RLIMIT_FSIZE, &saved_);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal
    // ending the test process.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // Restores the limit and the old handler so later tests write normally.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

class DiskCacheTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The cache sits one level under home()/box, so a test can check that nothing lands beside it.
    directory_ = home() + "/box/cache";
  }

  // Sweeps run on the calling thread, once the store that started them is done.
  std::unique_ptr<DiskCache> openCache() {
    // The clock lambda reads now_ through this, so advancing now_ moves the cache's time; a cache
    // must not outlive its fixture.
    return std::make_unique<DiskCache>(
        directory_, [this] { return now_; }, [](const std::function<void()>& sweep) { sweep(); });
  }
  // The path the cache uses for key, found without asking the cache.
  std::string entryPath(const std::string& key) const { return directory_ + "/" + hexMD5(key); }

  std::string directory_;
  // Tests state expiries as kStartTime plus an offset.
  double now_ = kStartTime;
};

TEST_F(DiskCacheTest, ReplacingAnEntryRestartsItsLifetime) {
  auto cache = openCache();
  cache->setData("old", "key", 100);
  now_ += 80;
  cache->setData("new", "key", 100);
  now_ += 50;  // past the first store's expiry
  EXPECT_EQ(cache->dataForKey("key"), "new");
  // Expiry counts from the second store: 80 + 100 = 180 after the start, not the first store's
  // 100.
  EXPECT_EQ(cache->expiryForKey("key"), kStartTime + 180);
  EXPECT_EQ(fileNames(directory_), std::set<std::string>{hexMD5("key")});
}

TEST_F(DiskCacheTest, EntriesSurviveANewInstance) {
  openCache()->setData("kept", "key", 500);
  now_ += 499;
  // A fresh instance must rebuild the entry and its expiry from the file alone; at 499 of 500
  // seconds it is still live.
  auto reopened = openCache();
  EXPECT_TRUE(reopened->hasCacheForKey("key"));
  EXPECT_EQ(reopened->dataForKey("key"), "kept");
  EXPECT_EQ(reopened->expiryForKey("key"), kStartTime + 500);
}

TEST_F(DiskCacheTest, BytesRoundTripExactly) {
  std::string everyByte;
  for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
  std::string large;
  // 1 MiB of a varying byte pattern.
  for (unsigned i = 0; i < (1u << 20); ++i) large += static_cast<char>(i * 7919 >> 3);
  const std::string payloads[] = {"", std::string("\0", 1), std::string("a\0\0b\0", 5), everyByte, large};
  auto cache = openCache();
  for (const std::string& payload : payloads) {
    SCOPED_TRACE(payload.size());
    cache->setData(payload, "key");
    // Reading through a new instance shows the bytes came from disk, not memory.
    EXPECT_EQ(openCache()->dataForKey("key"), payload);
  }
}

TEST_F(DiskCacheTest, AnyKeyIsOneFileInsideTheDirectory) {
  // Separators, dot segments, an embedded NUL, 5000 characters and non-ASCII text must all end up
  // as a hashed file name.
  const std::string keys[] = {
      "", "/", "..", "../../escape", "a/b", std::string("nul\0key", 7), std::string(5000, 'k'), "ключ"};
  auto cache = openCache();
  for (const std::string& key : keys) cache->setData("value of " + key, key);
  for (const std::string& key : keys) EXPECT_EQ(cache->dataForKey(key), "value of " + key);
  std::set<std::string> names = fileNames(directory_);
  // Eight distinct keys give eight files: no key collides or creates a subdirectory.
  EXPECT_EQ(names.size(), std::size(keys));
  for (const std::string& key : keys) EXPECT_TRUE(names.contains(hexMD5(key)));
  EXPECT_EQ(fileNames(home() + "/box"), std::set<std::string>{"cache"});
}

struct LifetimeCase {
  std::optional<double> lifetime;  // nothing: the default
  double elapsed;
  bool alive;
};

// gtest prints the case through this when a check fails.
void PrintTo(const LifetimeCase& c, std::ostream* out) {
  *out << "lifetime " << (c.lifetime ? std::to_string(*c.lifetime) : "default") << ", elapsed " << c.elapsed;
}

class DiskCacheLifetime : public DiskCacheTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(DiskCacheLifetime, EndsAtStoreTimePlusLifetime) {
  const LifetimeCase& c = GetParam();
  auto cache = openCache();
  // An absent lifetime calls the overload that applies the default.
  c.lifetime ? cache->setData("bytes", "key", *c.lifetime) : cache->setData("bytes", "key");
  now_ += c.elapsed;
  EXPECT_EQ(cache->hasCacheForKey("key"), c.alive);
  EXPECT_EQ(cache->dataForKey("key"), c.alive ? std::optional<std::string>("bytes") : std::nullopt);
  EXPECT_EQ(fs::exists(entryPath("key")), c.alive);  // reading an expired entry removes it
}

// An entry is alive only while elapsed time is below its lifetime. So 60 of 60 seconds has
// expired, a zero lifetime never lives, and the default ends at 86400 seconds.
INSTANTIATE_TEST_SUITE_P(Cases, DiskCacheLifetime,
                         ::testing::Values(LifetimeCase{60, 0, true}, LifetimeCase{60, 59.999, true},
                                           LifetimeCase{60, 60, false}, LifetimeCase{60, 1e6, false},
                                           LifetimeCase{0, 0, false}, LifetimeCase{std::nullopt, 86399.5, true},
                                           LifetimeCase{std::nullopt, 86400, false}));

struct DamageCase {
  const char* name;
  // Puts the damage at `path`, where `intact` was, at the time `now`.
  std::function<void(const std::string& path, const std::string& intact, double now)> plant;
  bool removable = true;  // reading removes it
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

DamageCase edited(const char* name, std::function<void(std::string&)> edit) {
  // The edit works on a copy of the intact file, so every plant starts from the same valid bytes.
  return {name, [edit = std::move(edit)](const std::string& path, const std::string& intact, double now) {
            std::string damaged = intact;
            edit(damaged);
            writeFile(path, damaged);
            setFileTime(path, now);  // written by someone else, not indexed as live
          }};
}

// A valid header before a hole: the file claims 100 GB that are never written.
void plantSparseFile(const std::string& path, const std::string&, double now) {
  // 100 GiB, that is 107374182400 bytes.
  constexpr std::uint64_t kSize = 100ull << 30;
  // Keeps the tag, the version and an expiry far in the future, so only the size is wrong.
  std::string header = entryBytes(now + 1e6, "").substr(0, 16);
  // The size field claims every byte after the 24-byte header.
  for (int i = 0; i < 8; ++i) header += static_cast<char>((kSize - 24) >> (8 * i));
  writeFile(path, header);
  // Extends the file with a hole: its length is 100 GiB while the disk holds little more than the
  // header.
  ASSERT_EQ(truncate(path.c_str(), kSize), 0);
}

class DiskCacheDamage : public DiskCacheTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  void plant() {
    // Clears what the last plant or store left. fs::remove takes away a link without its target,
    // and an empty directory too.
    fs::remove(entryPath("key"));
    GetParam().plant(entryPath("key"), intact_, now_);
  }
  std::string intact_;
};

TEST_P(DiskCacheDamage, ReadsAsAbsentWithoutBlockingAndIsRemoved) {
  auto cache = openCache();
  cache->setData("payload bytes", "key");
  intact_ = readFile(entryPath("key"));

  // Each of the three access paths gets a fresh plant, since the previous path may have removed
  // the file. Opening a FIFO for reading waits for a writer, so a hang here points at the cache
  // opening one.
  plant();
  EXPECT_FALSE(cache->hasCacheForKey("key"));
  // symlink_status sees a link itself, so a link left in place still counts as existing.
  EXPECT_EQ(fs::exists(fs::symlink_status(entryPath("key"))), !GetParam().removable);

  plant();
  EXPECT_EQ(cache->dataForKey("key"), std::nullopt);
  EXPECT_EQ(cache->expiryForKey("key"), std::nullopt);
  EXPECT_EQ(fs::exists(fs::symlink_status(entryPath("key"))), !GetParam().removable);

  plant();
  cache->removeExpiredEntries();
  EXPECT_EQ(fs::exists(fs::symlink_status(entryPath("key"))), !GetParam().removable);

  // remove_all also clears the Directory case, which reading leaves in place.
  fs::remove_all(entryPath("key"));
  writeFile(entryPath("key"), intact_);  // the damage, not the rewrite, made it absent
  // The same key reads again, so the earlier absence was not remembered in memory.
  EXPECT_EQ(cache->dataForKey("key"), "payload bytes");
}

// A store opens the entry's name in place when it can: it must replace the damage, never write
// through a link or into a FIFO.
TEST_P(DiskCacheDamage, AStoreReplacesIt) {
  auto cache = openCache();
  cache->setData("payload bytes", "key");
  intact_ = readFile(entryPath("key"));

  plant();
  // In the link case, the check below shows the store replaced the link instead of writing through
  // it.
  cache->setData("new bytes", "key");
  // A directory cannot be replaced, so the key stays absent.
  EXPECT_EQ(cache->dataForKey("key"),
            GetParam().removable ? std::optional<std::string>("new bytes") : std::nullopt);
  if (fs::exists(entryPath("key") + ".target")) {
    EXPECT_EQ(readFile(entryPath("key") + ".target"), intact_);
  }
}

// Each edit breaks one header field or the length. The other cases put a hole, a FIFO, a link or a
// directory where the entry was.
INSTANTIATE_TEST_SUITE_P(Cases, DiskCacheDamage,
                         ::testing::Values(edited("GarbageHeader", [](std::string& b) { b.replace(0, 8, "garbage!"); }),
                                           edited("OtherVersion", [](std::string& b) { b[4] = 9; }),
                                           edited("TruncatedHeader", [](std::string& b) { b.resize(10); }),
                                           edited("TruncatedPayload", [](std::string& b) { b.pop_back(); }),
                                           edited("ExtraBytes", [](std::string& b) { b += "!"; }),
                                           edited("EmptyFile", [](std::string& b) { b.clear(); }),
                                           DamageCase{"OversizedSparseFile", plantSparseFile},
                                           DamageCase{"FIFO", [](const std::string& path, const std::string&,
                                                                 double) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
                                           DamageCase{"LinkToAnIntactEntry",
                                                      [](const std::string& path, const std::string& intact, double) {
                                                        // The target holds valid entry bytes, so only
                                                        // following the link could make the key read as
                                                        // present.
                                                        writeFile(path + ".target", intact);
                                                        fs::create_symlink(path + ".target", path);
                                                      }},
                                           DamageCase{"Directory",
                                                      [](const std::string& path, const std::string&, double) {
                                                        fs::create_directory(path);
                                                      },
                                                      /*removable=*/false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A sweep can start from a new instance, from enough stores, from a store long after the last
// sweep, or from a direct call.
enum class SweepTrigger { Construction, ManyStores, StoreAnHourLater, ExplicitCall };

struct SweepCase {
  const char* name;
  SweepTrigger trigger;
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

class DiskCacheSweep : public DiskCacheTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(DiskCacheSweep, RemovesExpiredDamagedAndTemporaryFilesOnly) {
  auto cache = openCache();
  // Five seconds, so it has expired once now_ moves by 10.
  cache->setData("short", "expired", 5);
  cache->setData("long", "live", 1e6);
  // A temporary-file name, as a crashed store would leave it.
  writeFile(directory_ + "/.tmp-Ab12Cd", "left by a crash");
  // Named like an entry but unreadable as one.
  writeFile(entryPath("damaged"), "not an entry");
  setFileTime(entryPath("damaged"), now_);
  // A name the cache does not own must survive.
  writeFile(directory_ + "/notes.txt", "not the cache's");
  now_ += 10;

  switch (GetParam().trigger) {
    case SweepTrigger::Construction:
      // The new instance sweeps on construction, and the inline executor finishes that sweep
      // before the assignment.
      cache = openCache();
      break;
    case SweepTrigger::ManyStores:
      // 64 stores are enough to start a sweep.
      for (int i = 0; i < 64; ++i) cache->setData("filler", "filler" + std::to_string(i));
      break;
    case SweepTrigger::StoreAnHourLater:
      // An hour later, a single store is enough.
      now_ += 3600;
      cache->setData("filler", "filler");
      break;
    case SweepTrigger::ExplicitCall:
      cache->removeExpiredEntries();
      break;
  }

  EXPECT_FALSE(fs::exists(entryPath("expired")));
  EXPECT_FALSE(fs::exists(entryPath("damaged")));
  EXPECT_FALSE(fs::exists(directory_ + "/.tmp-Ab12Cd"));
  EXPECT_TRUE(fs::exists(entryPath("live")));
  EXPECT_TRUE(fs::exists(directory_ + "/notes.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskCacheSweep,
                         ::testing::Values(SweepCase{"Construction", SweepTrigger::Construction},
                                           SweepCase{"ManyStores", SweepTrigger::ManyStores},
                                           SweepCase{"StoreAnHourLater", SweepTrigger::StoreAnHourLater},
                                           SweepCase{"ExplicitCall", SweepTrigger::ExplicitCall}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DiskCacheTest, FailedWriteKeepsThePreviousEntry) {
  auto cache = openCache();
  cache->setData("old", "key");
  {
    FileSizeLimit limit(64);  // the header fits, the payload does not
    // The failure must be absorbed, not thrown.
    EXPECT_NO_THROW(cache->setData(std::string(4096, 'x'), "key"));
  }
  // The oversized write leaves the stored entry intact.
  EXPECT_EQ(cache->dataForKey("key"), "old");
  EXPECT_EQ(fileNames(directory_), std::set<std::string>{hexMD5("key")});  // no temporary file left
  // The failure is logged once.
  EXPECT_EQ(logEntries().size(), 1u);
}

TEST_F(DiskCacheTest, FailedWriteOfANewKeyLeavesNoFile) {
  auto cache = openCache();
  cache->setData("other", "other");
  {
    FileSizeLimit limit(64);
    EXPECT_NO_THROW(cache->setData(std::string(4096, 'x'), "key"));
  }
  EXPECT_EQ(cache->dataForKey("key"), std::nullopt);
  // No partly written new entry may appear under the key's name.
  EXPECT_EQ(fileNames(directory_), std::set<std::string>{hexMD5("other")});
  EXPECT_EQ(logEntries().size(), 1u);
}

TEST_F(DiskCacheTest, UnusableDirectoryReadsAsEmptyWithoutThrowing) {
  writeFile(home() + "/plain-file", "");
  // A path under a plain file can never become a directory.
  directory_ = home() + "/plain-file/cache";
  std::unique_ptr<DiskCache> cache;
  ASSERT_NO_THROW(cache = openCache());
  EXPECT_NO_THROW(cache->setData("bytes", "key"));
  EXPECT_FALSE(cache->hasCacheForKey("key"));
  EXPECT_EQ(cache->dataForKey("key"), std::nullopt);
  EXPECT_NO_THROW(cache->removeExpiredEntries());
  EXPECT_NO_THROW(cache->reset());
  // Five calls on the unusable directory leave a single log entry.
  EXPECT_EQ(logEntries().size(), 1u);
}

class SharedDiskCacheTest : public PlatformTest {};

TEST_F(SharedDiskCacheTest, LivesInTheHomeCachesOnTheProcessClock) {
  // The shared instance uses the home directory and the main run loop's clock, so the test
  // advances that clock instead of now_.
  DiskCache& cache = DiskCache::sharedCache();
  cache.setData("bytes", "key");
  EXPECT_TRUE(fs::exists(home() + "/Library/Caches/DiskCache/" + hexMD5("key")));
  // One second short of the default lifetime the entry still reads; one more second and it is
  // gone.
  RunLoop::main().advance(DiskCache::kDefaultLifetime - 1);
  EXPECT_EQ(cache.dataForKey("key"), "bytes");
  RunLoop::main().advance(1);
  EXPECT_FALSE(cache.hasCacheForKey("key"));
}

TEST_F(SharedDiskCacheTest, ResetMovesToTheCurrentHomeAndEmpties) {
  DiskCache& cache = DiskCache::sharedCache();
  cache.setData("first home", "key");
  std::string otherHome = home() + "/other-home";
  fs::create_directory(otherHome);
  NSHomeDirectorySetForTesting(otherHome);
  // reset must both switch to the home now in force and drop the old entry.
  cache.reset();
  EXPECT_FALSE(cache.hasCacheForKey("key"));
  cache.setData("second home", "key");
  // ends_with skips the header ahead of the payload.
  EXPECT_TRUE(readFile(otherHome + "/Library/Caches/DiskCache/" + hexMD5("key")).ends_with("second home"));
  cache.reset();
  EXPECT_EQ(cache.dataForKey("key"), std::nullopt);
}

TEST_F(DiskCacheTest, EachEntryIsItsPayloadAndAHeaderIndexedByItsExpiry) {
  auto cache = openCache();
  const std::string payload(7000, 'p');
  cache->setData(payload, "key", 100);
  // 7000 payload bytes plus the 24-byte header.
  EXPECT_EQ(fs::file_size(entryPath("key")), payload.size() + 24);
  // The file time is the expiry, start plus 100, not the time of writing.
  EXPECT_EQ(fileTime(entryPath("key")), kStartTime + 100);
}

TEST_F(DiskCacheTest, TheSamePayloadAgainOnlyRenewsTheEntry) {
  auto cache = openCache();
  cache->setData("same", "key", 100);
  // The same payload stored again at T+50 must keep this file and only move its expiry to T+150.
  ino_t first = inode(entryPath("key"));
  now_ += 50;
  cache->setData("same", "key", 100);
  EXPECT_EQ(inode(entryPath("key")), first);  // rewritten in place, not replaced
  EXPECT_EQ(cache->expiryForKey("key"), kStartTime + 150);
  EXPECT_EQ(fileTime(entryPath("key")), kStartTime + 150);
  now_ += 60;  // past the first expiry
  EXPECT_EQ(cache->dataForKey("key"), "same");

  // A different payload replaces the file, so it gets a new inode.
  cache->setData("other", "key", 100);
  EXPECT_NE(inode(entryPath("key")), first);
  EXPECT_EQ(cache->dataForKey("key"), "other");
  EXPECT_EQ(fileNames(directory_), std::set<std::string>{hexMD5("key")});
}

TEST_F(DiskCacheTest, APayloadLargerThanAReplyIsNotStored) {
  auto cache = openCache();
  cache->setData("old", "key");
  // One byte over the limit is refused and logged, and the old entry stays.
  cache->setData(std::string(DiskCache::kMaximumPayloadSize + 1, 'x'), "key");
  EXPECT_EQ(cache->dataForKey("key"), "old");
  EXPECT_EQ(fileNames(directory_), std::set<std::string>{hexMD5("key")});
  EXPECT_EQ(logEntries().size(), 1u);
}

TEST_F(DiskCacheTest, EntriesOfEarlierVersionsReadAndSurviveASweep) {
  auto cache = openCache();
  const std::string pretty = "{\n  \"from\": \"an earlier version\"\n}";
  fs::create_directories(directory_);
  // The header says T+500, while the file time set next says T−100, which reads as expired by the
  // index alone.
  writeFile(entryPath("old"), entryBytes(kStartTime + 500, pretty));
  setFileTime(entryPath("old"), kStartTime - 100);  // the time it was written
  // It survives the sweep although its file time is past, so the header decides before removal.
  cache->removeExpiredEntries();
  EXPECT_EQ(cache->dataForKey("old"), pretty);
  EXPECT_EQ(fileTime(entryPath("old")), kStartTime + 500);  // indexed from now on
}

// The sweep trusts the file times: an entry they call live is not opened, even
// when its header says it has expired (a read would remove it).
TEST_F(DiskCacheTest, SweepDecidesByTheIndexWithoutReadingLiveEntries) {
  auto cache = openCache();
  cache->setData("expired", "expired", 5);
  cache->setData("indexed as live", "indexed as live", 5);
  cache->setData("live", "live", 1000);
  // The file time claims T+1000, while the header still says T+5.
  setFileTime(entryPath("indexed as live"), kStartTime + 1000);
  now_ += 10;
  cache->removeExpiredEntries();
  EXPECT_FALSE(fs::exists(entryPath("expired")));
  EXPECT_TRUE(fs::exists(entryPath("indexed as live")));
  EXPECT_TRUE(fs::exists(entryPath("live")));
  EXPECT_FALSE(cache->hasCacheForKey("indexed as live"));  // reads still check the header
}

TEST_F(DiskCacheTest, SweepKeepsTheTotalUnderTheCapByRemovingTheEntriesExpiringFirst) {
  auto cache = openCache();
  const std::size_t size = DiskCache::kMaximumTotalSize / 4 - 1024;  // five do not fit, four do
  for (int i = 0; i < 5; ++i) {
    // Each entry is stored a second after the last, so entry0 expires first and is the one
    // removed. Four entries with headers take about 4 × (cap/4 − 1000) = cap − 4000 bytes.
    cache->setData(std::string(size, static_cast<char>('a' + i)), "entry" + std::to_string(i));
    now_ += 1;
  }
  cache->removeExpiredEntries();
  EXPECT_FALSE(fs::exists(entryPath("entry0")));
  // The sweep removed an entry that had not expired yet, only because the total was over the cap.
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(cache->hasCacheForKey("entry" + std::to_string(i))) << i;
}

TEST_F(DiskCacheTest, StoresLeaveTheSweepToTheBackground) {
  std::vector<std::function<void()>> queued;
  auto cache = std::make_unique<DiskCache>(
      directory_, [this] { return now_; }, [&](std::function<void()> sweep) { queued.push_back(std::move(sweep)); });
  ASSERT_EQ(queued.size(), 1u);  // the start's sweep
  queued.back()();
  cache->setData("short", "expired", 5);
  now_ += 10;
  for (int i = 0; i < 64; ++i) cache->setData("filler", "filler" + std::to_string(i));
  // The 64 stores queued one more sweep without running it.
  ASSERT_EQ(queued.size(), 2u);
  // The expired file stays until the queued sweep runs.
  EXPECT_TRUE(fs::exists(entryPath("expired")));
  queued.back()();
  EXPECT_FALSE(fs::exists(entryPath("expired")));
}

// Stores and reads on this thread while the worker pool sweeps; the cache
// waits for its sweep before it goes.
TEST_F(DiskCacheTest, StoresAndReadsRunBesideABackgroundSweep) {
  for (int round = 0; round < 4; ++round) {
    // No executor is given, so sweeps go to the worker pool while this thread stores and reads.
    auto cache = std::make_unique<DiskCache>(directory_, [this] { return now_; });
    for (int i = 0; i < 200; ++i) {
      std::string key = "key" + std::to_string(i % 50);
      // Every third store lives one second, so entries keep expiring across rounds and sweeps find
      // work.
      cache->setData(std::to_string(i), key, i % 3 ? 1000 : 1);
      // A read right after its store sees it: now_ has not moved yet, and even the shortest
      // lifetime is one second.
      EXPECT_NE(cache->dataForKey(key), std::nullopt);
      now_ += 0.5;
    }
  }
}
}  // namespace

namespace {

TEST_F(DiskCacheTest, AKeyThatIsAnMD5DigestNamesItsFileAsItStands) {
  // Both 32-character hex strings name their files as they stand, the uppercase one too. The two
  // keys get two files rather than hashed names.
  const std::string digests[] = {"0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF"};
  auto cache = openCache();
  for (const std::string& key : digests) cache->setData("value of " + key, key);
  for (const std::string& key : digests) EXPECT_EQ(cache->dataForKey(key), "value of " + key);
  EXPECT_EQ(fileNames(directory_), std::set<std::string>(std::begin(digests), std::end(digests)));
}

// Background stores queued by hand, so a test chooses when each is written.
class DiskCachePending : public DiskCacheTest {
 protected:
  std::unique_ptr<DiskCache> openQueuedCache() {
    auto cache = std::make_unique<DiskCache>(
        directory_, [this] { return now_; }, [this](std::function<void()> task) { queued_.push_back(std::move(task)); });
    runQueued();  // the start's sweep
    return cache;
  }
  void runQueued(bool newestFirst = false) {
    // Tasks are moved out first, so a task queued while these run waits for the next call; clear
    // makes queued_ usable after the move.
    auto tasks = std::move(queued_);
    queued_.clear();
    // Running newest first checks that the order of writes cannot change which store wins.
    if (newestFirst) std::reverse(tasks.begin(), tasks.end());
    for (auto& task : tasks) task();
  }

  std::vector<std::function<void()>> queued_;
};

TEST_F(DiskCachePending, AStoreNotYetWrittenAnswersFromItsBytes) {
  auto cache = openQueuedCache();
  cache->setData("old", "key", 50);
  cache->setDataInBackground("new", "key", 100);
  // substr(24) skips the header; the file still holds the synchronous store.
  EXPECT_EQ(readFile(entryPath("key")).substr(24), "old");  // nothing written yet
  // Reads answer from the pending bytes and their own expiry, T+100.
  EXPECT_EQ(cache->dataForKey("key"), "new");
  EXPECT_TRUE(cache->hasCacheForKey("key"));
  EXPECT_EQ(cache->expiryForKey("key"), kStartTime + 100);
  now_ += 100;
  EXPECT_EQ(cache->dataForKey("key"), std::nullopt);  // the queued store's own lifetime
  // The clock returns to the start before the write, so the checks below compare against T+100 as
  // stored.
  now_ -= 100;

  runQueued();
  EXPECT_EQ(readFile(entryPath("key")).substr(24), "new");
  // The written file carries the pending store's expiry as its time.
  EXPECT_EQ(fileTime(entryPath("key")), kStartTime + 100);
  auto reopened = openCache();
  EXPECT_EQ(reopened->dataForKey("key"), "new");
}

// A batch is one task on the executor, however many stores join it; the next store after the
// batch has been taken starts another.
TEST_F(DiskCachePending, StoresJoinOneBatchTask) {
  auto cache = openQueuedCache();
  for (int i = 0; i < 5; ++i) cache->setDataInBackground("v" + std::to_string(i), "key" + std::to_string(i));
  // Five stores, one queued task.
  ASSERT_EQ(queued_.size(), 1u);
  runQueued();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(readFile(entryPath("key" + std::to_string(i))).substr(24), "v" + std::to_string(i));
  cache->setDataInBackground("later", "key0");
  // The earlier batch was taken, so this store starts a new one.
  EXPECT_EQ(queued_.size(), 1u);
  runQueued();
  EXPECT_EQ(readFile(entryPath("key0")).substr(24), "later");
}

enum class Step { Background, Sync, Reset };

struct OrderCase {
  const char* name;
  std::vector<Step> steps;  // the n-th step stores "v<n>"
  bool newestFirst;         // the queued stores run in the reverse of their order
  // The value the key must hold at the end, or nothing.
  std::optional<std::string> kept;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class DiskCachePendingOrder : public DiskCachePending, public ::testing::WithParamInterface<OrderCase> {};

// The last store of a key wins, on disk and in reads, whatever order the queued writes run in.
TEST_P(DiskCachePendingOrder, TheLastStoreWins) {
  const OrderCase& c = GetParam();
  auto cache = openQueuedCache();
  for (std::size_t n = 0; n < c.steps.size(); ++n) {
    std::string value = "v" + std::to_string(n);
    if (c.steps[n] == Step::Background) cache->setDataInBackground(value, "key");
    if (c.steps[n] == Step::Sync) cache->setData(value, "key");
    if (c.steps[n] == Step::Reset) cache->reset();
  }
  EXPECT_EQ(cache->dataForKey("key"), c.kept);  // before the writes
  runQueued(c.newestFirst);
  EXPECT_EQ(cache->dataForKey("key"), c.kept);
  EXPECT_EQ(openCache()->dataForKey("key"), c.kept);  // on disk
  std::set<std::string> names = fileNames(directory_);
  // When nothing is kept, the directory holds no file at all; a missing directory also reads as
  // empty here.
  EXPECT_EQ(names, c.kept ? std::set<std::string>{hexMD5("key")} : std::set<std::string>{});
}

// ResetThenQueued stores v0, resets, then queues v2, so v2 survives. QueuedThenReset shows that a
// reset drops a store still queued.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiskCachePendingOrder,
    ::testing::Values(OrderCase{"TwoQueued", {Step::Background, Step::Background}, false, "v1"},
                      OrderCase{"TwoQueuedWrittenNewestFirst", {Step::Background, Step::Background}, true, "v1"},
                      OrderCase{"QueuedThenWrittenAtOnce", {Step::Background, Step::Sync}, false, "v1"},
                      OrderCase{"WrittenAtOnceThenQueued", {Step::Sync, Step::Background}, false, "v1"},
                      OrderCase{"QueuedThenReset", {Step::Background, Step::Reset}, false, std::nullopt},
                      OrderCase{"ResetThenQueued", {Step::Sync, Step::Reset, Step::Background}, false, "v2"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Stores on the worker pool beside reads on this thread: a read gives a value that was stored for
// its key, never a torn or foreign one, and once the stores are written the last value of each key
// is on disk.
TEST_F(DiskCacheTest, BackgroundStoresOnTheWorkerPoolNeitherLoseNorCorruptEntries) {
  auto cache = std::make_unique<DiskCache>(directory_, [this] { return now_; });
  constexpr int kKeys = 5, kRounds = 60;
  // Each key has its own letter and each round its own length, so content alone shows which key a
  // value came from.
  auto value = [](int key, int round) { return std::string(1000 + round, static_cast<char>('a' + key)); };
  for (int round = 0; round < kRounds; ++round) {
    for (int key = 0; key < kKeys; ++key) {
      cache->setDataInBackground(value(key, round), "key" + std::to_string(key));
      // Reads the next key, which a concurrent store may be writing.
      auto read = cache->dataForKey("key" + std::to_string((key + 1) % kKeys));
      // From round 1 on, every key has an earlier store, so the read must find one.
      if (round > 0) {
        ASSERT_TRUE(read);
        // Every byte must be the key's letter; a torn or foreign value breaks that, whatever its
        // length.
        EXPECT_EQ(*read, std::string(read->size(), static_cast<char>('a' + (key + 1) % kKeys)));
      }
    }
  }
  // Blocks until every queued store is on disk, before the fresh instance reads.
  cache->waitForPendingStores();
  auto reopened = openCache();
  for (int key = 0; key < kKeys; ++key)
    EXPECT_EQ(reopened->dataForKey("key" + std::to_string(key)), value(key, kRounds - 1)) << key;
}

// Background stores of a cache whose batches wait an hour, on the worker pool.
class DiskCacheBatch : public DiskCacheTest {
 protected:
  std::unique_ptr<DiskCache> openDelayedCache() {
    // A default Executor and an hour's delay: batches run on the worker pool, but only after the
    // delay unless they are full.
    return std::make_unique<DiskCache>(
        directory_, [this] { return now_; }, DiskCache::Executor{}, std::chrono::hours(1));
  }
};

// Stores still waiting for their batch read back, and are on disk once the cache has closed.
TEST_F(DiskCacheBatch, PendingStoresAreWrittenWhenTheCacheCloses) {
  auto cache = openDelayedCache();
  for (int i = 0; i < 3; ++i) cache->setDataInBackground("v" + std::to_string(i), "key" + std::to_string(i));
  // Still within the hour's delay, so nothing is on disk yet.
  EXPECT_FALSE(fs::exists(entryPath("key0")));
  EXPECT_EQ(cache->dataForKey("key2"), "v2");
  // Destroying the cache must write the pending batch.
  cache.reset();
  auto reopened = openCache();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reopened->dataForKey("key" + std::to_string(i)), "v" + std::to_string(i));
}

struct FullBatchCase {
  const char* name;
  std::size_t stores;
  std::size_t bytesEach;
};

void PrintTo(const FullBatchCase& c, std::ostream* out) { *out << c.name; }

class DiskCacheFullBatch : public DiskCacheBatch, public ::testing::WithParamInterface<FullBatchCase> {};

// A full batch is written at once, without waiting for its delay (bounded wait for the pool).
TEST_P(DiskCacheFullBatch, IsWrittenWithoutWaitingForTheDelay) {
  const FullBatchCase& c = GetParam();
  auto cache = openDelayedCache();
  for (std::size_t i = 0; i < c.stores; ++i)
    cache->setDataInBackground(std::string(c.bytesEach, 'x'), "key" + std::to_string(i));
  auto written = [&] {
    std::error_code missing;
    for (std::size_t i = 0; i < c.stores; ++i)
      if (fs::file_size(entryPath("key" + std::to_string(i)), missing) != 24 + c.bytesEach) return false;
    return true;
  };
  // Polls every 5 ms for up to 20 seconds, far below the hour's delay.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!written() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(written());
}

// A batch fills either by count, with kStoresPerBatch small stores, or by size, with two stores of
// half kBytesPerBatch each.
INSTANTIATE_TEST_SUITE_P(Cases, DiskCacheFullBatch,
                         ::testing::Values(FullBatchCase{"ManyStores", DiskCache::kStoresPerBatch, 100},
                                           FullBatchCase{"ManyBytes", 2, DiskCache::kBytesPerBatch / 2}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
