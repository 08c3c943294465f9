/*
 * Implements the string helpers over UTF-8 text. ICU measures UTF-16 lengths and validates UTF-8,
 * libcurl escapes query components, and percent decoding and path joining are done by hand.
 * Decoding passes its result to isValidUTF8, so escapes that spell bytes that are not UTF-8 yield
 * nothing.
 */
#include "platform/foundation/NSString.h"

#include <curl/curl.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

#include "platform/foundation/UTF16Index.h"

namespace NSString {

std::size_t length(std::string_view text) {
  // fromUTF8 converts to UTF-16, so this counts code units: "é" (two bytes) is 1, and a character
  // outside the Basic Multilingual Plane (four bytes) is 2.
  return static_cast<std::size_t>(
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))).length());
}

std::string substringWithRange(std::string_view text, std::size_t location, std::size_t length) {
  return UTF16Index(text).substring(NSMakeRange(location, length));
}

std::string describe(const std::optional<std::string>& text) { return text ? *text : "(null)"; }

std::string stringByAddingPercentEncodingForQueryComponent(std::string_view text) {
  // libcurl's escaping keeps exactly the RFC 3986 unreserved set. It reads a
  // length of 0 as "up to the first zero byte", past the end of the view.
  if (text.empty()) return std::string();
  // curl_easy_escape returns an allocated string or null; the unique_ptr frees it with curl_free
  // on every return path, and null yields an empty string.
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
  return escaped ? std::string(escaped.get()) : std::string();
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> stringByReplacingPercentEscapes(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // A "%" needs two more bytes after it: for "a%4", i is 1 and 1 + 2 >= 3, so the whole text is
    // rejected.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  if (!isValidUTF8(decoded)) return std::nullopt;
  return decoded;
}

bool isValidUTF8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  int32_t length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string stringByAppendingPathComponent(const std::string& base, const std::string& component) {
  // An empty base returns the component unchanged, leading slashes included.
  if (base.empty()) return component;
  std::string joined = base;
  while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
  std::size_t start = component.find_first_not_of('/');
  // A component that is empty or only slashes adds nothing, and the trimmed base is returned.
  if (start == std::string::npos) return joined;
  if (joined != "/") joined += '/';
  return joined + component.substr(start);
}

}  // namespace NSString
