#pragma once

#include <gtest/gtest.h>

#include "platform/uikit/geometry/CGGeometry.h"

// Compares a computed rectangle field by field to within a few ULPs, for
// frames worked out from measured text, where exact equality would be luck.
inline void expectRect(const CGRect& actual, const CGRect& expected) {
  EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x);
  EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y);
  EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width);
  EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height);
}
