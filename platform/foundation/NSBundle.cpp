#include "platform/foundation/NSBundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/StringsTableParser.h"

namespace {

std::string defaultResourcePath() {
  const char* bundle = std::getenv("VEXLO_BUNDLE");
  return bundle && *bundle ? bundle : VEXLO_RESOURCES_DIR;
}

enum class ReadOutcome { Read, Missing, Failed };

struct FileRead {
  ReadOutcome outcome;
  std::string bytes;  // Read: the whole file; Failed: what went wrong
};

// A regular file of at most `limit` bytes, checked before anything is
// allocated; a file that grows while it is read fails.
FileRead readBoundedFile(const std::string& path, std::size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed, std::strerror(errno)};
  FileRead result{ReadOutcome::Failed, "not a regular file"};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<std::size_t>(info.st_size) > limit) {
      result.bytes = "larger than " + std::to_string(limit) + " bytes";
    } else {
      auto size = static_cast<std::size_t>(info.st_size);
      std::string bytes(size + 1, '\0');  // one byte more shows a file that grew
      std::size_t total = 0;
      ssize_t got = 0;
      while (total < bytes.size()) {
        got = ::read(fd, bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
      }
      if (got < 0) {
        result.bytes = std::strerror(errno);
      } else if (total > size) {
        result.bytes = "it grew while it was read";
      } else {
        bytes.resize(total);
        result = {ReadOutcome::Read, std::move(bytes)};
      }
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

NSBundle& NSBundle::mainBundle() {
  static NSBundle bundle;
  [[maybe_unused]] static const bool resets =
      ProcessState::addResetHook(ResetStage::Shared, [] { bundle.setResourcePathForTesting(""); });
  return bundle;
}

NSBundle::NSBundle() : resourcePath_(defaultResourcePath()) {}

void NSBundle::setResourcePathForTesting(const std::string& path) {
  resourcePath_ = path.empty() ? defaultResourcePath() : path;
  std::lock_guard lock(tablesMutex_);
  stringsTables_.clear();
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name, const std::string& type) const {
  std::string file = type.empty() ? name : name + "." + type;
  std::string path = NSString::stringByAppendingPathComponent(resourcePath_, file);
  std::error_code error;
  if (name.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path;
}

std::string NSBundle::localizedStringForKey(const std::string& key, const std::optional<std::string>& value,
                                            const std::optional<std::string>& table) const {
  std::lock_guard lock(tablesMutex_);
  const StringsTable& entries = stringsTable(table && !table->empty() ? *table : "Localizable");
  if (auto found = entries.find(key); found != entries.end()) return found->second;
  return value && !value->empty() ? *value : key;
}

const NSBundle::StringsTable& NSBundle::stringsTable(const std::string& name) const {
  auto found = stringsTables_.find(name);
  if (found == stringsTables_.end()) found = stringsTables_.emplace(name, loadStringsTable(name)).first;
  return found->second;
}

NSBundle::StringsTable NSBundle::loadStringsTable(const std::string& name) const {
  std::string file = name + ".strings";
  if (name.find('/') != std::string::npos || name == "." || name == "..") {
    NSLog("NSBundle: no strings table can be named \"" + name + "\"");
    return {};
  }
  FileRead read =
      readBoundedFile(NSString::stringByAppendingPathComponent(resourcePath_, file), maximumStringsTableSize);
  if (read.outcome == ReadOutcome::Missing) return {};
  if (read.outcome == ReadOutcome::Failed) {
    NSLog("NSBundle: strings table " + file + " cannot be read: " + read.bytes);
    return {};
  }
  StringsTableParser::Result parsed = StringsTableParser::parse(read.bytes);
  if (parsed.error) NSLog("NSBundle: strings table " + file + " is malformed, " + *parsed.error);
  return std::move(parsed.entries);
}
