/*
 * Takes now from the shared Clock and maps the three-way date comparison onto NSComparisonResult.
 */
#include "platform/foundation/NSDate.h"

#include "platform/foundation/Clock.h"

NSDate NSDate::date() { return NSDate(Clock::shared().now()); }

NSComparisonResult NSDate::compare(const NSDate& other) const {
  if (*this < other) return NSComparisonResult::OrderedAscending;
  if (*this > other) return NSComparisonResult::OrderedDescending;
  // A NaN date is neither less nor greater, so it compares as OrderedSame.
  return NSComparisonResult::OrderedSame;
}
