#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Caps on the texts a reply's records keep, so that layout, drawing and
// storage of a record stay small whatever the endpoint sends.
namespace VXReplyText {

inline constexpr std::size_t kMaximumNameSize = 1024;  // titles and names, in UTF-8 bytes
inline constexpr std::size_t kMaximumDescriptionSize = std::size_t{8} * 1024;
inline constexpr std::size_t kMaximumURLSize = std::size_t{8} * 1024;

// The text when it fits into `limit` bytes; else its longest prefix of whole
// grapheme clusters (whole characters when a single cluster is too long) that
// fits with "…" after it, ending in "…". The text must be UTF-8.
std::string cappedText(std::string text, std::size_t limit);
std::optional<std::string> cappedText(std::optional<std::string> text, std::size_t limit);

// The address when it fits into maximumURLSize bytes, else nothing: a cut
// address would lead somewhere else.
std::optional<std::string> boundedURL(std::optional<std::string> url);

}  // namespace VXReplyText
