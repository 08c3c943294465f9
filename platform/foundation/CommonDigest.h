#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The system's MD5 digest (RFC 1321), through OpenSSL's EVP interface.
inline constexpr std::size_t CC_MD5_DIGEST_LENGTH = 16;

std::array<std::uint8_t, CC_MD5_DIGEST_LENGTH> CC_MD5(std::string_view bytes);
