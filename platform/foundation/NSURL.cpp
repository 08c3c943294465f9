/*
 * Builds and reads URLs kept as plain text. URLWithString checks the text byte by byte.
 * fileURLWithPath makes a path absolute, adds a slash for a directory and percent-escapes it.
 * path() cuts out the part after the authority and decodes its escapes byte for byte. The stored
 * text is never normalised, so absoluteString returns exactly what was accepted or built.
 */
#include "platform/foundation/NSURL.h"

#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cctype>
#include <cstring>

namespace {

bool isURLCharacter(unsigned char c) {
  // c != 0 keeps the zero byte out, since strchr would otherwise match the set's terminating zero.
  return std::isalnum(c) || (c != 0 && std::strchr("!$&'()*+,-./:;=?@_~[]", c) != nullptr);
}

bool isValidURLText(const std::string& text) {
  if (text.empty()) return false;
  bool seenFragment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // A "%" must be followed by two hex digits inside the text; "%zz", or "%4" at the end,
      // rejects the whole URL.
      if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        return false;
      i += 2;
    } else if (c == '#') {
      // A second "#" rejects the URL, since a fragment cannot itself hold an unescaped "#".
      if (seenFragment) return false;
      seenFragment = true;
    } else if (!isURLCharacter(c)) {
      return false;
    }
  }
  return true;
}

bool staysUnescapedInPath(unsigned char c) {
  // c < 0x80 keeps non-ASCII bytes away from isalnum, so every byte of a multi-byte UTF-8
  // character is escaped, as is a space (%20).
  return (c < 0x80 && std::isalnum(c)) || (c != 0 && std::strchr("-._~/!$&'()*+,;=:@", c) != nullptr);
}

std::string escapedPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(path.size());
  for (unsigned char c : path) {
    if (staysUnescapedInPath(c)) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      // High nibble first, then low: byte 0xE9 becomes "%E9".
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0xF];
    }
  }
  return escaped;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Called only after isxdigit has passed, so any letter here is a to f in either case.
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Byte for byte: a path need not be UTF-8.
std::string percentDecodedBytes(const std::string& text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it is copied as it is rather than rejected.
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string absolutePath(const std::string& path) {
  // front() needs a non-empty path; fileURLWithPath rules out "" before calling.
  if (path.front() == '/') return path;
  // With a null buffer, getcwd allocates the result, which is freed below; if getcwd fails, "/" is
  // used as the base.
  char* cwd = getcwd(nullptr, 0);
  std::string base = cwd ? cwd : "/";
  free(cwd);
  if (base.back() != '/') base += '/';
  return base + path;
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::shared_ptr<NSURL> NSURL::URLWithString(const std::optional<std::string>& text) {
  if (!text || !isValidURLText(*text)) return nullptr;
  return std::make_shared<NSURL>(*text);
}

std::shared_ptr<NSURL> NSURL::fileURLWithPath(const std::string& path) {
  if (path.empty()) return nullptr;
  std::string absolute = absolutePath(path);
  if (absolute.back() != '/' && isDirectory(absolute)) absolute += '/';
  return std::make_shared<NSURL>("file://" + escapedPath(absolute));
}

bool NSURL::isFileURL() const { return text_.size() >= 5 && strncasecmp(text_.c_str(), "file:", 5) == 0; }

std::string NSURL::path() const {
  std::size_t start = 0;
  std::size_t scheme = text_.find("://");
  if (scheme != std::string::npos && text_.find_first_of("/?#") > scheme) {
    start = text_.find_first_of("/?#", scheme + 3);  // past the authority
    if (start == std::string::npos) return "";
  }
  std::size_t end = text_.find_first_of("?#", start);
  std::string path = percentDecodedBytes(text_.substr(start, end == std::string::npos ? end : end - start));
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}
