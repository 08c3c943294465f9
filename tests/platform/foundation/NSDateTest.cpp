/*
 * Checks that NSDate::date() follows the run loop's virtual clock, which starts at kStartTime and
 * moves when the loop advances. It also checks that compare, isEqualToDate, == and < all agree
 * with the seconds-since-1970 value each date holds.
 */
#include "platform/foundation/NSDate.h"

#include "platform/foundation/RunLoop.h"
#include "tests/support/PlatformTest.h"

namespace {

using NSDateTest = PlatformTest;

TEST_F(NSDateTest, NowFollowsTheVirtualClock) {
  NSDate start = NSDate::date();
  EXPECT_EQ(start.timeIntervalSince1970(), kStartTime);
  RunLoop::main().advance(1.5);
  NSDate later = NSDate::date();
  // Intervals are signed: later is 1.5 seconds after start, and start is -1.5 from later.
  EXPECT_EQ(later.timeIntervalSinceDate(start), 1.5);
  EXPECT_EQ(start.timeIntervalSinceDate(later), -1.5);
  EXPECT_TRUE(later.isEqualToDate(NSDate::dateWithTimeIntervalSince1970(kStartTime + 1.5)));
}

struct CompareCase {
  double a;
  double b;
  NSComparisonResult order;
};

TEST_F(NSDateTest, ComparesByTheMomentItNames) {
  // A quarter second must still order correctly at a large epoch value, and negative times, before
  // 1970, compare like any other.
  const CompareCase cases[] = {
      {0, 0, NSComparisonResult::OrderedSame},
      {1'765'000'000, 1'765'000'000.25, NSComparisonResult::OrderedAscending},
      {1'765'000'000.25, 1'765'000'000, NSComparisonResult::OrderedDescending},
      {-1, 1, NSComparisonResult::OrderedAscending},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    NSDate a = NSDate::dateWithTimeIntervalSince1970(c.a), b = NSDate::dateWithTimeIntervalSince1970(c.b);
    EXPECT_EQ(a.compare(b), c.order);
    EXPECT_EQ(a.isEqualToDate(b), c.order == NSComparisonResult::OrderedSame);
    EXPECT_EQ(a == b, c.order == NSComparisonResult::OrderedSame);
    EXPECT_EQ(a < b, c.order == NSComparisonResult::OrderedAscending);
  }
}

}  // namespace
