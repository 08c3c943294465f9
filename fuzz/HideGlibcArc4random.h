// Forced into the platform sources of the fuzzing build only. glibc 2.36
// declares arc4random() noexcept, and clang 14 (unlike g++) refuses the
// platform's own declaration in platform/foundation/Random.h beside it, so
// glibc's is declared here under another name.
#pragma once

#define arc4random glibc_arc4random
#include <stdlib.h>
#undef arc4random
