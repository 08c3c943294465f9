/*
 * Keeps each benchmark function's seconds per iteration as the console reporter receives its runs,
 * medians and plain iteration means apart, so seconds and printRatio can read them after
 * RunSpecifiedBenchmarks.
 */
#include "bench/FloorRatioReporter.h"

#include <cstdio>

namespace {

double secondsPerIteration(const benchmark::BenchmarkReporter::Run& run) {
  // 0.5 s of real time over 250 iterations gives 2 ms.
  return run.real_accumulated_time / static_cast<double>(run.iterations);
}

}  // namespace

void FloorRatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.iterations <= 0 || run.error_occurred) continue;
    const std::string& name = run.run_name.function_name;
    // Keyed by function name without arguments, so a later run of the same function replaces an
    // earlier one.
    if (run.run_type == Run::RT_Iteration)
      means_[name] = secondsPerIteration(run);
    else if (run.aggregate_name == "median")
      medians_[name] = secondsPerIteration(run);
  }
  ConsoleReporter::ReportRuns(runs);
}

std::optional<double> FloorRatioReporter::seconds(const std::string& name) const {
  if (auto median = medians_.find(name); median != medians_.end()) return median->second;
  if (auto mean = means_.find(name); mean != means_.end()) return mean->second;
  return std::nullopt;
}

void FloorRatioReporter::printRatio(const char* what, const std::string& measured, const std::string& floor) const {
  auto value = seconds(measured), base = seconds(floor);
  // Nothing is printed when either figure is missing or the floor is zero, avoiding a division by
  // zero.
  if (!value || !base || *base <= 0) return;
  const char* kind = medians_.contains(measured) ? "median" : "mean";
  std::printf("%-52s %8.3f ms  %5.2f x %s (%.3f ms, %s)\n", what, *value * 1e3, *value / *base, floor.c_str(),
              *base * 1e3, kind);
}
