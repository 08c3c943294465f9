#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The console table, plus each benchmark's mean real time per iteration, so
// a program can print its figures as ratios to a floor measured in the same
// run. Runs that reported an error record nothing.
class FloorRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // Mean seconds per iteration of the benchmark function `name`, if it ran.
  std::optional<double> seconds(const std::string& name) const;

  // "what  <ms>  <ratio> x <floor> (<floor ms>)", when both ran.
  void printRatio(const char* what, const std::string& measured, const std::string& floor) const;

 private:
  std::map<std::string, double> seconds_;
};
