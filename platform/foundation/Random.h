#pragma once

#include <cstdint>
#include <functional>

// In a namespace of its own: glibc 2.36 declares a global arc4random() too.
namespace Random {

// The system random source: uniform 32-bit values from getrandom().
std::uint32_t arc4random();

// Tests replace the source; an empty function restores the system one.
void arc4randomSetSourceForTesting(std::function<std::uint32_t()> source);

}  // namespace Random
