/*
 * Whole-file reads and writes over POSIX descriptors and standard streams. readFileWithLimit
 * checks type and size with fstat on the open descriptor before reading, and tells missing, failed
 * and read outcomes apart. writeToFileAtomically writes through writeFully into a mkostemp file
 * beside the target and renames it into place.
 */
#include "platform/foundation/NSData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace NSData {

BoundedRead readFileWithLimit(const std::string& path, std::size_t limit) {
  // O_NONBLOCK keeps the open from hanging on a FIFO or device before fstat can reject it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed, std::strerror(errno)};
  BoundedRead result{ReadOutcome::Failed, "not a regular file"};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<std::size_t>(info.st_size) > limit) {
      result.bytes = "larger than " + std::to_string(limit) + " bytes";
    } else {
      auto size = static_cast<std::size_t>(info.st_size);
      // Reading 101 bytes from a file that fstat saw as 100 shows it grew.
      std::string bytes(size + 1, '\0');  // one byte more shows a file that grew
      std::size_t total = 0;
      ssize_t got = 0;
      while (total < bytes.size()) {
        got = ::read(fd, bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR) continue;
        // 0 is end of file; any other failure stops the loop with errno kept for the message.
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
      }
      // A negative count at the end means the loop stopped on an error; end of file leaves 0 and a
      // full buffer a positive count.
      if (got < 0) {
        result.bytes = std::strerror(errno);
      } else if (total > size) {
        result.bytes = "it grew while it was read";
      } else {
        // A file that shrank is accepted, trimmed to the bytes read.
        bytes.resize(total);
        result = {ReadOutcome::Read, std::move(bytes)};
      }
    }
  }
  ::close(fd);
  return result;
}

bool writeFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A zero-byte write would loop forever, so it is reported as EIO.
      if (count == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

std::optional<std::string> dataWithContentsOfFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  if (stream.bad()) return std::nullopt;
  return std::move(bytes).str();
}

std::error_code writeToFileAtomically(std::string_view bytes, const std::string& path) {
  std::filesystem::path target(path);
  // The temporary sits in the target's directory, so rename stays on one file system and replaces
  // the target in one step.
  std::string temporary = (target.parent_path() / (std::string(kTemporaryFilePrefix) + "XXXXXX")).string();
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return {errno, std::generic_category()};
  int error = 0;
  if (!writeFully(fd, bytes)) error = errno;
  // close can report a delayed write error; an earlier error is kept over it.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  // Every failure after mkostemp removes the temporary and leaves the target untouched.
  if (error != 0) ::unlink(temporary.c_str());
  // An error of 0 gives an error_code that tests false, meaning success.
  return {error, std::generic_category()};
}

}  // namespace NSData
