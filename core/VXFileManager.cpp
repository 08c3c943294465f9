#include "core/VXFileManager.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString.h"

namespace VXFileManager {

namespace {

std::string pathIn(NSSearchPathDirectory directory, const std::string& fileName) {
  std::string base = NSSearchPathForDirectoriesInDomains(directory, NSUserDomainMask, true)[0];
  return NSString::stringByAppendingPathComponent(base, fileName);
}

bool exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::optional<std::string> contentsOf(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  if (stream.bad()) return std::nullopt;
  return std::move(bytes).str();
}

bool writeReplacing(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".partial";
  {
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    if (!stream || !stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !stream.flush()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace

std::string getFilePath(const std::string& fileName) { return pathIn(NSDocumentDirectory, fileName); }

std::string getTempFilePath(const std::string& fileName) { return pathIn(NSCachesDirectory, fileName); }

bool isFileExists(const std::string& fileName) { return exists(getFilePath(fileName)); }

bool isTempFileExists(const std::string& fileName) { return exists(getTempFilePath(fileName)); }

bool copyFileFromFilePath(const std::string& sourcePath, const std::string& destinationPath) {
  std::optional<std::string> bytes = contentsOf(sourcePath);
  return bytes && writeReplacing(destinationPath, *bytes);
}

}  // namespace VXFileManager
