/*
 * Finds caret and word boundaries in a UTF-8 string with two ICU break iterators. Each iterator
 * reads its own UText opened over the string's bytes, so every offset in and out is a byte offset.
 * previous, next and nearest use the grapheme cluster iterator, and wordAround uses the word
 * iterator. When ICU fails to build an iterator, the code falls back to stepping over UTF-8
 * continuation bytes, which finds code point boundaries.
 */
#include "platform/uikit/text/TextBoundaries.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>

// An iterator keeps reading its UText, so each keeps one open for its life.
struct TextBoundaries::UTextHolder {
  // Opened by makeIterator and closed on destruction; it stays open even when the iterator could
  // not be made.
  UText* text = nullptr;
  ~UTextHolder() {
    if (text) utext_close(text);
  }
};

namespace {

// An iterator over `text`, or nullptr when ICU cannot make one (every
// position then counts as a code point boundary).
std::unique_ptr<icu::BreakIterator> makeIterator(bool words, const std::string& text, UText*& utext) {
  UErrorCode status = U_ZERO_ERROR;
  // The UText points into the string's bytes without copying them, so the string must stay alive
  // and unchanged.
  utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  std::unique_ptr<icu::BreakIterator> iterator(
      words ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
            : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Errors from opening the UText are still in status here, so a failure at any step yields
  // nullptr.
  if (U_FAILURE(status) || !iterator) return nullptr;
  iterator->setText(utext, status);
  return U_SUCCESS(status) ? std::move(iterator) : nullptr;
}

// UTF-8 continuation bytes have the bit pattern 10xxxxxx; a code point never starts on one.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TextBoundaries::TextBoundaries(const std::string& text)
    : text_(text), clusterText_(std::make_unique<UTextHolder>()), wordText_(std::make_unique<UTextHolder>()) {
  clusters_ = makeIterator(false, text_, clusterText_->text);
  words_ = makeIterator(true, text_, wordText_->text);
}

TextBoundaries::~TextBoundaries() = default;

std::size_t TextBoundaries::previous(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  if (offset == 0) return 0;
  if (!clusters_) {
    // Steps back at least one byte, then past continuation bytes to the lead byte of the code
    // point before the offset.
    do --offset;
    while (offset > 0 && isContinuation(text_[offset]));
    return offset;
  }
  // preceding returns the last boundary strictly before the offset.
  int32_t found = clusters_->preceding(static_cast<int32_t>(offset));
  return found == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(found);
}

std::size_t TextBoundaries::next(std::size_t offset) const {
  if (offset >= text_.size()) return text_.size();
  if (!clusters_) {
    do ++offset;
    while (offset < text_.size() && isContinuation(text_[offset]));
    return offset;
  }
  int32_t found = clusters_->following(static_cast<int32_t>(offset));
  // following returns the first boundary strictly after the offset; DONE past the end maps to the
  // size.
  return found == icu::BreakIterator::DONE ? text_.size() : static_cast<std::size_t>(found);
}

std::size_t TextBoundaries::nearest(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  // Starting one byte back, next returns the offset itself when it is already a boundary. For
  // example, in "aé" (sizes 1 and 2 bytes, size 3), nearest(2) gets after = 3, so the offset is
  // not a boundary.
  std::size_t after = next(offset == 0 ? 0 : offset - 1);
  if (after == offset) return offset;
  std::size_t before = previous(offset);
  // Continuing the example, before = 1, and the distances 1 and 1 tie, so 1 (the earlier one) is
  // returned.
  return offset - before <= after - offset ? before : after;
}

std::pair<std::size_t, std::size_t> TextBoundaries::wordAround(std::size_t offset) const {
  if (text_.empty()) return {0, 0};
  // Clamping to the last byte makes an offset at or past the end select the final word.
  offset = std::min(offset, text_.size() - 1);
  // Without a word iterator, returns the cluster holding the offset.
  if (!words_) return {previous(offset + 1), next(offset)};
  int32_t end = words_->following(static_cast<int32_t>(offset));
  // following then preceding brackets the segment containing the offset. In "hi there", offset 1
  // gives end 2 and start 0, and offset 2 (the space) gives [2, 3).
  int32_t start = words_->preceding(end == icu::BreakIterator::DONE ? static_cast<int32_t>(text_.size()) : end);
  if (end == icu::BreakIterator::DONE) end = static_cast<int32_t>(text_.size());
  if (start == icu::BreakIterator::DONE) start = 0;
  return {static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
}
