#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The console table, plus each benchmark's real time per iteration, so a
// program can print its figures as ratios to a floor measured in the same run.
// With repetitions the figure is the median of the repetitions (the "median"
// aggregate); a single run gives its own mean. Runs that reported an error
// record nothing.
class FloorRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // Seconds per iteration of the benchmark function `name`, if it ran: the
  // median over repetitions when there were any.
  std::optional<double> seconds(const std::string& name) const;

  // "what  <ms>  <ratio> x <floor> (<floor ms>)", when both ran.
  void printRatio(const char* what, const std::string& measured, const std::string& floor) const;

 private:
  std::map<std::string, double> means_;
  std::map<std::string, double> medians_;
};
