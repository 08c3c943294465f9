#pragma once

#include "platform/uikit/geometry/CGGeometry.h"

// A 4 x 4 layer transform, applied to row vectors as the platform does.
// Equality is exact.
struct CATransform3D {
  CGFloat m11 = 1, m12 = 0, m13 = 0, m14 = 0;
  CGFloat m21 = 0, m22 = 1, m23 = 0, m24 = 0;
  CGFloat m31 = 0, m32 = 0, m33 = 1, m34 = 0;
  CGFloat m41 = 0, m42 = 0, m43 = 0, m44 = 1;
  bool operator==(const CATransform3D&) const = default;
};

inline constexpr CATransform3D CATransform3DIdentity{};

// About the axis (x, y, z); a zero axis gives the identity.
CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z);

CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& t);
// The part acting on x and y.
CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t);
