#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Base fixture: a fresh sandbox home, virtual time at a fixed date, a captured
// system log, and every process-wide object back in its first state
// (resetProcessState()) before and after each test.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the main run loop until `done` holds, waiting up to `timeout` real
  // seconds for replies from other threads.
  bool runUntil(const std::function<bool()>& done, double timeout = 10);

  const std::string& home() const { return home_; }
  std::vector<std::string> logEntries() const;

  static constexpr double kStartTime = 1'765'000'000;  // 2025-12-06, virtual

 private:
  std::string home_;
};
