#pragma once

#include <cctype>
#include <string>
#include <string_view>

// A case's description as a test name: every character but an ASCII letter
// or digit becomes an underscore.
inline std::string testNameOf(std::string_view description) {
  std::string name;
  for (char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}
