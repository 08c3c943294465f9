#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Reads a strings table: `"key" = "value";` entries, with /* */ and //
// comments and blanks between tokens, UTF-8 throughout (a leading byte-order
// mark is skipped). Strings take the escapes \" \\ \n \t \r and \uXXXX (or
// \UXXXX; a surrogate pair makes one character). A later entry for a key
// replaces an earlier one.
class StringsTableParser {
 public:
  struct Result {
    std::map<std::string, std::string> entries;
    // "line N: what was wrong"; entries are then empty.
    std::optional<std::string> error;
  };

  static Result parse(std::string_view text);

 private:
  explicit StringsTableParser(std::string_view text) : text_(text) {}

  void skipBlanksAndComments();
  std::string readString();
  void expect(char symbol);
  void appendEscape(std::string& out);
  char32_t readHexUnit();
  [[noreturn]] void fail(const std::string& message) const;

  std::string_view text_;
  std::size_t at_ = 0;
};
