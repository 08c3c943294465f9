#pragma once

#include <string>

// File paths in the application's sandbox and a whole-file copy.
namespace VXFileManager {

// The name inside the user's Documents directory.
std::string getFilePath(const std::string& fileName);
// The name inside the user's Caches directory.
std::string getTempFilePath(const std::string& fileName);

bool isFileExists(const std::string& fileName);
bool isTempFileExists(const std::string& fileName);

// Replaces the destination with the bytes of the source. A source that cannot
// be read leaves the destination alone, as does a failed write (the bytes go
// to a temporary file that is renamed into place). Returns whether it copied.
bool copyFileFromFilePath(const std::string& sourcePath, const std::string& destinationPath);

}  // namespace VXFileManager
