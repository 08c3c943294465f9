#include "bench/FloorRatioReporter.h"

#include <cstdio>

void FloorRatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
      seconds_[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
  }
  ConsoleReporter::ReportRuns(runs);
}

std::optional<double> FloorRatioReporter::seconds(const std::string& name) const {
  auto found = seconds_.find(name);
  if (found == seconds_.end()) return std::nullopt;
  return found->second;
}

void FloorRatioReporter::printRatio(const char* what, const std::string& measured, const std::string& floor) const {
  auto value = seconds(measured), base = seconds(floor);
  if (!value || !base || *base <= 0) return;
  std::printf("%-52s %8.3f ms  %5.2f x %s (%.3f ms)\n", what, *value * 1e3, *value / *base, floor.c_str(), *base * 1e3);
}
