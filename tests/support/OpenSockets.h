#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// How many sockets this process has open, read from /proc/self/fd.
inline int openSockets() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.starts_with("socket:")) ++count;
  }
  return count;
}
