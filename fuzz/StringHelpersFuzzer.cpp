// Percent escaping and decoding, the MD5 helper and the UTF-16 text helpers.
//
// Input: two little-endian u16 (a location and a length in UTF-16 units, taken
// modulo the text's length plus 2), then the text. The text is used as a view
// ending where the fuzzer's buffer ends, so a read past a view shows up.

#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/VXString.h"
#include "fuzz/FuzzCheck.h"
#include "platform/foundation/NSRange.h"
#include "platform/foundation/NSString.h"

namespace {

// Characters left as they are by RFC 3986; a byte of 0x80 or above fails every test here, whether
// char is signed or not.
bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Lower-case a to f fail, so an escape written "%2f" makes the caller reject the escaping.
bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Only unreserved characters and "%XX" with upper-case hex, one escape per other byte.
bool isQueryComponentEscaping(std::string_view escaped, std::string_view text) {
  // Each unreserved byte stays one character and each other byte becomes three, so "a b" must
  // escape to 5 characters ("a%20b"); a wrong length fails before the scan.
  std::size_t expected = 0;
  for (char c : text) expected += isUnreserved(c) ? 1 : 3;
  if (escaped.size() != expected) return false;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (isUnreserved(escaped[i])) continue;
    // The i + 2 bound rejects a '%' with fewer than two characters after it.
    if (escaped[i] != '%' || i + 2 >= escaped.size() || !isUpperHex(escaped[i + 1]) || !isUpperHex(escaped[i + 2]))
      return false;
    // Steps past the two hex digits just checked.
    i += 2;
  }
  return true;
}

// Escaping must be undone exactly only for UTF-8 text; for other bytes the strict decoder must
// refuse its own escaping. `valid` comes from NSString::isValidUTF8 in the caller.
void checkPercentEscapes(std::string_view text, bool valid) {
  std::string escaped = NSString::stringByAddingPercentEncodingForQueryComponent(text);
  FuzzCheck::require(isQueryComponentEscaping(escaped, text), "query escaping keeps only the unreserved set");
  std::optional<std::string> decoded = NSString::stringByReplacingPercentEscapes(escaped);
  if (valid) {
    FuzzCheck::require(decoded == text, "decoding the query escaping of UTF-8 text gives the text");
  } else {
    FuzzCheck::require(!decoded, "decoding to bytes that are not UTF-8 gives nothing");
  }

  // The raw text may hold stray '%' or bad hex digits, so this decoding is allowed to fail.
  std::optional<std::string> direct = NSString::stringByReplacingPercentEscapes(text);
  FuzzCheck::require(!direct || (NSString::isValidUTF8(*direct) && direct->size() <= text.size()),
                "strict decoding gives UTF-8 no longer than its input");

  // URLString is expected to pass bytes that are not UTF-8 through untouched rather than escape
  // them.
  std::string url = VXString::URLString(std::string(text));
  if (valid) {
    FuzzCheck::require(NSString::stringByReplacingPercentEscapes(url) == text, "decoding URLString gives the text");
  } else {
    FuzzCheck::require(url == text, "URLString leaves text that is not UTF-8 as it is");
  }
}

// md5Encode takes a std::string, so zero bytes inside the text reach it; the second check wants
// "ab\0cd" to hash as "ab".
void checkMD5(std::string_view text) {
  std::string digest = VXString::md5Encode(std::string(text));
  FuzzCheck::require(digest.size() == 32 && std::all_of(digest.begin(), digest.end(), isUpperHex),
                "md5Encode gives 32 upper-case hex digits");
  // With no zero byte, find gives npos, and substr(0, npos) keeps the whole text.
  std::string beforeZero(text.substr(0, text.find('\0')));
  FuzzCheck::require(digest == VXString::md5Encode(beforeZero), "md5Encode reads up to the first zero byte");
}

