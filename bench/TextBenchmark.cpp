// The text clean-up of search hits on hostile sizes: bold-tag removal and
// character-reference decoding of texts made only of tags or references, from
// 4 KB to 4 MB, beside a plain copy of the same text as the floor. Linear work
// shows as a flat bytes-per-second figure and an O(N) fit.
//
// A web page's text (HTMLPageText) from a page that is one element with many
// attributes, beside the floor of the same attributes spread eight to an
// element: the parser's duplicate check is quadratic in one element's
// attributes, so the first must not grow faster than the second. (Names
// repeat from element to element in the floor: libxml2's name dictionary
// slows down with hundreds of thousands of distinct names, which the parse
// deadline bounds.)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/VXString.h"
#include "platform/network/HTMLPageText.h"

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

// Attributes " a<n>=1" with names unique within an element, in elements of
// `perElement` attributes each, to `size` bytes.
std::string attributePage(std::size_t size, std::size_t perElement) {
  std::string page = "<p>before</p>";
  for (std::size_t i = 0; page.size() < size; ++i) {
    if (i % perElement == 0) page += (i == 0 ? "<i" : "></i><i");
    page += " a" + std::to_string(i % perElement) + "=1";
  }
  return page + "></i><p>after</p>";
}

void pageText(benchmark::State& state, std::size_t perElement) {
  std::string page = attributePage(static_cast<std::size_t>(state.range(0)), perElement);
  for (auto _ : state) benchmark::DoNotOptimize(HTMLPageText::fromHTML(page));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_PageTextAttributesSpreadFloor(benchmark::State& state) { pageText(state, 8); }

void BM_PageTextOneElementManyAttributes(benchmark::State& state) { pageText(state, SIZE_MAX); }

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20)->Complexity(benchmark::oN);
}

}  // namespace

BENCHMARK(BM_CopyFloor)->Apply(sizes);
BENCHMARK(BM_RemoveOpeningTags)->Apply(sizes);
BENCHMARK(BM_RemoveClosingTags)->Apply(sizes);
BENCHMARK(BM_DecodeReferences)->Apply(sizes);
BENCHMARK(BM_PageTextAttributesSpreadFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageTextOneElementManyAttributes)->Apply(sizes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
