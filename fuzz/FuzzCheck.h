#pragma once

#include <cstdio>
#include <cstdlib>

namespace FuzzCheck {

// Ends the run when an invariant breaks; libFuzzer then saves the input as crash-<sha1>.
inline void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: invariant broken: %s\n", invariant);
  std::abort();
}

}  // namespace FuzzCheck
