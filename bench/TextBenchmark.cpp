// The text clean-up of search hits on hostile sizes: bold-tag removal and
// character-reference decoding of texts made only of tags or references, from
// 4 KB to 4 MB, beside a plain copy of the same text as the floor. Linear work
// shows as a flat bytes-per-second figure and an O(N) fit.

#include <benchmark/benchmark.h>

#include <string>

#include "core/VXString.h"

namespace {

std::string repeated(const std::string& unit, std::size_t size) {
  std::string text;
  text.reserve(size + unit.size());
  while (text.size() < size) text += unit;
  text.resize(size);
  return text;
}

template <typename Work>
void measure(benchmark::State& state, const std::string& unit, Work work) {
  std::string text = repeated(unit, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(work(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_CopyFloor(benchmark::State& state) {
  measure(state, "<b>", [](const std::string& text) { return std::string(text); });
}

void BM_RemoveOpeningTags(benchmark::State& state) { measure(state, "<b>", VXString::stringWithoutBoldTags); }

void BM_RemoveClosingTags(benchmark::State& state) { measure(state, "</b>", VXString::stringWithoutBoldTags); }

void BM_DecodeReferences(benchmark::State& state) {
  measure(state, "&amp;&#39;&#x4E2D;", VXString::stringByDecodingCharacterReferences);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20)->Complexity(benchmark::oN);
}

}  // namespace

BENCHMARK(BM_CopyFloor)->Apply(sizes);
BENCHMARK(BM_RemoveOpeningTags)->Apply(sizes);
BENCHMARK(BM_RemoveClosingTags)->Apply(sizes);
BENCHMARK(BM_DecodeReferences)->Apply(sizes);

BENCHMARK_MAIN();
