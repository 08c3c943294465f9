/*
 * Finds every match of a pattern with ICU's C regex API. The pattern and subject are converted
 * from UTF-8 to UTF-16, the pattern is compiled once, and each findNext hit becomes a Match
 * holding the ranges and UTF-8 texts of group 0 and every capture group. A unique_ptr deleter
 * closes the compiled pattern on every return path.
 */
#include "core/VXRegex.h"

#include "platform/foundation/NSClassRegistry.h"

#include <unicode/unistr.h>
#include <unicode/uregex.h>

#include <memory>

NS_DEFINE_CLASS(VXRegex, NSObject);

namespace {

// Lets unique_ptr call uregex_close when the compiled expression leaves scope.
struct RegexCloser {
  void operator()(URegularExpression* regex) const { uregex_close(regex); }
};
using Regex = std::unique_ptr<URegularExpression, RegexCloser>;

icu::UnicodeString utf16(const std::string& text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

Regex compile(const std::string& pattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString source = utf16(pattern);
  Regex regex(uregex_open(source.getBuffer(), source.length(), 0, nullptr, &status));
  // Returning nullptr destroys `regex`, which closes any object that open returned along with the
  // error.
  if (U_FAILURE(status)) return nullptr;
  return regex;
}

VXRegex::Match currentMatch(URegularExpression* regex, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t groups = uregex_groupCount(regex, &status);
  VXRegex::Match match;
  // Group 0 is the whole match, so the loop runs groups + 1 times: a pattern with two groups gives
  // three ranges.
  for (int32_t group = 0; group <= groups; ++group) {
    int32_t start = uregex_start(regex, group, &status);
    int32_t end = uregex_end(regex, group, &status);
    // Start is -1 for a group that took no part. Status is shared by every call in the loop, so
    // after one failure every later group is also reported as absent.
    if (U_FAILURE(status) || start < 0) {
      match.match.ranges.push_back({NSNotFound, 0});
      match.allResultsString.push_back(std::nullopt);
      continue;
    }
    match.match.ranges.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
    std::string piece;
    // The substring aliases the subject's buffer and is converted straight into the UTF-8 piece.
    text.tempSubStringBetween(start, end).toUTF8String(piece);
    match.allResultsString.push_back(std::move(piece));
  }
  // Group 0 takes part in every found match, so "" appears here only when its lookup failed.
  match.resultString = match.allResultsString.front().value_or("");
  return match;
}

}  // namespace

std::optional<std::vector<VXRegex::Match>> VXRegex::pregmatchAllWithString(const std::string& text,
                                                                           const std::string& regex) {
  Regex compiled = compile(regex);
  if (!compiled) return std::nullopt;
  icu::UnicodeString subject = utf16(text);
  UErrorCode status = U_ZERO_ERROR;
  // ICU keeps a pointer to the subject's buffer rather than a copy, so `subject` must stay alive
  // while matches are read.
  uregex_setText(compiled.get(), subject.getBuffer(), subject.length(), &status);
  std::vector<Match> matches;
  // A failing setText or findNext ends the loop and returns the matches found so far, not nothing.
  while (U_SUCCESS(status) && uregex_findNext(compiled.get(), &status)) {
    matches.push_back(currentMatch(compiled.get(), subject));
  }
  return matches;
}
