#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Whole-file reads and writes, as the platform's data class offers them.
namespace NSData {

// The file's bytes, or nothing when it cannot be read (missing, a directory, ...).
std::optional<std::string> dataWithContentsOfFile(const std::string& path);

enum class ReadOutcome { Read, Missing, Failed };

struct BoundedRead {
  ReadOutcome outcome;
  std::string bytes;  // Read: the whole file; Failed: what went wrong
};

// A regular file of at most `limit` bytes, checked with fstat before anything
// is allocated; a file that grows while it is read fails. For files that
// anyone could have planted or damaged.
BoundedRead readFileWithLimit(const std::string& path, std::size_t limit);

// Temporary files of atomic writes start with this, beside their target.
inline constexpr std::string_view kTemporaryFilePrefix = ".tmp-";

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, so a reader sees the old bytes or the new, never part of them. On
// failure the temporary file is gone and `path` is as it was.
std::error_code writeToFileAtomically(std::string_view bytes, const std::string& path);

// Writes all of `bytes` to the open file, through short writes and interrupts;
// false with errno set when it cannot.
bool writeFully(int fd, std::string_view bytes);

}  // namespace NSData
