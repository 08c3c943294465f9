#pragma once

#include <cstddef>
#include <string>

// Display names of the cloud-drive types.
namespace VXPanTypeString {

// The name of types 0 to 9; "" for any other value.
std::string stringFromPanType(std::size_t panType);

}  // namespace VXPanTypeString
