/*
 * Declares the plain value types for geometry in points, with CGFloat as double, the zero and
 * identity constants, and the free functions that measure, combine, transform and print them. Each
 * struct compares member by member with exact floating equality. Every member defaults to zero,
 * except that the transform defaults to the identity, so a default-constructed value equals its
 * Zero or Identity constant.
 */
#pragma once

#include <string>

// Points, sizes, rectangles, insets and affine transforms in points.
using CGFloat = double;

struct CGPoint {
  CGFloat x = 0, y = 0;
  bool operator==(const CGPoint&) const = default;
};

struct CGSize {
  CGFloat width = 0, height = 0;
  bool operator==(const CGSize&) const = default;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
  bool operator==(const CGRect&) const = default;
};

// Distances in from each edge, in the same top, left, bottom, right order that UIEdgeInsetsMake
// takes.
struct UIEdgeInsets {
  CGFloat top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const UIEdgeInsets&) const = default;
};

struct UIOffset {
  CGFloat horizontal = 0, vertical = 0;
  bool operator==(const UIOffset&) const = default;
};

// [a b 0; c d 0; tx ty 1], applied to row vectors as the platform does.
struct CGAffineTransform {
  // With a and d at 1 and the rest at 0, a default transform leaves points in place; tx and ty are
  // added after the linear part.
  CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const CGAffineTransform&) const = default;
};

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};
inline constexpr UIEdgeInsets UIEdgeInsetsZero{};
inline constexpr CGAffineTransform CGAffineTransformIdentity{};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return {x, y}; }
inline CGSize CGSizeMake(CGFloat width, CGFloat height) { return {width, height}; }
// No standardizing: a negative width or height is kept as given.
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) { return {{x, y}, {width, height}}; }
inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
  return {top, left, bottom, right};
}

// Min, mid and max read the standardized rectangle, so they also hold for negative sizes.
CGFloat CGRectGetMinX(const CGRect& rect);
CGFloat CGRectGetMinY(const CGRect& rect);
CGFloat CGRectGetMidX(const CGRect& rect);
CGFloat CGRectGetMidY(const CGRect& rect);
CGFloat CGRectGetMaxX(const CGRect& rect);
CGFloat CGRectGetMaxY(const CGRect& rect);
// Never negative: each is the absolute value of the stored side.
CGFloat CGRectGetWidth(const CGRect& rect);
CGFloat CGRectGetHeight(const CGRect& rect);

// The rectangle with non-negative width and height covering the same area.
CGRect CGRectStandardize(const CGRect& rect);
bool CGRectIsEmpty(const CGRect& rect);
// Half-open: points on the max edges are outside.
bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point);
bool CGRectIntersectsRect(const CGRect& a, const CGRect& b);
// CGRectZero when the two do not overlap with positive area.
CGRect CGRectIntersection(const CGRect& a, const CGRect& b);
CGRect CGRectOffset(const CGRect& rect, CGFloat dx, CGFloat dy);
CGRect CGRectInset(const CGRect& rect, CGFloat dx, CGFloat dy);
CGRect UIEdgeInsetsInsetRect(const CGRect& rect, const UIEdgeInsets& insets);

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy);
CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle);
// t1 then t2.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2);
// A transform with a zero determinant comes back unchanged.
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t);
bool CGAffineTransformIsIdentity(const CGAffineTransform& t);
CGPoint CGPointApplyAffineTransform(const CGPoint& point, const CGAffineTransform& t);
// The bounding box of the transformed rectangle.
CGRect CGRectApplyAffineTransform(const CGRect& rect, const CGAffineTransform& t);

// "{{x, y}, {w, h}}" with the shortest numbers that read back exactly.
std::string NSStringFromCGRect(const CGRect& rect);
std::string NSStringFromCGPoint(const CGPoint& point);
std::string NSStringFromCGSize(const CGSize& size);
