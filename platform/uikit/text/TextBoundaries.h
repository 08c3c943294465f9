#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

// Where a caret may stand in a UTF-8 text, by ICU's break iterators: between
// grapheme clusters (an emoji with its modifier, a letter with its combining
// marks are one), and the words a double tap selects. Offsets are bytes.
// The text must outlive the boundaries and stay unchanged.
class TextBoundaries {
 public:
  explicit TextBoundaries(const std::string& text);
  ~TextBoundaries();
  TextBoundaries(const TextBoundaries&) = delete;
  TextBoundaries& operator=(const TextBoundaries&) = delete;

  // The cluster boundary before / after `offset` (0 and the size at the ends).
  std::size_t previous(std::size_t offset) const;
  std::size_t next(std::size_t offset) const;
  // The cluster boundary nearest to `offset`, the earlier one on a tie.
  std::size_t nearest(std::size_t offset) const;
  // The word (or the run of spaces or the mark) around `offset`, as
  // [start, end); at the end of the text, the last one.
  std::pair<std::size_t, std::size_t> wordAround(std::size_t offset) const;

 private:
  const std::string& text_;
  std::unique_ptr<icu::BreakIterator> clusters_;
  std::unique_ptr<icu::BreakIterator> words_;
  struct UTextHolder;
  std::unique_ptr<UTextHolder> clusterText_, wordText_;
};
