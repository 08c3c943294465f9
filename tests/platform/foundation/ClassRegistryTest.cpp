/*
 * Registers a small class tree with NS_DECLARE_CLASS and NS_DEFINE_CLASS and uses it to check the
 * class registry. The tests cover name lookup with superclass links, allocation through a class
 * object typed as any base, kind and member tests, and classes registered at run time. A runtime
 * registration shadows a declared class of the same name until resetProcessState, after which the
 * declared class is found again.
 */
#include "platform/foundation/NSClassRegistry.h"

#include <memory>
#include <string>

#include "platform/foundation/NSClass.h"
#include "platform/foundation/ProcessState.h"
#include "tests/support/PlatformTest.h"

namespace {

// A small tree: Shape <- Circle <- Ring, and an abstract Outline beside them.
class Shape : public NSObject {
 public:
  NS_DECLARE_CLASS(Shape)
};
// Makes Shape findable by name with NSObject as its superclass; each later definition chains to
// its base in the same way.
NS_DEFINE_CLASS(Shape, NSObject);

class Circle : public Shape {
 public:
  NS_DECLARE_CLASS(Circle)
  double radius = 1;
};
NS_DEFINE_CLASS(Circle, Shape);

class Ring : public Circle {
 public:
  NS_DECLARE_CLASS(Ring)
};
NS_DEFINE_CLASS(Ring, Circle);

class Outline : public Shape {
 public:
  NS_DECLARE_CLASS(Outline)
  virtual double length() const = 0;
};
// Outline is abstract, so its class object serves lookups and kind tests but cannot allocate.
NS_DEFINE_CLASS(Outline, Shape);

using ClassRegistryTest = PlatformTest;

TEST_F(ClassRegistryTest, EachClassIsFoundByNameWithItsSuperclass) {
  struct Case {
    const char* name;
    Class expected;
    Class superclass;
  };
  // NSObject is the root, so its superclass is nullptr.
  for (const Case& c : {Case{"NSObject", NSObject::staticClass(), nullptr},
                        Case{"Shape", Shape::staticClass(), NSObject::staticClass()},
                        Case{"Circle", Circle::staticClass(), Shape::staticClass()},
                        Case{"Ring", Ring::staticClass(), Circle::staticClass()}}) {
    Class cls = NSClassFromString(c.name);
    ASSERT_EQ(cls, c.expected) << c.name;
    EXPECT_EQ(cls->name(), c.name);
    EXPECT_EQ(cls->superclass(), c.superclass) << c.name;
  }
  // Unknown names and the empty name give a null Class rather than failing.
  EXPECT_FALSE(NSClassFromString("NoSuchShape"));
  EXPECT_FALSE(NSClassFromString(""));
}

TEST_F(ClassRegistryTest, AClassFoundByNameMakesInstancesTypedAsAnyOfItsBases) {
  Class ring = NSClassFromString("Ring");
  // alloc<Shape> builds an object whose dynamic class is Ring but returns it as shared_ptr<Shape>;
  // the cast below shows it is a real Circle with its default radius.
  std::shared_ptr<Shape> shape = ring->alloc<Shape>();
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->className(), "Ring") << "held as a Shape, made as a Ring";
  auto circle = std::dynamic_pointer_cast<Circle>(shape);
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->radius, 1);
  // The shared_ptrs compare by pointer, so two separate instances compare unequal.
  EXPECT_NE(ring->alloc(), ring->alloc()) << "a fresh instance each time";

  // alloc<T> gives null when the class is not a kind of T or cannot be instantiated.
  EXPECT_FALSE(NSClassFromString("Shape")->alloc<Circle>()) << "a base is not a kind of its subclass";
  EXPECT_FALSE(NSClassFromString("Outline")->alloc()) << "an abstract class has no instances";
}

TEST_F(ClassRegistryTest, KindAndMemberFollowTheDynamicClass) {
  std::shared_ptr<NSObject> object = Ring::staticClass()->alloc();
  struct Case {
    Class cls;
    bool kind, member;
  };
  // A Ring is a kind of Ring and of each of its bases, but a member only of Ring. The sibling
  // Outline and nullptr match neither test.
  for (const Case& c : {Case{Ring::staticClass(), true, true}, Case{Circle::staticClass(), true, false},
                        Case{Shape::staticClass(), true, false}, Case{NSObject::staticClass(), true, false},
                        Case{Outline::staticClass(), false, false}, Case{nullptr, false, false}}) {
    std::string name = c.cls ? c.cls->name() : "nil";
    EXPECT_EQ(object->isKindOfClass(c.cls), c.kind) << name;
    EXPECT_EQ(object->isMemberOfClass(c.cls), c.member) << name;
  }
  EXPECT_TRUE(Ring::staticClass()->isSubclassOfClass(Shape::staticClass()));
  EXPECT_FALSE(Shape::staticClass()->isSubclassOfClass(Ring::staticClass()));
}

TEST_F(ClassRegistryTest, ClassesRegisteredWhileRunningLastUntilTheProcessReset) {
  // A stand-in for a class the program does not have yet, and one that hides Circle.
  static const NSClass kStandIn("VXSettingShape", Shape::staticClass(), NSClass::factoryFor<Shape>());
  // A second Circle, whose factory builds Rings, replaces the declared Circle in lookups.
  static const NSClass kOtherCircle("Circle", Shape::staticClass(), NSClass::factoryFor<Ring>());
  NSClassRegistry::registerClass(&kStandIn);
  NSClassRegistry::registerClass(&kOtherCircle);
  EXPECT_EQ(NSClassFromString("VXSettingShape"), &kStandIn);
  EXPECT_TRUE(NSClassFromString("VXSettingShape")->alloc<Shape>());
  EXPECT_EQ(NSClassFromString("Circle"), &kOtherCircle);

  // The reset removes both runtime registrations and brings back the declared Circle.
  resetProcessState();
  EXPECT_FALSE(NSClassFromString("VXSettingShape"));
  EXPECT_EQ(NSClassFromString("Circle"), Circle::staticClass()) << "the declared class is back";
}

}  // namespace
