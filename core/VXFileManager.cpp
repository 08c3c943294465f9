/*
 * Builds paths under the user's Documents and Caches directories, tests whether they exist, and
 * copies a whole file by reading its bytes and writing them atomically to the destination.
 */
#include "core/VXFileManager.h"

#include <filesystem>
#include <optional>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString.h"

namespace VXFileManager {

namespace {

std::string pathIn(NSSearchPathDirectory directory, const std::string& fileName) {
  // Takes the first directory the search returns for the user domain.
  std::string base = NSSearchPathForDirectoriesInDomains(directory, NSSearchPathDomainMask::User, true)[0];
  return NSString::stringByAppendingPathComponent(base, fileName);
}

bool exists(const std::string& path) {
  // An error such as denied permission reads as not existing rather than throwing.
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace

std::string getFilePath(const std::string& fileName) { return pathIn(NSSearchPathDirectory::Document, fileName); }

std::string getTempFilePath(const std::string& fileName) { return pathIn(NSSearchPathDirectory::Caches, fileName); }

bool isFileExists(const std::string& fileName) { return exists(getFilePath(fileName)); }

bool isTempFileExists(const std::string& fileName) { return exists(getTempFilePath(fileName)); }

bool copyFileFromFilePath(const std::string& sourcePath, const std::string& destinationPath) {
  // An unreadable source returns before any write, so the destination is left untouched.
  std::optional<std::string> bytes = NSData::dataWithContentsOfFile(sourcePath);
  return bytes && !NSData::writeToFileAtomically(*bytes, destinationPath);
}

}  // namespace VXFileManager
