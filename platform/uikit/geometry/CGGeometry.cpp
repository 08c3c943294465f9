/*
 * Implements the rectangle, inset and affine-transform helpers and their string forms. The
 * rectangle getters standardize first, so a negative width or height is measured from the other
 * edge. The transforms treat a point as the row vector [x y 1] multiplied by [a b 0; c d 0; tx ty
 * 1], and that fixes the order of terms in Concat, Invert and both Apply functions.
 */
#include "platform/uikit/geometry/CGGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// Example: (10, 0, -4, 3) standardizes to (6, 0, 4, 3), so min X is 6, mid X is 6 + 4 / 2 = 8 and
// max X is 10.
CGFloat CGRectGetMinX(const CGRect& rect) { return CGRectStandardize(rect).origin.x; }
CGFloat CGRectGetMinY(const CGRect& rect) { return CGRectStandardize(rect).origin.y; }
CGFloat CGRectGetMidX(const CGRect& rect) { return CGRectGetMinX(rect) + CGRectGetWidth(rect) / 2; }
CGFloat CGRectGetMidY(const CGRect& rect) { return CGRectGetMinY(rect) + CGRectGetHeight(rect) / 2; }
CGFloat CGRectGetMaxX(const CGRect& rect) { return CGRectGetMinX(rect) + CGRectGetWidth(rect); }
CGFloat CGRectGetMaxY(const CGRect& rect) { return CGRectGetMinY(rect) + CGRectGetHeight(rect); }
CGFloat CGRectGetWidth(const CGRect& rect) { return std::abs(rect.size.width); }
CGFloat CGRectGetHeight(const CGRect& rect) { return std::abs(rect.size.height); }

CGRect CGRectStandardize(const CGRect& rect) {
  CGRect result = rect;
  if (result.size.width < 0) {
    result.origin.x += result.size.width;
    result.size.width = -result.size.width;
  }
  if (result.size.height < 0) {
    result.origin.y += result.size.height;
    result.size.height = -result.size.height;
  }
  return result;
}

// Reads the raw size, so only a zero width or height counts; a negative side does not make a
// rectangle empty here.
bool CGRectIsEmpty(const CGRect& rect) { return rect.size.width == 0 || rect.size.height == 0; }

// Half-open: (0, 0, 10, 10) contains (0, 0) but not (10, 5), so two rectangles sharing an edge
// never both hold a point on it.
bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point) {
  return point.x >= CGRectGetMinX(rect) && point.x < CGRectGetMaxX(rect) && point.y >= CGRectGetMinY(rect) &&
         point.y < CGRectGetMaxY(rect);
}

bool CGRectIntersectsRect(const CGRect& a, const CGRect& b) { return !CGRectIsEmpty(CGRectIntersection(a, b)); }

// Rectangles that only touch, such as (0, 0, 10, 10) and (10, 0, 5, 5), give maxX equal to minX
// and so CGRectZero, which makes CGRectIntersectsRect false for them.
CGRect CGRectIntersection(const CGRect& a, const CGRect& b) {
  CGFloat minX = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
  CGFloat minY = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
  CGFloat maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
  CGFloat maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
  if (maxX <= minX || maxY <= minY) return CGRectZero;
  return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectOffset(const CGRect& rect, CGFloat dx, CGFloat dy) {
  return CGRectMake(rect.origin.x + dx, rect.origin.y + dy, rect.size.width, rect.size.height);
}

// Positive amounts shrink from both sides: (0, 0, 10, 10) inset by 2 and 3 becomes (2, 3, 6, 4);
// negative amounts grow it. The input is not standardized.
CGRect CGRectInset(const CGRect& rect, CGFloat dx, CGFloat dy) {
  return CGRectMake(rect.origin.x + dx, rect.origin.y + dy, rect.size.width - 2 * dx, rect.size.height - 2 * dy);
}

CGRect UIEdgeInsetsInsetRect(const CGRect& rect, const UIEdgeInsets& insets) {
  return CGRectMake(rect.origin.x + insets.left, rect.origin.y + insets.top,
                    rect.size.width - insets.left - insets.right, rect.size.height - insets.top - insets.bottom);
}

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return {1, 0, 0, 1, tx, ty}; }

CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }

CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
  CGFloat cosine = std::cos(angle), sine = std::sin(angle);
  return {cosine, sine, -sine, cosine, 0, 0};
}

// With row vectors this is the product t1 times t2, so a point goes through t1 first; a scale
// followed by a translation moves by the unscaled translation.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2) {
  return {t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,           t1.c * t2.a + t1.d * t2.c,
          t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// For a translation by (5, 7) the determinant is 1 and the inverse translates by (0 * 7 - 1 * 5, 0
// * 5 - 1 * 7) = (-5, -7).
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t) {
  CGFloat determinant = t.a * t.d - t.b * t.c;
  if (determinant == 0) return t;  // singular: the platform gives the input back
  return {t.d / determinant,
          -t.b / determinant,
          -t.c / determinant,
          t.a / determinant,
          (t.c * t.ty - t.d * t.tx) / determinant,
          (t.b * t.tx - t.a * t.ty) / determinant};
}

// Exact comparison: a product that only rounds close to the identity is not the identity.
bool CGAffineTransformIsIdentity(const CGAffineTransform& t) { return t == CGAffineTransformIdentity; }

CGPoint CGPointApplyAffineTransform(const CGPoint& point, const CGAffineTransform& t) {
  return {t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty};
}

// Example: (0, 0, 10, 5) under a quarter turn maps (x, y) to (-y, x), so the corners span x from
// -5 to 0 and y from 0 to 10, giving (-5, 0, 5, 10).
CGRect CGRectApplyAffineTransform(const CGRect& rect, const CGAffineTransform& t) {
  CGRect r = CGRectStandardize(rect);
  CGPoint corners[] = {r.origin,
                       {r.origin.x + r.size.width, r.origin.y},
                       {r.origin.x, r.origin.y + r.size.height},
                       {r.origin.x + r.size.width, r.origin.y + r.size.height}};
  constexpr CGFloat kInfinity = std::numeric_limits<CGFloat>::infinity();
  // Starting from opposite infinities lets the first corner set every bound.
  CGFloat minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
  for (const CGPoint& corner : corners) {
    CGPoint p = CGPointApplyAffineTransform(corner, t);
    minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

namespace {

// to_chars with no format writes the shortest text that reads back to the same double, such as
// "0.1"; 32 bytes is more than the longest such form.
std::string shortest(CGFloat value) {
  if (value == 0) return "0";  // no "-0"
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string NSStringFromCGPoint(const CGPoint& point) {
  return "{" + shortest(point.x) + ", " + shortest(point.y) + "}";
}

std::string NSStringFromCGSize(const CGSize& size) {
  return "{" + shortest(size.width) + ", " + shortest(size.height) + "}";
}

std::string NSStringFromCGRect(const CGRect& rect) {
  return "{" + NSStringFromCGPoint(rect.origin) + ", " + NSStringFromCGSize(rect.size) + "}";
}
