#pragma once

#include <cstdint>
#include <functional>

// The system random source: uniform 32-bit values from getrandom().
std::uint32_t arc4random();

// Tests replace the source; an empty function restores the system one.
void arc4randomSetSourceForTesting(std::function<std::uint32_t()> source);
