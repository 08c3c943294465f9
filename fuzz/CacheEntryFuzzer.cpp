// Bytes planted as a reply cache entry file, then read back through DiskCache.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/network/DiskCache.h"

namespace {

constexpr double kNow = 1.7e9;
const std::string kKey = "fuzz-key";
const std::string kMarker = "a payload only the fuzzer stores";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FuzzCheck::require(out.good(), "the planted entry is written");
}

// A cache over a fresh temporary directory, with the file that holds kKey's
// entry found by its content rather than by knowing the cache's file layout.
class PlantedEntry {
 public:
  // Sweeps run inline: a background sweep racing the harness's own non-atomic
  // write of the planted file would see it half-written and remove it.
  PlantedEntry()
      : directory_(makeDirectory()),
        cache_(
            directory_.string(), [] { return kNow; }, [](const std::function<void()>& sweep) { sweep(); }) {
    cache_.setData(kMarker, kKey);
    for (const auto& file : std::filesystem::recursive_directory_iterator(directory_)) {
      if (file.is_regular_file() && readFile(file.path()).find(kMarker) != std::string::npos) path_ = file.path();
    }
    FuzzCheck::require(!path_.empty(), "a stored entry lands in a file of the cache directory");
  }

  ~PlantedEntry() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // The cache, with a proper entry for kKey stored and then its file overwritten by `bytes`.
  DiskCache& plant(std::string_view bytes) {
    cache_.setData(kMarker, kKey);
    writeFile(path_, bytes);
    return cache_;
  }

 private:
  // Under $TMPDIR: best in memory, as renaming over a file on ext4 starts its write-back.
  static std::filesystem::path makeDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexlo-fuzz-cache-XXXXXX").string();
    FuzzCheck::require(::mkdtemp(pattern.data()) != nullptr, "a temporary directory is made");
    return pattern;
  }

  std::filesystem::path directory_;
  DiskCache cache_;
  std::filesystem::path path_;
};

PlantedEntry& planted() {
  static PlantedEntry entry;  // its directory goes at exit
  return entry;
}

template <class Read>
auto neverThrows(Read read) {
  try {
    return read();
  } catch (...) {
    FuzzCheck::require(false, "reading an entry never throws");
    throw;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  PlantedEntry& entry = planted();
  // Each read starts from the planted bytes: a read may remove a damaged entry.
  std::optional<std::string> payload = neverThrows([&] { return entry.plant(bytes).dataForKey(kKey); });
  bool present = neverThrows([&] { return entry.plant(bytes).hasCacheForKey(kKey); });
  std::optional<double> expiry = neverThrows([&] { return entry.plant(bytes).expiryForKey(kKey); });

  FuzzCheck::require(!payload || payload->size() <= bytes.size(), "an entry's data is no larger than its file");
  FuzzCheck::require(present == payload.has_value(), "hasCacheForKey agrees with dataForKey");
  FuzzCheck::require(!payload || (expiry && *expiry > kNow), "an entry that reads has an expiry still to come");
  return 0;
}
