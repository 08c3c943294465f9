#include "platform/foundation/NSURL.h"

#include <cctype>
#include <cstring>

namespace {

bool isURLCharacter(unsigned char c) {
  return std::isalnum(c) || (c != 0 && std::strchr("!$&'()*+,-./:;=?@_~[]", c) != nullptr);
}

bool isValidURLText(const std::string& text) {
  if (text.empty()) return false;
  bool seenFragment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        return false;
      i += 2;
    } else if (c == '#') {
      if (seenFragment) return false;
      seenFragment = true;
    } else if (!isURLCharacter(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<NSURL> NSURL::URLWithString(const std::optional<std::string>& text) {
  if (!text || !isValidURLText(*text)) return nullptr;
  return std::make_shared<NSURL>(*text);
}
