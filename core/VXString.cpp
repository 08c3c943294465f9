/*
 * Converts, cleans and measures text. Byte-level work such as tag removal, reference decoding,
 * escaping and trimming runs on the UTF-8 bytes. The range functions and aliasDecode convert to
 * ICU's UTF-16 strings, so that positions count UTF-16 units. WordChunker is the only helper with
 * state: the text it cuts and the ranges it has emitted so far. It serves only
 * intelligentWordRangeWithBeginLocation, and the exported functions do not call one another.
 */
#include "core/VXString.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <ctime>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/CommonDigest.h"
#include "platform/foundation/NSJSONSerialization.h"
#include "platform/foundation/NSString.h"

namespace VXString {

namespace {

icu::UnicodeString utf16(const std::string& text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string converted;
  text.toUTF8String(converted);
  return converted;
}

// Works on single bytes. Every byte of a multi-byte UTF-8 character is 0x80 or more, so a whole
// character is escaped as one %XX per byte.
bool needsEscape(unsigned char byte) {
  static constexpr std::string_view kReserved = " #%&/:;=@";
  return byte >= 0x80 || kReserved.find(static_cast<char>(byte)) != std::string_view::npos;
}

// The platform's whitespaceAndNewlineCharacterSet.
bool isWhiteSpaceOrNewline(UChar32 c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A piece of the chunked text, in UTF-16 units.
struct Span {
  std::size_t location;
  std::size_t length;
};

// Splits [begin, end) after every `separator`, which stays with the piece
// before it; the last piece may be empty.
std::vector<Span> splitAfter(const icu::UnicodeString& text, std::size_t begin, std::size_t end, char16_t separator) {
  std::vector<Span> pieces;
  std::size_t start = begin;
  for (std::size_t i = begin; i < end; ++i) {
    if (text.charAt(static_cast<int32_t>(i)) != separator) continue;
    pieces.push_back({start, i + 1 - start});
    start = i + 1;
  }
  // Example: "ab\ncd" from 0 to 5 with '\n' gives {0,3} and {3,2}, while "ab\n" gives {0,3} and
  // the empty {3,0}, which the chunker's emit drops.
  pieces.push_back({start, end - start});
  return pieces;
}

// Cuts text into pieces of at most 299 units grown from lines or sentences,
// or of exactly 300 where a sentence is longer than that.
class WordChunker {
 public:
  explicit WordChunker(const icu::UnicodeString& text) : text_(text) {}

  // Single use, since ranges_ is moved out at the end. `piece` always ends where the next line
  // begins, so adding a line's length extends it without a gap. A line too long for any piece goes
  // to cutSentences, after which `piece` restarts empty at that line's end.
  std::vector<NSRange> chunk(std::size_t location) {
    auto end = static_cast<std::size_t>(text_.length());
    std::vector<Span> lines = splitAfter(text_, location, end, u'\n');
    Span piece{location, 0};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Span& line = lines[i];
      bool last = i + 1 == lines.size();
      // Example: lines of 200, 150 and 50 units give {0,200} and then {200,200}, because 200+150
      // passes 299 but 150+50 does not.
      if (piece.length + line.length <= kGrownLimit) {
        piece.length += line.length;
        if (last) emit(piece);
        continue;
      }
      emit(piece);
      piece = line;
      if (line.length <= kGrownLimit) {
        if (last) emit(piece);
        continue;
      }
      piece = {line.location + line.length, 0};
      cutSentences(line);
    }
    return std::move(ranges_);
  }

 private:
  static constexpr std::size_t kGrownLimit = 299;
  static constexpr std::size_t kHardCut = 300;

  void cutSentences(const Span& line) {
    std::vector<Span> sentences = splitAfter(text_, line.location, line.location + line.length, u'。');
    Span piece{line.location, 0};
    for (std::size_t i = 0; i < sentences.size(); ++i) {
      const Span& sentence = sentences[i];
      bool last = i + 1 == sentences.size();
      if (piece.length + sentence.length <= kGrownLimit) {
        piece.length += sentence.length;
        if (last) emit(piece);
        continue;
      }
      emit(piece);
      // A sentence over 299 units has its 300-unit pieces emitted and leaves only its tail in
      // `piece`, so the following sentences can still grow onto that tail.
      piece = sentence.length <= kGrownLimit ? sentence : cutHard(sentence);
      if (last) emit(piece);
    }
  }

  // Emits the whole 300-unit pieces of a long sentence; gives the rest.
  Span cutHard(const Span& sentence) {
    // Example: a 650-unit sentence emits pieces at offsets 0 and 300 and returns the 50-unit tail,
    // while a 600-unit one returns an empty tail that emit later skips.
    std::size_t whole = sentence.length / kHardCut * kHardCut;
    for (std::size_t offset = 0; offset < whole; offset += kHardCut) emit({sentence.location + offset, kHardCut});
    return {sentence.location + whole, sentence.length - whole};
  }

  void emit(const Span& piece) {
    if (piece.length > 0) ranges_.push_back({piece.location, piece.length});
  }

  const icu::UnicodeString& text_;
  std::vector<NSRange> ranges_;
};

constexpr std::string_view kOpenBoldTag = "<b>";
constexpr std::string_view kCloseBoldTag = "</b>";

// A character reference at the start of a text: how long it is, with its "&"
// and ";", and the code point it stands for.
struct CharacterReference {
  std::size_t length;
  UChar32 codePoint;
};

std::optional<CharacterReference> namedReference(std::string_view text) {
  static constexpr std::pair<std::string_view, UChar32> kNames[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (const auto& [name, codePoint] : kNames)
    if (text.starts_with(name)) return CharacterReference{name.size(), codePoint};
  return std::nullopt;
}

int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// "&#DDD;" or "&#xHHH;" (any number of digits) naming a Unicode scalar value.
std::optional<CharacterReference> numericReference(std::string_view text) {
  if (!text.starts_with("&#")) return std::nullopt;
  std::size_t at = 2;
  int base = 10;
  if (at < text.size() && (text[at] == 'x' || text[at] == 'X')) {
    base = 16;
    ++at;
  }
  std::size_t firstDigit = at;
  UChar32 value = 0;
  for (int digit; at < text.size() && (digit = digitValue(text[at], base)) >= 0; ++at) {
    // Past U+10FFFF the value only has to stay out of range, not exact.
    if (value <= 0x10FFFF) value = value * base + digit;
  }
  // Example: "&#x41;" reads base 16, its digits "41" give 65, and the ';' at index 5 makes the
  // length 6. "&#;" and "&#x;" have no digits and fail, as does a reference that reaches the end
  // of the text without ';'.
  if (at == firstDigit || at == text.size() || text[at] != ';') return std::nullopt;
  if (value == 0 || value > 0x10FFFF || U_IS_SURROGATE(value)) return std::nullopt;
  return CharacterReference{at + 1, value};
}

void appendUTF8(std::string& text, UChar32 codePoint) {
  char bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  // U8_APPEND_UNSAFE does no range check and writes at most U8_MAX_LENGTH bytes. It only receives
  // what the readers accept: ASCII for the names and scalar values for the numeric form.
  U8_APPEND_UNSAFE(bytes, length, codePoint);
  text.append(bytes, static_cast<std::size_t>(length));
}

}  // namespace

std::string stringWithoutBoldTags(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  // The "</b>" removal never looks back into text before its last removal.
  std::size_t settled = 0;
  for (std::size_t at = 0; at < text.size();) {
    // Dropping "<b>" while reading the input reproduces the first removal. A tag formed by such a
    // drop, as in "<<b>b>", is never rescanned and stays.
    if (text.substr(at).starts_with(kOpenBoldTag)) {
      at += kOpenBoldTag.size();
      continue;
    }
    kept += text[at++];
    // Example: "<</b>/b>" drops the "</b>" at index 1, leaving "<" with settled 1. The following
    // "/b>" forms "</b>" again, but only three characters came after settled, so it stays.
    if (kept.size() - settled >= kCloseBoldTag.size() && std::string_view(kept).ends_with(kCloseBoldTag)) {
      kept.resize(kept.size() - kCloseBoldTag.size());
      settled = kept.size();
    }
  }
  return kept;
}

std::string stringByDecodingCharacterReferences(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t ampersand = std::min(text.find('&', at), text.size());
    decoded.append(text.substr(at, ampersand - at));
    if (ampersand == text.size()) break;
    std::string_view rest = text.substr(ampersand);
    std::optional<CharacterReference> reference = namedReference(rest);
    if (!reference) reference = numericReference(rest);
    if (reference) {
      appendUTF8(decoded, reference->codePoint);
      at = ampersand + reference->length;
    } else {
      // Only the '&' is copied and scanning resumes one byte on, so "a&b&lt;" still decodes its
      // second reference and gives "a&b<".
      decoded += '&';
      at = ampersand + 1;
    }
  }
  return decoded;
}

std::string md5Encode(const std::string& text) {
  std::string_view bytes(text.c_str());  // stops at the first zero byte
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(2 * kCcMD5DigestLength);
  // Each digest byte becomes two upper-case hex digits, high nibble first: 0x3A gives "3A".
  for (std::uint8_t byte : CC_MD5(bytes)) {
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 0x0F];
  }
  return encoded;
}

