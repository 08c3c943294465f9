#include "platform/foundation/UntrustedText.h"

#include <curl/curl.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "platform/foundation/NSString.h"
#include "platform/foundation/NSURL.h"

namespace {

// Bytes past the cap kept while cutting, so that a character or a mark
// that would join the last cluster is seen.
constexpr std::size_t kLookahead = 32;

bool isControl(UChar32 c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool holdsControl(std::string_view text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c < 0 || isControl(c)) return true;
  }
  return false;
}

// A part of a parsed URL, or "" when it has none.
std::string urlPart(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value) return std::string();
  std::string copy = value;
  curl_free(value);
  return copy;
}

// The largest grapheme boundary at or below `limit` bytes of well-formed UTF-8.
std::size_t clusterBoundaryWithin(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, decltype(&utext_close)> utext(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
  std::unique_ptr<icu::BreakIterator> clusters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    std::size_t cut = limit;  // a code point boundary at least
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
  }
  clusters->setText(utext.get(), status);
  int32_t cut = clusters->preceding(static_cast<int32_t>(limit) + 1);
  return cut == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(cut);
}

}  // namespace

std::optional<std::string> UntrustedText::refusal(std::string_view text) {
  if (text.size() > kMaxHandedOnBytes) return "longer than 8 KiB";
  if (!NSString::isValidUTF8(text)) return "not UTF-8";
  if (holdsControl(text)) return "holds control characters";
  return std::nullopt;
}

std::optional<std::string> UntrustedText::browserRefusal(std::string_view address) {
  if (auto reason = refusal(address)) return reason;
  if (!NSURL::URLWithString(std::string(address))) return "does not parse as a URL";
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return "does not parse as a URL";
  }
  std::string scheme = urlPart(url.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return "its scheme is not http or https";
  // libcurl reads "https:///x" as host x, as browsers do; an address from a
  // reply is taken only as it stands: "scheme://host".
  std::string_view rest = address.substr(std::min(address.size(), scheme.size()));
  if (rest.substr(0, 3) != "://" || rest.size() < 4 || rest[3] == '/') return "has no host";
  if (urlPart(url.get(), CURLUPART_HOST).empty()) return "has no host";
  return std::nullopt;
}

std::optional<std::string> UntrustedText::oneLine(std::string_view text) {
  if (!NSString::isValidUTF8(text)) return std::nullopt;
  std::string line;
  line.reserve(std::min(text.size(), kMaxPastedBytes + kLookahead + 1));
  for (char c : text) {
    if (line.size() > kMaxPastedBytes + kLookahead) break;  // what follows the cap tells where to cut
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\n' || byte == '\r') continue;
    line += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  line.resize(clusterBoundaryWithin(line, kMaxPastedBytes));
  return line;
}
