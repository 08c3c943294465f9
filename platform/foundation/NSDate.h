#pragma once

#include <compare>

#include "platform/foundation/NSComparisonResult.h"

// Seconds, as the platform counts intervals between dates.
using NSTimeInterval = double;

// A moment in time: seconds since 1970, as the platform keeps it. A plain
// value: dates cannot change, so two equal dates are interchangeable and
// "changed" means "not equal".
class NSDate {
 public:
  // Now on the process's Clock (virtual time in tests).
  static NSDate date();
  static NSDate dateWithTimeIntervalSince1970(NSTimeInterval seconds) { return NSDate(seconds); }

  NSTimeInterval timeIntervalSince1970() const { return secondsSince1970_; }
  // Positive when this date is later than `other`.
  NSTimeInterval timeIntervalSinceDate(const NSDate& other) const {
    return secondsSince1970_ - other.secondsSince1970_;
  }

  bool isEqualToDate(const NSDate& other) const { return *this == other; }
  // Ascending when this date is earlier than `other`.
  NSComparisonResult compare(const NSDate& other) const;

  friend bool operator==(const NSDate&, const NSDate&) = default;
  friend std::partial_ordering operator<=>(const NSDate&, const NSDate&) = default;

 private:
  explicit NSDate(NSTimeInterval secondsSince1970) : secondsSince1970_(secondsSince1970) {}

  NSTimeInterval secondsSince1970_;
};
