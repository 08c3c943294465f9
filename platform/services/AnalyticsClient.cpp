/*
 * Keeps each analytics call in a bounded in-memory record, cleared at the Shared reset stage, and
 * appends one text line per call to a log file under the home directory. Every public call goes
 * through record(), which stores the call and then builds a line from the time to three decimals,
 * the kind's name and the text flattened to one line. It passes that line to appendToLog, whose
 * failures go to NSLog and never back to the caller.
 */
#include "platform/services/AnalyticsClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/CallRecord.h"

namespace {

CallRecord<AnalyticsClient::Call>& recorded() {
  static CallRecord<AnalyticsClient::Call> calls;
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Shared, [] { calls.clear(); });
  return calls;
}

const char* kindName(AnalyticsClient::Kind kind) {
  switch (kind) {
    case AnalyticsClient::Kind::Start:
      return "start";
    case AnalyticsClient::Kind::BeginPage:
      return "begin-page";
    case AnalyticsClient::Kind::EndPage:
      return "end-page";
    case AnalyticsClient::Kind::Event:
      return "event";
  }
  return "?";
}

// One line whatever the text holds: ASCII controls and DEL become spaces.
std::string oneLine(std::string text) {
  for (char& c : text) {
    // The byte is read as unsigned, so UTF-8 bytes from 0x80 up are kept as they are, while a tab
    // or newline becomes a space.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return text;
}

}  // namespace

void AnalyticsClient::startWithAppkey(const std::string& appKey) { record(Kind::Start, appKey); }
void AnalyticsClient::beginLogPageView(const std::string& pageName) { record(Kind::BeginPage, pageName); }
void AnalyticsClient::endLogPageView(const std::string& pageName) { record(Kind::EndPage, pageName); }
void AnalyticsClient::event(const std::string& eventId) { record(Kind::Event, eventId); }

const std::vector<AnalyticsClient::Call>& AnalyticsClient::calls() { return recorded().entries(); }

std::string AnalyticsClient::logFilePath() {
  return NSString::stringByAppendingPathComponent(NSHomeDirectory(), "Library/Logs/analytics.log");
}

void AnalyticsClient::record(Kind kind, const std::string& text) {
  recorded().add({kind, text});
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", Clock::shared().now());
  appendToLog(std::string(time) + " " + kindName(kind) + " " + oneLine(text) + "\n");
}

void AnalyticsClient::appendToLog(const std::string& line) {
  std::string path = logFilePath();
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  struct stat info {};
  // lstat does not follow a symlink, so only a regular file rotates. At 262140 bytes, a 10-byte
  // line gives 262150, which is over 262144, so the file becomes analytics.log.1 and replaces the
  // old one.
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::size_t>(info.st_size) + line.size() > kMaximumLogSize) {
    std::filesystem::rename(path, path + ".1", error);
  }
  // O_NOFOLLOW refuses a symlink at the path, and O_NONBLOCK keeps the open from waiting on a FIFO
  // that has no reader.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    NSLog("AnalyticsClient: " + path + " cannot be opened: " + std::strerror(errno));
    return;
  }
  struct stat opened {};
  // Checked again on the open descriptor, since the path may have changed after lstat.
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !NSData::writeFully(fd, line))
    NSLog("AnalyticsClient: " + path + " cannot be written");
  ::close(fd);
}
