/*
 * Checks that AnalyticsClient keeps an in-memory list of its calls and also appends one
 * timestamped line per call to a log file under the home directory. It also checks that the log
 * moves aside to a ".1" file once the next line would make it larger than kMaximumLogSize. When
 * the log path cannot be written, the failure must be reported through the log entries while the
 * call is still recorded. resetProcessState clears the in-memory list but leaves the file, so
 * later calls keep appending to it.
 */
#include "platform/services/AnalyticsClient.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/NSData.h"
#include "platform/foundation/ProcessState.h"
#include "tests/support/PlatformTest.h"

namespace {

using Kind = AnalyticsClient::Kind;

// Reads a text file as its lines without their newlines; a missing or unreadable file yields an
// empty vector, because the stream fails on the first getline.
std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> result;
  std::ifstream stream(path);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

class AnalyticsClientTest : public PlatformTest {};

TEST_F(AnalyticsClientTest, RecordsEveryCallInOrderAndAppendsItToTheLog) {
  AnalyticsClient::startWithAppkey("key");
  AnalyticsClient::beginLogPageView("资源页");
  AnalyticsClient::event("02-03");
  AnalyticsClient::endLogPageView("资源页");
  // The newline inside this text shows up as a space in the logged line, so one call stays one
  // line of the log.
  AnalyticsClient::event("line\nbreak");

  const std::vector<AnalyticsClient::Call> expected = {
      {Kind::Start, "key"},      {Kind::BeginPage, "资源页"},  {Kind::Event, "02-03"},
      {Kind::EndPage, "资源页"}, {Kind::Event, "line\nbreak"},
  };
  EXPECT_EQ(AnalyticsClient::calls(), expected);

  EXPECT_EQ(AnalyticsClient::logFilePath(), home() + "/Library/Logs/analytics.log");
  // Every log line starts with the clock reading and a space; under the test clock that reading is
  // this fixed value.
  const std::string time = "1765000000.000 ";
  const std::vector<std::string> logged = {
      time + "start key",       time + "begin-page 资源页", time + "event 02-03",
      time + "end-page 资源页", time + "event line break",
  };
  EXPECT_EQ(lines(AnalyticsClient::logFilePath()), logged);

  // The reset forgets the record, not the log.
  resetProcessState();
  EXPECT_TRUE(AnalyticsClient::calls().empty());
  AnalyticsClient::event("01-01");
  // One more line than before shows the file was appended to, not recreated, after the reset.
  EXPECT_EQ(lines(AnalyticsClient::logFilePath()).size(), logged.size() + 1);
}

TEST_F(AnalyticsClientTest, AFullLogMovesAsideAndANewOneStarts) {
  std::string page(1000, 'p');
  // Each page line is the prefix, the kind and a space, the page text and a newline: 27 bytes plus
  // 1000, so 1027 bytes per line.
  std::size_t lineSize = std::string("1765000000.000 begin-page \n").size() + page.size();
  std::size_t fitting = AnalyticsClient::kMaximumLogSize / lineSize;
  for (std::size_t i = 0; i < fitting; ++i) AnalyticsClient::beginLogPageView(page);
  EXPECT_FALSE(std::filesystem::exists(AnalyticsClient::logFilePath() + ".1"));

  // The test expects this short line to still fit in the space the whole page lines leave below
  // kMaximumLogSize.
  AnalyticsClient::event("01-01");
  AnalyticsClient::beginLogPageView(page);  // this one no longer fits
  // The moved file holds every page line that fit plus the event, and the new log starts with only
  // the page line that did not fit.
  EXPECT_EQ(lines(AnalyticsClient::logFilePath() + ".1").size(), fitting + 1);
  EXPECT_EQ(lines(AnalyticsClient::logFilePath()).size(), 1u);
  EXPECT_LE(std::filesystem::file_size(AnalyticsClient::logFilePath() + ".1"), AnalyticsClient::kMaximumLogSize);
}

TEST_F(AnalyticsClientTest, ALogThatCannotBeWrittenIsReportedAndTheRecordStillHoldsTheCall) {
  // A directory at the log path makes opening it as a file fail.
  std::filesystem::create_directories(AnalyticsClient::logFilePath());  // a directory in its place
  AnalyticsClient::event("01-01");
  EXPECT_EQ(AnalyticsClient::calls().size(), 1u);
  ASSERT_FALSE(logEntries().empty());
  // The report names the class, which tells it apart from any other log entry.
  EXPECT_NE(logEntries().back().find("AnalyticsClient"), std::string::npos);
}

}  // namespace