// Whether UTF-16 offset `at` falls between the halves of a surrogate pair.
bool splitsPair(const icu::UnicodeString& units, std::size_t at) {
  auto i = static_cast<int32_t>(at);
  // Offsets 0 and the length never split. Elsewhere, a lead unit just before and a trail unit at
  // `at` put the cut inside one code point, as offset 1 does in a text of one two-unit emoji.
  return i > 0 && i < units.length() && U16_IS_LEAD(units.charAt(i - 1)) && U16_IS_TRAIL(units.charAt(i));
}

void checkSubstrings(std::string_view text, std::size_t location, std::size_t length) {
  std::size_t total = NSString::length(text);
  std::string piece = NSString::substringWithRange(text, location, length);
  FuzzCheck::require(NSString::isValidUTF8(piece), "a substring is valid UTF-8");
  // Location runs up to total + 1, hence the first branch. With total 5, location 3 and length 4,
  // min(4, 2) gives 2 units; location 6 gives 0.
  std::size_t expected = location >= total ? 0 : std::min(length, total - location);
  FuzzCheck::require(NSString::length(piece) == expected, "a substring is as long as its range, clamped to the text");

  // ICU replaces ill-formed bytes with U+FFFD, so the next check needs NSString::length to count
  // bad bytes the same way.
  icu::UnicodeString units =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  FuzzCheck::require(static_cast<std::size_t>(units.length()) == total, "the UTF-16 length is that of the text's units");
  // Location may be total + 1, so it is clamped to the end.
  std::size_t cut = std::min(location, total);
  // Halves cut inside a surrogate pair cannot both be valid UTF-8 that joins back, so such cuts
  // are skipped.
  if (splitsPair(units, cut)) return;
  // The second piece asks for total units from cut and relies on the clamping checked above.
  std::string whole = NSString::substringWithRange(text, 0, total);
  std::string joined = NSString::substringWithRange(text, 0, cut) + NSString::substringWithRange(text, cut, total);
  FuzzCheck::require(joined == whole, "substrings either side of a cut join into the text");
  // Only valid UTF-8 is expected back byte for byte; other bytes may come back replaced.
  if (NSString::isValidUTF8(text)) FuzzCheck::require(whole == text, "the whole range of UTF-8 text is the text");
}

// The chunks must tile the range from location to the end with consecutive ranges of 1 to 300
// units. Locations at and past the end must give no chunks.
void checkChunks(std::string_view text, std::size_t location) {
  std::size_t total = NSString::length(text);
  std::vector<NSRange> ranges = VXString::intelligentWordRangeWithBeginLocation(std::string(text), location);
  if (location >= total) {
    FuzzCheck::require(ranges.empty(), "no chunks at or past the end");
    return;
  }
  std::size_t next = location;
  for (const NSRange& range : ranges) {
    FuzzCheck::require(range.location == next, "chunk ranges are consecutive from the location");
    FuzzCheck::require(range.length > 0 && range.length <= 300, "a chunk holds 1 to 300 units");
    // NSMaxRange is location + length, the start the next chunk must have.
    next = NSMaxRange(range);
  }
  FuzzCheck::require(next == total, "the chunks reach the end of the text");
}

// Little-endian: the bytes 0x34, 0x12 read as 0x1234.
std::size_t readU16(const std::uint8_t* bytes) { return bytes[0] | (std::size_t{bytes[1]} << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An input of under 4 bytes is all header and leaves the text empty; then location is 0 and
  // length is the text's length.
  std::size_t header = std::min<std::size_t>(size, 4);
  std::string_view text(reinterpret_cast<const char*>(data) + header, size - header);
  std::size_t total = NSString::length(text);
  // The modulo total + 2 lets values reach total and total + 1, at and past the end; with total 3,
  // a raw 7 gives location 2.
  std::size_t location = header == 4 ? readU16(data) % (total + 2) : 0;
  std::size_t length = header == 4 ? readU16(data + 2) % (total + 2) : total;

  checkPercentEscapes(text, NSString::isValidUTF8(text));
  checkMD5(text);
  checkSubstrings(text, location, length);
  checkChunks(text, location);
  return 0;
}
