#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The system's MD5 digest (RFC 1321), through OpenSSL's EVP interface.
inline constexpr std::size_t kCcMD5DigestLength = 16;

std::array<std::uint8_t, kCcMD5DigestLength> CC_MD5(std::string_view bytes);
