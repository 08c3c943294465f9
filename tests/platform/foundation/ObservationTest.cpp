/*
 * Tests the observation features of NSObject and friends. Key-value observation fires after a
 * setter calls didChangeValueForKey, and it stops when the token is destroyed or invalidated.
 * Associated values are stored per key and released with their object. The notification center
 * delivers synchronously, in registration order, to observers matched by name and sender. The
 * general pasteboard records every write. Tokens own their callbacks, and removing one, even from
 * inside a callback during delivery, stops further calls.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSKeyValueObserving.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/UIPasteboard.h"
#include "tests/support/PlatformTest.h"

namespace {

// An object with two observable values, its setters written as platform classes write theirs.
class Thermometer : public NSObject {
 public:
  int reading() const { return reading_; }
  // Stores before notifying, so an observer that calls reading() sees the new value.
  void setReading(int reading) {
    reading_ = reading;
    didChangeValueForKey("reading");
  }
  void setUnit(std::string unit) {
    unit_ = std::move(unit);
    didChangeValueForKey("unit");
  }

 private:
  int reading_ = 0;
  std::string unit_;
};

// An empty type used only so a weak_ptr can show when a captured copy is released.
struct Probe {};

// Key-value observation

class KeyValueObservationTest : public PlatformTest {
 protected:
  std::shared_ptr<Thermometer> thermometer = alloc<Thermometer>();
  std::vector<int> seen;
};

TEST_F(KeyValueObservationTest, FiresAfterTheStoreOnEverySetterCallOfItsKeyOnly) {
  auto token = observe(thermometer, "reading", [&] { seen.push_back(thermometer->reading()); });
  thermometer->setReading(5);
  // Repeating the value 5 must still notify, and setUnit must reach only observers of unit.
  thermometer->setReading(5);
  thermometer->setUnit("C");
  thermometer->setReading(7);
  EXPECT_EQ(seen, (std::vector<int>{5, 5, 7}));
}

TEST_F(KeyValueObservationTest, EndsWhenTheTokenIsDestroyedOrInvalidated) {
  {
    // The token is destroyed at the end of this scope, so this observer never fires.
    auto token = observe(thermometer, "reading", [&] { seen.push_back(1); });
  }
  auto kept = observe(thermometer, "reading", [&] { seen.push_back(2); });
  thermometer->setReading(1);
  kept.invalidate();
  thermometer->setReading(2);
  EXPECT_EQ(seen, std::vector<int>{2});
  EXPECT_FALSE(kept.isValid());
}

TEST_F(KeyValueObservationTest, TheObservedObjectMayDieFirst) {
  auto probe = std::make_shared<Probe>();
  std::weak_ptr<Probe> watched = probe;
  // The callback holds the only other reference to the probe, which shows when the token releases
  // it.
  auto token = observe(thermometer, "reading", [probe = std::move(probe)] {});
  std::weak_ptr<Thermometer> gone = thermometer;
  // The thermometer is destroyed while the token still lives; the token does not keep it alive.
  thermometer.reset();
  EXPECT_TRUE(gone.expired());
  EXPECT_FALSE(watched.expired()) << "the token still owns its callback";
  token.invalidate();
  EXPECT_TRUE(watched.expired());
}

TEST_F(KeyValueObservationTest, AnObserverEndingItselfOrAnotherDuringDeliveryIsSafe) {
  // Default-constructed first so each callback can name both tokens before they are assigned.
  NSKeyValueObservation first, second;
  first = observe(thermometer, "reading", [&] {
    seen.push_back(1);
    // Ending itself and second during the first delivery means second never runs and the next
    // setReading reaches no one.
    first.invalidate();
    second.invalidate();
  });
  second = observe(thermometer, "reading", [&] { seen.push_back(2); });
  thermometer->setReading(1);
  thermometer->setReading(2);
  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(KeyValueObservationTest, ObservingNothingGivesAnInertToken) {
  // A null object gives a token that is not valid and never fires.
  auto token = observe(nullptr, "reading", [&] { seen.push_back(1); });
  EXPECT_FALSE(token.isValid());
}

// Associated values

TEST(AssociatedValues, AreFreedWithTheirObject) {
  static const char kKey = 0;
  auto probe = std::make_shared<Probe>();
  std::weak_ptr<Probe> watched = probe;
  auto object = alloc<NSObject>();
  object->setAssociatedObject(&kKey, std::move(probe));
  EXPECT_FALSE(watched.expired());
  object.reset();
  EXPECT_TRUE(watched.expired());
}

TEST(AssociatedValues, TheLastValueUnderAKeyWinsAndAnEmptyOneRemovesIt) {
  // Both keys hold the value 0 but still act as separate keys, so keys are told apart by their
  // address.
  static const char kFirst = 0, kSecond = 0;
  auto object = alloc<NSObject>();
  object->setAssociatedObject(&kFirst, std::string("a"));
  object->setAssociatedObject(&kSecond, 2);
  object->setAssociatedObject(&kFirst, std::string("b"));
  EXPECT_EQ(std::any_cast<std::string>(object->associatedObject(&kFirst)), "b");
  EXPECT_EQ(std::any_cast<int>(object->associatedObject(&kSecond)), 2);
  // Setting an empty std::any leaves nothing under the key.
  object->setAssociatedObject(&kFirst, std::any());
  EXPECT_FALSE(object->associatedObject(&kFirst).has_value());
}

// Notifications

class NotificationCenterTest : public PlatformTest {
 protected:
  // The default center is process-wide, so it is reset before and after each test to drop
  // observers left by others.
  void SetUp() override {
    PlatformTest::SetUp();
    center.reset();
  }
  void TearDown() override {
    center.reset();
    PlatformTest::TearDown();
  }

  NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
  std::vector<std::string> seen;
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderToMatchingObservers) {
  auto sender = alloc<NSObject>(), other = alloc<NSObject>();
  // A nullopt name and a null object match every notification.
  auto any =
      center.addObserver(std::nullopt, nullptr, [&](const NSNotification& n) { seen.push_back("any " + n.name); });
  auto named = center.addObserver("Tick", nullptr, [&](const NSNotification& n) {
    seen.push_back("named " + n.userInfo.value("n", std::string()));
  });
  auto fromSender = center.addObserver("Tick", sender, [&](const NSNotification&) { seen.push_back("sender"); });
  center.postNotificationName("Tick", sender, {{"n", "1"}});
  center.postNotificationName("Tick", other, {{"n", "2"}});
  center.postNotificationName("Tock");
  // Within each post, observers run in the order they were added; only the sender filter drops the
  // second post.
  EXPECT_EQ(seen, (std::vector<std::string>{"any Tick", "named 1", "sender", "any Tick", "named 2", "any Tock"}));
}

TEST_F(NotificationCenterTest, ATokenRemovesItsObserverWhenDestroyedEvenMidDelivery) {
  NSNotificationObserver second;
  auto first = center.addObserver("Tick", nullptr, [&](const NSNotification&) {
    seen.push_back("first");
    // Removing second during the first post means it never runs.
    second.remove();
  });
  second = center.addObserver("Tick", nullptr, [&](const NSNotification&) { seen.push_back("second"); });
  {
    // The token is destroyed before any post, which removes this observer.
    auto scoped = center.addObserver("Tick", nullptr, [&](const NSNotification&) { seen.push_back("scoped"); });
  }
  center.postNotificationName("Tick");
  center.postNotificationName("Tick");
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "first"}));
  EXPECT_FALSE(second.isActive());
}

TEST_F(NotificationCenterTest, AnObjectFilterKeepsMatchingOnlyThatObject) {
  auto sender = alloc<NSObject>();
  auto token = center.addObserver("Tick", sender, [&](const NSNotification&) { seen.push_back("sender"); });
  // Once the sender is destroyed, the filter matches neither a fresh object nor a post with no
  // object.
  sender.reset();
  center.postNotificationName("Tick", alloc<NSObject>());
  center.postNotificationName("Tick");
  EXPECT_TRUE(seen.empty());
}

TEST_F(NotificationCenterTest, ResetDropsEveryObserver) {
  auto token = center.addObserver("Tick", nullptr, [&](const NSNotification&) { seen.push_back("kept"); });
  center.reset();
  center.postNotificationName("Tick");
  EXPECT_TRUE(seen.empty());
  // reset also leaves tokens made earlier inactive.
  EXPECT_FALSE(token.isActive());
}

// Pasteboard

TEST(Pasteboard, RecordsEveryWriteAndAnAbsentStringLeavesNone) {
  auto& pasteboard = UIPasteboard::generalPasteboard();
  // The pasteboard is shared, so it is cleared first; writes() then keeps each setString value in
  // order, nullopt included.
  pasteboard.reset();
  pasteboard.setString("http://pan.example/s/1");
  // An absent string clears the current string but is still recorded as a write.
  pasteboard.setString(std::nullopt);
  EXPECT_EQ(pasteboard.string(), std::nullopt);
  pasteboard.setString("第二");
  EXPECT_EQ(pasteboard.string(), "第二");
  EXPECT_EQ(pasteboard.writes(),
            (std::vector<std::optional<std::string>>{"http://pan.example/s/1", std::nullopt, "第二"}));
  pasteboard.reset();
  EXPECT_TRUE(pasteboard.writes().empty());
  EXPECT_EQ(pasteboard.string(), std::nullopt);
}

}  // namespace
