/*
 * Computes the 16-byte MD5 digest of a byte string with OpenSSL's one-shot EVP_Digest.
 */
#include "platform/foundation/CommonDigest.h"

#include <openssl/evp.h>

std::array<std::uint8_t, kCcMD5DigestLength> CC_MD5(std::string_view bytes) {
  std::array<std::uint8_t, kCcMD5DigestLength> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr);
  return digest;
}
