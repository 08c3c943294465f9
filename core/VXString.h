#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSRange.h"

// Helpers on strings. Lengths, positions and ranges are in UTF-16 units.
namespace VXString {

// MD5 of the UTF-8 bytes up to the first zero byte, as 32 upper-case hex digits.
std::string md5Encode(const std::string& text);

// The JSON object or array the text holds, or nothing.
std::optional<nlohmann::json> objectValue(const std::string& text);

// Every byte of 0x80 or more, and the bytes of space # % & / : ; = @, as an
// upper-case %XX escape; everything else as it is. Text that is not UTF-8 is
// returned unchanged.
std::string URLString(const std::string& text);

// Decodes a name whose percent escapes are written with "_" and which ends in
// a four-character extension (".txt"). An escape that does not decode is
// dropped with everything after it until it does; nothing when fewer than 11
// characters would remain.
std::optional<std::string> aliasDecode(const std::string& text);

// The text without its "<b>" tags and then without its "</b>" tags, as two
// left-to-right removals leave it (a tag that the removal forms stays), in one
// pass over the text.
std::string stringWithoutBoldTags(std::string_view text);

// The text with the HTML character references &amp; &lt; &gt; &quot; &apos;,
// &#DDD; and &#xHHH; replaced by the characters they stand for, in one pass:
// "&amp;lt;" gives "&lt;". A reference that is unknown, lacks its ";" or names
// no Unicode scalar value (0, a surrogate, past U+10FFFF) stays as it is, so
// the result is UTF-8 whenever the text is.
std::string stringByDecodingCharacterReferences(std::string_view text);

// The text followed by today's date, "yyyyMMdd" in the local time zone.
std::string dateFormat(const std::string& text);

// Without leading and trailing white space and line breaks.
std::string stringWithTrim(const std::string& text);

// The text from `location` on, cut into consecutive pieces: whole lines while
// they fit into 299 characters, else at each "。", else hard at 300. Each range
// is the piece's own place in the text. Empty at or past the end.
std::vector<NSRange> intelligentWordRangeWithBeginLocation(const std::string& text, std::size_t location);

// Records one piece of the text: the range of its first occurrence at or after
// the end of the last range in `array` (the text's start when it is empty).
// An empty piece, or one not found there, adds nothing.
void addStringRangeToArray(const std::string& text, std::vector<NSRange>& array, const std::string& piece);

}  // namespace VXString
