// The reply cache at 10, 1,000 and 10,000 entries: a store under a new key
// (as every search page makes), a lookup that hits, and a sweep that finds
// nothing to remove. Each stands beside a floor measured in the same run: the
// bare file operation it cannot do without (write a new file, read a file,
// list the directory), and the sweep beside one that reads every entry.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/network/DiskCache.h"

namespace {

// A payload the size of a small search reply; 10,000 of them stay under the cache's size cap.
const std::string kPayload(std::size_t{4} * 1024, 'r');

// A scratch directory holding a cache of `entries` live entries; removed with the object.
class FilledCache {
 public:
  explicit FilledCache(std::int64_t entries) {
    char pattern[] = "/tmp/vexlo-cache-bench-XXXXXX";
    directory_ = mkdtemp(pattern);
    NSLogSetSink([](const std::string&) {});
    open();
    for (std::int64_t i = 0; i < entries; ++i) cache_->setData(kPayload, "entry" + std::to_string(i));
    open();  // a fresh start over the filled directory, as after a relaunch
  }
  ~FilledCache() {
    cache_.reset();  // waits for a sweep under way
    std::filesystem::remove_all(directory_);
  }

  DiskCache& cache() { return *cache_; }
  const std::string& directory() const { return directory_; }

 private:
  void open() {
    cache_.reset();
    cache_ = std::make_unique<DiskCache>(directory_, [] { return kNow; });
  }

  static inline const double kNow = static_cast<double>(std::time(nullptr));
  std::string directory_;
  std::unique_ptr<DiskCache> cache_;
};

void entryArgs(benchmark::internal::Benchmark* benchmark) { benchmark->Arg(10)->Arg(1000)->Arg(10000); }

void BM_Store(benchmark::State& state) {
  FilledCache filled(state.range(0));
  long next = 0;
  for (auto _ : state) filled.cache().setData(kPayload, "new" + std::to_string(next++));
}
BENCHMARK(BM_Store)->Apply(entryArgs)->Unit(benchmark::kMicrosecond);

// Floor: a new file of the entry's size written and closed in the same directory.
void BM_FloorWriteNewFile(benchmark::State& state) {
  FilledCache filled(state.range(0));
  long next = 0;
  for (auto _ : state) {
    std::string path = filled.directory() + "/floor" + std::to_string(next++);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(::write(fd, kPayload.data(), kPayload.size()));
    ::close(fd);
  }
}
BENCHMARK(BM_FloorWriteNewFile)->Apply(entryArgs)->Unit(benchmark::kMicrosecond);

void BM_Lookup(benchmark::State& state) {
  FilledCache filled(state.range(0));
  long next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filled.cache().dataForKey("entry" + std::to_string(next++ % 10)));
}
BENCHMARK(BM_Lookup)->Apply(entryArgs)->Unit(benchmark::kMicrosecond);

// Floor: one whole-file read of an entry.
void BM_FloorReadFile(benchmark::State& state) {
  FilledCache filled(state.range(0));
  filled.cache().setData(kPayload, "read");
  std::string path;
  for (const auto& item : std::filesystem::directory_iterator(filled.directory())) path = item.path().string();
  for (auto _ : state) benchmark::DoNotOptimize(NSData::dataWithContentsOfFile(path));
}
BENCHMARK(BM_FloorReadFile)->Apply(entryArgs)->Unit(benchmark::kMicrosecond);

void BM_Sweep(benchmark::State& state) {
  FilledCache filled(state.range(0));
  for (auto _ : state) filled.cache().removeExpiredEntries();
}
BENCHMARK(BM_Sweep)->Apply(entryArgs)->Unit(benchmark::kMicrosecond);

// Floor: the directory listed, no file looked at.
void BM_FloorListDirectory(benchmark::State& state) {
  FilledCache filled(state.range(0));
  for (auto _ : state) {
    DIR* listing = ::opendir(filled.directory().c_str());
    while (const dirent* item = ::readdir(listing)) benchmark::DoNotOptimize(item);
    ::closedir(listing);
  }
}
BENCHMARK(BM_FloorListDirectory)->Apply(entryArgs)->Unit(benchmark::kMicrosecond);

// For comparison: what a sweep costs that opens every entry and reads its header.
void BM_ReadEveryHeader(benchmark::State& state) {
  FilledCache filled(state.range(0));
  char header[24];
  for (auto _ : state) {
    DIR* listing = ::opendir(filled.directory().c_str());
    while (const dirent* item = ::readdir(listing)) {
      int fd = ::openat(::dirfd(listing), item->d_name, O_RDONLY | O_CLOEXEC);
      if (fd >= 0) benchmark::DoNotOptimize(::read(fd, header, sizeof header)), ::close(fd);
    }
    ::closedir(listing);
  }
}
BENCHMARK(BM_ReadEveryHeader)->Apply(entryArgs)->Unit(benchmark::kMicrosecond);

// Opening the cache over a filled directory: the start of the application.
void BM_Start(benchmark::State& state) {
  FilledCache filled(state.range(0));
  for (auto _ : state) {
    auto cache = std::make_unique<DiskCache>(filled.directory());
    state.PauseTiming();
    cache.reset();  // waits for the start's sweep in the background
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Start)->Apply(entryArgs)->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
