#include "core/VXString.h"

#include "platform/foundation/CommonDigest.h"
#include "platform/foundation/NSJSONSerialization.h"

namespace VXString {

std::string md5Encode(const std::string& text) {
  std::string_view bytes(text.c_str());  // stops at the first zero byte
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(2 * CC_MD5_DIGEST_LENGTH);
  for (std::uint8_t byte : CC_MD5(bytes)) {
    encoded += hex[byte >> 4];
    encoded += hex[byte & 0x0F];
  }
  return encoded;
}

std::optional<nlohmann::json> objectValue(const std::string& text) {
  return NSJSONSerialization::JSONObjectWithData(text);
}

}  // namespace VXString
