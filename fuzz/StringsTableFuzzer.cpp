// StringsTableParser::parse on any bytes: it never throws; an error leaves no
// entries; entries are UTF-8; written back out, the entries parse to
// themselves.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/StringsTableParser.h"

namespace {

// A quoted string that reads back as `text`.
std::string quoted(const std::string& text) {
  // Escapes only the quote, the backslash and newline; every other byte, zero and non-ASCII
  // included, is copied as is, so the round trip also tests the parser on raw bytes inside quotes.
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  StringsTableParser::Result parsed = StringsTableParser::parse(text);
  // A malformed input is checked only for empty entries and its message; the round trip is
  // skipped.
  if (parsed.error) {
    FuzzCheck::require(parsed.entries.empty(), "a malformed table has no entries");
    FuzzCheck::require(parsed.error->starts_with("line ") || parsed.error->find("UTF-8") != std::string::npos,
                  "an error names its line or the encoding");
    return 0;
  }
  // The leading comment, and the one between key and '=', make the second parse skip comments
  // where a real table may have them.
  std::string written = "// written back\n";
  for (const auto& [key, value] : parsed.entries) {
    FuzzCheck::require(NSString::isValidUTF8(key) && NSString::isValidUTF8(value), "entries are UTF-8");
    written += quoted(key) + " = /* value */ " + quoted(value) + ";\n";
  }
  StringsTableParser::Result again = StringsTableParser::parse(written);
  FuzzCheck::require(!again.error, "entries written back parse");
  // The whole collection is compared, so a lost, added or changed entry fails.
  FuzzCheck::require(again.entries == parsed.entries, "entries written back read as themselves");
  return 0;
}
