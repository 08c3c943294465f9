#include "core/VXReplyText.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>
#include <string_view>

namespace VXReplyText {

namespace {

constexpr std::string_view kEllipsis = "…";

// Grapheme rules look at most a few characters past a boundary, so the
// iterator is given only this much beyond the cut instead of the whole text.
constexpr std::size_t kLookAhead = 64;

// The last character boundary at or before `at`.
std::size_t characterBoundary(std::string_view text, std::size_t at) {
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// The last grapheme cluster boundary at or before `at`, a character boundary
// (0 when none but the start is), or nothing when ICU cannot say.
std::optional<std::size_t> clusterBoundary(std::string_view text, std::size_t at) {
  UErrorCode status = U_ZERO_ERROR;
  std::size_t shown = std::min(text.size(), at + kLookAhead);
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(shown), &status);
  std::unique_ptr<icu::BreakIterator> clusters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  std::optional<std::size_t> boundary;
  if (U_SUCCESS(status)) {
    clusters->setText(utext, status);
    auto offset = static_cast<int32_t>(at);
    int32_t before = clusters->isBoundary(offset) ? offset : clusters->preceding(offset);
    if (U_SUCCESS(status) && before != icu::BreakIterator::DONE) boundary = static_cast<std::size_t>(before);
  }
  utext_close(utext);
  return boundary;
}

}  // namespace

std::string cappedText(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  if (limit < kEllipsis.size()) return {};
  std::size_t room = limit - kEllipsis.size();
  std::size_t character = characterBoundary(text, room);
  std::size_t cut = clusterBoundary(text, character).value_or(0);
  if (cut == 0) cut = character;
  // A new string, so the long text's buffer goes with it.
  std::string capped;
  capped.reserve(cut + kEllipsis.size());
  capped.append(text, 0, cut).append(kEllipsis);
  return capped;
}

std::optional<std::string> cappedText(std::optional<std::string> text, std::size_t limit) {
  if (!text) return text;
  return cappedText(std::move(*text), limit);
}

std::optional<std::string> boundedURL(std::optional<std::string> url) {
  if (url && url->size() > kMaximumURLSize) return std::nullopt;
  return url;
}

}  // namespace VXReplyText
