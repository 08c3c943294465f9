/*
 * Builds layer transforms: a rotation about any axis, and conversions to and from a 2D affine
 * transform that use only the x-y block and the x-y translation row.
 */
#include "platform/uikit/geometry/CATransform3D.h"

#include <cmath>

CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z) {
  // Normalizing makes every nonzero length of the same axis give the same rotation.
  CGFloat length = std::sqrt(x * x + y * y + z * z);
  if (length == 0) return CATransform3DIdentity;
  x /= length;
  y /= length;
  z /= length;
  CGFloat c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  // Entries not set here keep their identity defaults, so the fourth row and column stay the
  // identity.
  CATransform3D t;
  // In row-vector layout, a quarter turn about (0, 0, 1) gives m12 1 and m21 -1, which sends (1,
  // 0, 0) to (0, 1, 0).
  t.m11 = k * x * x + c;
  t.m12 = k * x * y + s * z;
  t.m13 = k * x * z - s * y;
  t.m21 = k * x * y - s * z;
  t.m22 = k * y * y + c;
  t.m23 = k * y * z + s * x;
  t.m31 = k * x * z + s * y;
  t.m32 = k * y * z - s * x;
  t.m33 = k * z * z + c;
  return t;
}

CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& t) {
  CATransform3D result;
  result.m11 = t.a;
  result.m12 = t.b;
  result.m21 = t.c;
  result.m22 = t.d;
  result.m41 = t.tx;
  result.m42 = t.ty;
  return result;
}

CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t) {
  return {t.m11, t.m12, t.m21, t.m22, t.m41, t.m42};
}

