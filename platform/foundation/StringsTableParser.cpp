/*
 * Parses a strings table with one cursor, at_, over the text: parse() loops over entries, each a
 * quoted key, '=', a quoted value and ';', and each reader first skips blanks and comments. A
 * syntax error throws from fail(), which adds the line number, and parse() catches it so the
 * caller gets an error with no entries.
 */
#include "platform/foundation/StringsTableParser.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <charconv>
#include <stdexcept>
#include <string>

#include "platform/foundation/NSString.h"

namespace {

// A syntax error, caught at the top of parse().
struct SyntaxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void appendUTF8(std::string& out, char32_t codePoint) {
  char bytes[U8_MAX_LENGTH];
  std::int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, codePoint);
  out.append(bytes, static_cast<std::size_t>(length));
}

}  // namespace

StringsTableParser::Result StringsTableParser::parse(std::string_view text) {
  // Stripped before parsing, since only blanks and comments may come before the first entry's
  // opening quote.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (!NSString::isValidUTF8(text)) return {{}, "the text is not UTF-8"};
  StringsTableParser parser(text);
  Result result;
  try {
    for (parser.skipBlanksAndComments(); parser.at_ < text.size(); parser.skipBlanksAndComments()) {
      std::string key = parser.readString();
      parser.expect('=');
      std::string value = parser.readString();
      parser.expect(';');
      // insert_or_assign lets a later duplicate key overwrite the earlier value.
      result.entries.insert_or_assign(std::move(key), std::move(value));
    }
  } catch (const SyntaxError& error) {
    return {{}, error.what()};
  }
  return result;
}

void StringsTableParser::skipBlanksAndComments() {
  while (at_ < text_.size()) {
    std::string_view rest = text_.substr(at_);
    if (isBlank(rest.front())) {
      ++at_;
    } else if (rest.starts_with("//")) {
      std::size_t end = rest.find('\n');
      // A line comment runs to its newline, which is consumed too, or to the end of the text.
      at_ = end == std::string_view::npos ? text_.size() : at_ + end + 1;
    } else if (rest.starts_with("/*")) {
      std::size_t end = rest.find("*/", 2);
      if (end == std::string_view::npos) fail("a comment is not closed");
      at_ += end + 2;
    } else {
      return;
    }
  }
}

std::string StringsTableParser::readString() {
  skipBlanksAndComments();
  if (at_ >= text_.size() || text_[at_] != '"') fail("expected a quoted string");
  ++at_;
  std::string out;
  while (at_ < text_.size()) {
    // Bytes are copied unchanged; the text was already checked as UTF-8, so multi-byte characters
    // arrive whole.
    char c = text_[at_++];
    if (c == '"') return out;
    if (c == '\\') {
      appendEscape(out);
    } else {
      out.push_back(c);
    }
  }
  // Reached when the text ends before the closing quote; fail() never returns.
  fail("a string is not closed");
}

void StringsTableParser::expect(char symbol) {
  skipBlanksAndComments();
  if (at_ >= text_.size() || text_[at_] != symbol) fail(std::string("expected '") + symbol + "'");
  ++at_;
}

void StringsTableParser::appendEscape(std::string& out) {
  if (at_ >= text_.size()) fail("a string is not closed");
  char c = text_[at_++];
  switch (c) {
    case '"':
    case '\\':
      out.push_back(c);
      return;
    case 'n':
      out.push_back('\n');
      return;
    case 't':
      out.push_back('\t');
      return;
    case 'r':
      out.push_back('\r');
      return;
    case 'u':
    case 'U':
      break;
    default:
      fail(std::string("unknown escape \\") + c);
  }
  char32_t unit = readHexUnit();
  if (U16_IS_TRAIL(unit)) fail("a low surrogate without a high one");
  if (U16_IS_LEAD(unit)) {
    if (!text_.substr(at_).starts_with("\\u") && !text_.substr(at_).starts_with("\\U"))
      fail("a high surrogate without a low one");
    at_ += 2;
    char32_t trail = readHexUnit();
    if (!U16_IS_TRAIL(trail)) fail("a high surrogate without a low one");
    unit = U16_GET_SUPPLEMENTARY(unit, trail);
  }
  appendUTF8(out, unit);
}

char32_t StringsTableParser::readHexUnit() {
  // substr clamps at the end of the text, so fewer than four remaining characters fail the size
  // check, and from_chars must consume all four.
  std::string_view digits = text_.substr(at_, 4);
  unsigned unit = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), unit, 16);
  if (digits.size() != 4 || error != std::errc() || end != digits.data() + digits.size())
    fail("\\u needs four hex digits");
  at_ += 4;
  return unit;
}

void StringsTableParser::fail(const std::string& message) const {
  std::size_t line = 1;
  // Counts newlines before the cursor, so the message names the line where parsing stopped,
  // starting from 1.
  for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) line += text_[i] == '\n';
  throw SyntaxError("line " + std::to_string(line) + ": " + message);
}