std::optional<nlohmann::json> objectValue(const std::string& text) {
  return NSJSONSerialization::JSONObjectWithData(text);
}

std::string URLString(const std::string& text) {
  if (!NSString::isValidUTF8(text)) return text;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (needsEscape(byte)) {
      // Example: "a b/é" gives "a%20b%2F%C3%A9", with é being the two bytes C3 A9.
      escaped += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::optional<std::string> aliasDecode(const std::string& text) {
  static constexpr int32_t kExtensionLength = 4;
  static constexpr int32_t kShortest = 11;
  icu::UnicodeString alias = utf16(text);
  alias.findAndReplace(u"_", u"%");
  if (alias.length() < kExtensionLength + kShortest) return std::nullopt;
  alias.truncate(alias.length() - kExtensionLength);
  // Example: "photo_20album_ZZ.txt" becomes "photo%20album%ZZ" once the extension goes. If that
  // does not decode, cutting at the last "%" leaves "photo%20album", 13 units, which is tried
  // next.
  while (alias.length() >= kShortest) {
    if (auto decoded = NSString::stringByReplacingPercentEscapes(utf8(alias))) return decoded;
    int32_t lastEscape = alias.lastIndexOf(u'%');
    if (lastEscape < 0) return std::nullopt;
    alias.truncate(lastEscape);
  }
  return std::nullopt;
}

std::string dateFormat(const std::string& text) {
  auto now = static_cast<std::time_t>(Clock::shared().now());
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &local);
  return text + date;
}

std::string stringWithTrim(const std::string& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  int32_t begin = -1, end = 0;
  for (int32_t i = 0; i < length;) {
    int32_t start = i;
    UChar32 c;
    // U8_NEXT moves i past one code point and gives a negative value for an ill-formed sequence.
    // That value is no white space, so such bytes are kept.
    U8_NEXT(bytes, i, length, c);
    if (isWhiteSpaceOrNewline(c)) continue;
    if (begin < 0) begin = start;
    end = i;
  }
  // begin and end are byte offsets of the first kept code point and of just past the last one.
  // begin stays -1 when everything is white space, which gives an empty string.
  return begin < 0 ? std::string() : text.substr(begin, end - begin);
}

std::vector<NSRange> intelligentWordRangeWithBeginLocation(const std::string& text, std::size_t location) {
  icu::UnicodeString whole = utf16(text);
  if (location >= static_cast<std::size_t>(whole.length())) return {};
  return WordChunker(whole).chunk(location);
}

void addStringRangeToArray(const std::string& text, std::vector<NSRange>& array, const std::string& piece) {
  if (piece.empty()) return;
  std::size_t from = array.empty() ? 0 : NSMaxRange(array.back());
  icu::UnicodeString whole = utf16(text);
  if (from > static_cast<std::size_t>(whole.length())) return;
  icu::UnicodeString needle = utf16(piece);
  // Example: text "abab" with piece "ab" records {0,2} and then {2,2}. A third call searches from
  // 4, finds nothing and adds nothing.
  int32_t found = whole.indexOf(needle, static_cast<int32_t>(from));
  if (found >= 0) array.push_back({static_cast<std::size_t>(found), static_cast<std::size_t>(needle.length())});
}

}  // namespace VXString
