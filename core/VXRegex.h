#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSRange.h"

// Every match of a regular expression in a text, with the texts of its groups.
// Patterns use the platform's syntax (ICU); ranges are in UTF-16 units.
class VXRegex : public NSObject {
 public:
  // A match as the platform reports it: the range of the whole match, then of
  // each capture group, {NSNotFound, 0} for a group that took no part.
  struct TextCheckingResult {
    std::vector<NSRange> ranges;

    NSRange range() const { return ranges.front(); }
    std::size_t numberOfRanges() const { return ranges.size(); }
    NSRange rangeAtIndex(std::size_t index) const { return ranges.at(index); }
  };

  // One entry of the result list.
  struct Match {
    std::string resultString;  // the text of the whole match
    TextCheckingResult match;
    // The text of each range of the match in order; nothing for a group that
    // took no part.
    std::vector<std::optional<std::string>> allResultsString;
  };

  // Every match of `regex` (no options) in `text`, in order: an empty list
  // when there is none, nothing when the pattern does not compile.
  static std::optional<std::vector<Match>> pregmatchAllWithString(const std::string& text, const std::string& regex);

  NS_DECLARE_CLASS(VXRegex)
};
