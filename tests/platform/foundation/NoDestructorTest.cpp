/*
 * Checks that NoDestructor builds its value in place from forwarded constructor arguments and
 * gives access through ->, * and get(). It also checks that the value's destructor never runs when
 * the wrapper leaves its scope.
 */
#include "platform/foundation/NoDestructor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct Counted {
  Counted(int* destroyedCount, std::string givenName) : destroyed(destroyedCount), name(std::move(givenName)) {}
  ~Counted() { ++*destroyed; }
  int* destroyed;
  std::string name;
};

}  // namespace

TEST(NoDestructorTest, BuildsInPlaceFromItsArgumentsAndNeverDestroys) {
  int destroyed = 0;
  {
    NoDestructor<Counted> object(&destroyed, "shared");
    EXPECT_EQ(object->name, "shared");
    (*object).name += " object";
    EXPECT_EQ(object.get()->name, "shared object");
  }
  // The scope has ended, yet Counted's destructor never raised the count.
  EXPECT_EQ(destroyed, 0);
}
