/*
 * Exercises DiskCache, which keeps each key's bytes in one file in its directory, named by the hex
 * MD5 of the key, and reads expiry against an injected clock. An entry lives from its store time
 * for its lifetime. The tests cover replacing entries, reopening the cache, byte-exact payloads,
 * unusual keys, expiry boundaries and damaged files. They also cover the sweep of expired, damaged
 * and leftover temporary files from four triggers, failed writes, an unusable directory, and the
 * shared cache under the home directory. The fixture owns the clock value now_, which tests
 * advance to move time.
 */
#include "platform/services/DiskCache.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "tests/support/PlatformTest.h"
#include "platform/foundation/CommonDigest.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/RunLoop.h"

namespace {

namespace fs = std::filesystem;

// Spells the MD5 digest as lowercase hex, two digits per byte, so byte 10 becomes "0a"; this
// matches the entry file names the tests expect.
std::string hexMD5(const std::string& key) {
  std::string hex;
  char digits[3];
  for (std::uint8_t byte : CC_MD5(key)) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

// A missing file reads as an empty string rather than failing.
std::string readFile(const std::string& path) { return NSData::dataWithContentsOfFile(path).value_or(""); }

void writeFile(const std::string& path, const std::string& bytes) {
  // Truncating first means a shorter write fully replaces an existing file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::string> fileNames(const std::string& directory) {
  std::set<std::string> names;
  std::error_code ignored;
  // The error_code overload makes a missing directory yield no names instead of throwing.
  for (const auto& item : fs::directory_iterator(directory, ignored)) names.insert(item.path().filename().string());
  return names;
}

// Caps the size of files this process writes, so writes fail even for root.
class FileSizeLimit {
 public:
  // Saves the current limit and the SIGXFSZ handler, then lowers only the soft limit; with the
  // signal ignored, a write past the limit fails with an error instead of ending the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler, so no write can meet the lowered limit while the
  // signal is back at its default.
  ~FileSizeLimit() {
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
    directory_ = home() + "/box/cache";
  }

  std::unique_ptr<DiskCache> openCache() {
    // The clock reads now_ through this, so advancing now_ moves time for every cache this fixture
    // has opened.
    return std::make_unique<DiskCache>(directory_, [this] { return now_; });
  }
  std::string entryPath(const std::string& key) const { return directory_ + "/" + hexMD5(key); }

  std::string directory_;
  double now_ = startTime;
};

TEST_F(DiskCacheTest, ReplacingAnEntryRestartsItsLifetime) {
  auto cache = openCache();
  cache->setData("old", "key", 100);
  now_ += 80;
  cache->setData("new", "key", 100);
  now_ += 50;  // past the first store's expiry
  EXPECT_EQ(cache->dataForKey("key"), "new");
  // Stored again at startTime+80 with lifetime 100, the entry ends at startTime+180; the first
  // store would have ended at startTime+100.
  EXPECT_EQ(cache->expiryForKey("key"), startTime + 180);
  // Replacing an entry keeps the single file for the key.
  EXPECT_EQ(fileNames(directory_), std::set<std::string>{hexMD5("key")});
}

TEST_F(DiskCacheTest, EntriesSurviveANewInstance) {
  openCache()->setData("kept", "key", 500);
  // This is one second before expiry; the entry must still read through a new instance, so its
  // expiry comes from the file.
  now_ += 499;
  auto reopened = openCache();
  EXPECT_TRUE(reopened->hasCacheForKey("key"));
  EXPECT_EQ(reopened->dataForKey("key"), "kept");
  EXPECT_EQ(reopened->expiryForKey("key"), startTime + 500);
}

TEST_F(DiskCacheTest, BytesRoundTripExactly) {
  std::string everyByte;
  for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
  std::string large;
  // A megabyte of varied byte values, so long payloads are covered without a short repeating
  // pattern.
  for (unsigned i = 0; i < (1u << 20); ++i) large += static_cast<char>(i * 7919 >> 3);
  // Empty data, embedded NULs and every byte value check that the payload is not handled as text.
  const std::string payloads[] = {"", std::string("\0", 1), std::string("a\0\0b\0", 5), everyByte, large};
  auto cache = openCache();
  for (const std::string& payload : payloads) {
    SCOPED_TRACE(payload.size());
    cache->setData(payload, "key");
    // Reading through a fresh instance shows the bytes come from the file and not from memory.
    EXPECT_EQ(openCache()->dataForKey("key"), payload);
  }
}

TEST_F(DiskCacheTest, AnyKeyIsOneFileInsideTheDirectory) {
  // Slashes, dot-dots, a NUL, very long and non-ASCII keys must not shape the path, because the
  // file name is the digest.
  const std::string keys[] = {
      "", "/", "..", "../../escape", "a/b", std::string("nul\0key", 7), std::string(5000, 'k'), "ключ"};
  auto cache = openCache();
  for (const std::string& key : keys) cache->setData("value of " + key, key);
  for (const std::string& key : keys) EXPECT_EQ(cache->dataForKey(key), "value of " + key);
  std::set<std::string> names = fileNames(directory_);
  EXPECT_EQ(names.size(), std::size(keys));
  for (const std::string& key : keys) EXPECT_TRUE(names.contains(hexMD5(key)));
  // Nothing leaks into the parent directory, which holds only the cache directory.
  EXPECT_EQ(fileNames(home() + "/box"), std::set<std::string>{"cache"});
}

struct LifetimeCase {
  std::optional<double> lifetime;  // nothing: the default
  // Seconds after the store at which the entry is checked.
  double elapsed;
  bool alive;
};

void PrintTo(const LifetimeCase& c, std::ostream* out) {
  *out << "lifetime " << (c.lifetime ? std::to_string(*c.lifetime) : "default") << ", elapsed " << c.elapsed;
}

class DiskCacheLifetime : public DiskCacheTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(DiskCacheLifetime, EndsAtStoreTimePlusLifetime) {
  const LifetimeCase& c = GetParam();
  auto cache = openCache();
  // An empty lifetime calls the overload that applies the default.
  c.lifetime ? cache->setData("bytes", "key", *c.lifetime) : cache->setData("bytes", "key");
  now_ += c.elapsed;
  EXPECT_EQ(cache->hasCacheForKey("key"), c.alive);
  EXPECT_EQ(cache->dataForKey("key"), c.alive ? std::optional<std::string>("bytes") : std::nullopt);
  EXPECT_EQ(fs::exists(entryPath("key")), c.alive);  // reading an expired entry removes it
}

// The end is exclusive: with lifetime 60 the entry lives at 59.999 and is gone at 60, lifetime 0
// is gone at once, and the two default cases put the default at 86400 seconds.
INSTANTIATE_TEST_SUITE_P(Cases, DiskCacheLifetime,
                         ::testing::Values(LifetimeCase{60, 0, true}, LifetimeCase{60, 59.999, true},
                                           LifetimeCase{60, 60, false}, LifetimeCase{60, 1e6, false},
                                           LifetimeCase{0, 0, false}, LifetimeCase{std::nullopt, 86399.5, true},
                                           LifetimeCase{std::nullopt, 86400, false}));

struct DamageCase {
  const char* name;
  std::function<void(std::string&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DiskCacheDamage : public DiskCacheTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DiskCacheDamage, ReadsAsAbsentAndIsRemoved) {
  auto cache = openCache();
  cache->setData("payload bytes", "key");
  std::string intact = readFile(entryPath("key"));
  std::string damaged = intact;
  GetParam().damage(damaged);

  writeFile(entryPath("key"), damaged);
  // hasCacheForKey deletes a damaged file too, not only dataForKey.
  EXPECT_FALSE(cache->hasCacheForKey("key"));
  EXPECT_FALSE(fs::exists(entryPath("key")));

  // The damaged bytes are written again because the previous check removed the file.
  writeFile(entryPath("key"), damaged);
  EXPECT_EQ(cache->dataForKey("key"), std::nullopt);
  EXPECT_FALSE(fs::exists(entryPath("key")));

  // Writing the intact bytes back shows that a rewritten entry file still reads.
  writeFile(entryPath("key"), intact);  // the damage, not the rewrite, made it absent
  EXPECT_EQ(cache->dataForKey("key"), "payload bytes");
}

// Changing header bytes, cutting the file short, or making it one byte shorter or longer must each
// read as absent, so no length mismatch is accepted in either direction.
INSTANTIATE_TEST_SUITE_P(Cases, DiskCacheDamage,
                         ::testing::Values(DamageCase{"GarbageHeader",
                                                      [](std::string& b) { b.replace(0, 8, "garbage!"); }},
                                           DamageCase{"OtherVersion", [](std::string& b) { b[4] = 9; }},
                                           DamageCase{"TruncatedHeader", [](std::string& b) { b.resize(10); }},
                                           DamageCase{"TruncatedPayload", [](std::string& b) { b.pop_back(); }},
                                           DamageCase{"ExtraBytes", [](std::string& b) { b += "!"; }},
                                           DamageCase{"EmptyFile", [](std::string& b) { b.clear(); }}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

enum class SweepTrigger { kConstruction, kManyStores, kStoreAnHourLater, kExplicitCall };

struct SweepCase {
  const char* name;
  SweepTrigger trigger;
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

class DiskCacheSweep : public DiskCacheTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(DiskCacheSweep, RemovesExpiredDamagedAndTemporaryFilesOnly) {
  auto cache = openCache();
  cache->setData("short", "expired", 5);
  cache->setData("long", "live", 1e6);
  // A file with this temporary-looking name is expected to be swept as a leftover.
  writeFile(directory_ + "/.tmp-Ab12Cd", "left by a crash");
  // Garbage under a valid digest name counts as a damaged entry.
  writeFile(entryPath("damaged"), "not an entry");
  // A name that is not a digest belongs to someone else and must survive the sweep.
  writeFile(directory_ + "/notes.txt", "not the cache's");
  // After 10 seconds the 5-second entry has expired while the million-second one lives on.
  now_ += 10;

  switch (GetParam().trigger) {
    case SweepTrigger::kConstruction:
      // Opening a new cache over the same directory runs the sweep.
      cache = openCache();
      break;
    case SweepTrigger::kManyStores:
      // The test expects 64 stores to be enough to start a sweep.
      for (int i = 0; i < 64; ++i) cache->setData("filler", "filler" + std::to_string(i));
      break;
    case SweepTrigger::kStoreAnHourLater:
      // More than an hour after the sweep at construction, a single store starts another.
      now_ += 3600;
      cache->setData("filler", "filler");
      break;
    case SweepTrigger::kExplicitCall:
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
                         ::testing::Values(SweepCase{"Construction", SweepTrigger::kConstruction},
                                           SweepCase{"ManyStores", SweepTrigger::kManyStores},
                                           SweepCase{"StoreAnHourLater", SweepTrigger::kStoreAnHourLater},
                                           SweepCase{"ExplicitCall", SweepTrigger::kExplicitCall}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DiskCacheTest, FailedWriteKeepsThePreviousEntry) {
  auto cache = openCache();
  cache->setData("old", "key");
  {
    FileSizeLimit limit(64);  // the header fits, the payload does not
    // The oversized write fails with a file-size error, and the cache must absorb it rather than
    // throw.
    EXPECT_NO_THROW(cache->setData(std::string(4096, 'x'), "key"));
  }
  // The old entry still reads, so the failed write never replaced the entry file.
  EXPECT_EQ(cache->dataForKey("key"), "old");
  EXPECT_EQ(fileNames(directory_), std::set<std::string>{hexMD5("key")});  // no temporary file left
  // The failure leaves exactly one log entry.
  EXPECT_EQ(logEntries().size(), 1u);
}

TEST_F(DiskCacheTest, UnusableDirectoryReadsAsEmptyWithoutThrowing) {
  writeFile(home() + "/plain-file", "");
  // A regular file where a directory must be makes every path beneath it unusable.
  directory_ = home() + "/plain-file/cache";
  std::unique_ptr<DiskCache> cache;
  ASSERT_NO_THROW(cache = openCache());
  EXPECT_NO_THROW(cache->setData("bytes", "key"));
  EXPECT_FALSE(cache->hasCacheForKey("key"));
  EXPECT_EQ(cache->dataForKey("key"), std::nullopt);
  EXPECT_NO_THROW(cache->removeExpiredEntries());
  EXPECT_NO_THROW(cache->reset());
  // All these failing calls together leave a single log entry.
  EXPECT_EQ(logEntries().size(), 1u);
}

class SharedDiskCacheTest : public PlatformTest {};

TEST_F(SharedDiskCacheTest, LivesInTheHomeCachesOnTheProcessClock) {
  DiskCache& cache = DiskCache::sharedCache();
  cache.setData("bytes", "key");
  // The shared cache keeps its files under Library/Caches/DiskCache in the home directory.
  EXPECT_TRUE(fs::exists(home() + "/Library/Caches/DiskCache/" + hexMD5("key")));
  // Advancing the main run loop moves the shared cache's clock; one second short of the default
  // lifetime the entry still reads.
  RunLoop::main().advance(DiskCache::defaultLifetime - 1);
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
  // reset switches to the new home directory and starts empty there.
  cache.reset();
  EXPECT_FALSE(cache.hasCacheForKey("key"));
  cache.setData("second home", "key");
  // ends_with is used because the entry file starts with a header before the payload.
  EXPECT_TRUE(readFile(otherHome + "/Library/Caches/DiskCache/" + hexMD5("key")).ends_with("second home"));
  cache.reset();
  // A second reset empties the new directory too.
  EXPECT_EQ(cache.dataForKey("key"), std::nullopt);
}

}  // namespace
