/*
 * Checks make<T> and a class object's make: each allocates an instance, runs one chosen
 * initialiser with forwarded arguments, and returns the instance. Each Part records the
 * initialisers that ran, so every case compares the whole ordered list. Pinion inherits Gear's
 * initialisers and Mechanism is abstract. Compile-time assertions fix the returned type and reject
 * a subclass's initialiser on a base. At run time, the class-object form returns null when the
 * class cannot allocate or is not a kind of the requested type.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSClass.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSObject.h"
#include "tests/support/PlatformTest.h"

namespace {

// Each initialiser records that it ran, so a case shows which ran and in which order.
class Part : public NSObject {
 public:
  NS_DECLARE_CLASS(Part)
  std::vector<std::string> ran;

  void init() override {
    // The base init runs first, so NSObject is set up before Part records itself.
    NSObject::init();
    ran.push_back("Part::init");
  }
  virtual void initWithName(const std::string& name) {
    // Calls the virtual init, so Part::init appears in the list before the name.
    init();
    ran.push_back("Part::initWithName " + name);
  }
};
NS_DEFINE_CLASS(Part, NSObject);

class Gear : public Part {
 public:
  NS_DECLARE_CLASS(Gear)
  void initWithName(const std::string& name) override {
    // Chains up first, so the list shows Part's steps before Gear's own.
    Part::initWithName(name);
    ran.push_back("Gear::initWithName");
  }
  // Never calls init, so the rows that use it show that make runs only the chosen initialiser.
  virtual void initWithTeeth(int teeth) { ran.push_back("teeth " + std::to_string(teeth)); }
  virtual void initWithTeeth(int teeth, const std::string& metal) {
    initWithTeeth(teeth);
    ran.push_back(metal);
  }
  // By value on purpose: make<T> must forward into by-value parameters.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual void initWithParts(std::unique_ptr<int> hub, const std::string& label, std::vector<int> spokes) {
    ran.push_back(label + " " + std::to_string(*hub) + " " + std::to_string(spokes.size()));
  }
};
NS_DEFINE_CLASS(Gear, Part);

// Declares no initialiser of its own.
class Pinion : public Gear {
 public:
  NS_DECLARE_CLASS(Pinion)
};
NS_DEFINE_CLASS(Pinion, Gear);

// Abstract: its class object cannot allocate.
class Mechanism : public Part {
 public:
  NS_DECLARE_CLASS(Mechanism)
  virtual void turn() = 0;
};
NS_DEFINE_CLASS(Mechanism, Part);

// &Pinion::initWithName names Gear's member, yet make<Pinion> still returns shared_ptr<Pinion>.
static_assert(std::is_same_v<decltype(make<Pinion>(&Pinion::initWithName, "")), std::shared_ptr<Pinion>>,
              "typed as the class asked for, though the initialiser is Gear's");

// A subclass's initialiser cannot run on an instance of its base.
template <class T, class Initialiser>
concept MakesWith = requires(Initialiser initialiser) {
  // MakesWith holds only when make<T> accepts the initialiser, so a Gear member on a Part is
  // rejected at compile time.
  make<T>(initialiser, 1);
};
static_assert(MakesWith<Pinion, void (Gear::*)(int)>);
static_assert(!MakesWith<Part, void (Gear::*)(int)>);

using MakeTest = PlatformTest;

TEST_F(MakeTest, AllocatesRunsTheChosenInitialiserAndGivesTheInstance) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<Part>()> made;
    const char* className;  // nullptr: nothing is made
    std::vector<std::string> ran;
  };
  // make<Gear, int> spells out the parameter types to pick one initWithTeeth overload. The base's
  // initWithName on a Gear dispatches to Gear's override.
  const Case cases[] = {
      {"plain init", [] { return make<Part>(&Part::init); }, "Part", {"Part::init"}},
      {"initialiser inherited from a base",
       [] { return make<Pinion>(&Pinion::initWithName, "p"); },
       "Pinion",
       {"Part::init", "Part::initWithName p", "Gear::initWithName"}},
      {"base's initialiser runs the override",
       [] { return make<Gear>(&Part::initWithName, "g"); },
       "Gear",
       {"Part::init", "Part::initWithName g", "Gear::initWithName"}},
      {"overloaded, picked by signature",
       [] { return make<Gear, int>(&Gear::initWithTeeth, 12); },
       "Gear",
       {"teeth 12"}},
      {"overloaded and inherited",
       [] { return make<Pinion, int, const std::string&>(&Pinion::initWithTeeth, 8, "brass"); },
       "Pinion",
       {"teeth 8", "brass"}},
      {"several arguments, one moved, one braced",
       [] {
         // The unique_ptr is moved and {1, 2} is a braced list, both reaching by-value parameters:
         // hub 3 with two spokes.
         return make<Gear>(&Gear::initWithParts, std::make_unique<int>(3), "hub", {1, 2});
       },
       "Gear",
       {"hub 3 2"}},
      {"class object",
       [] { return NSClassFromString("Pinion")->make<Part>(&Part::initWithName, "c"); },
       "Pinion",
       {"Part::init", "Part::initWithName c", "Gear::initWithName"}},
      {"class object, overloaded",
       [] { return Gear::staticClass()->make<Gear, int>(&Gear::initWithTeeth, 3); },
       "Gear",
       {"teeth 3"}},
      {"class that cannot be allocated",
       [] { return NSClassFromString("Mechanism")->make<Part>(&Part::initWithName, "m"); },
       nullptr,
       {}},
      {"class that is not a kind of the type asked",
       [] { return Part::staticClass()->make<Gear>(&Gear::initWithName, "x"); },
       nullptr,
       {}},
  };
  for (const Case& c : cases) {
    std::shared_ptr<Part> made = c.made();
    // A null className marks a case where nothing may be made, so only the null result is checked.
    if (!c.className) {
      EXPECT_FALSE(made) << c.what;
      continue;
    }
    // ASSERT stops this test here, since made is dereferenced on the next lines.
    ASSERT_TRUE(made) << c.what;
    EXPECT_EQ(made->className(), c.className) << c.what;
    EXPECT_EQ(made->ran, c.ran) << c.what;
  }
}

}  // namespace
