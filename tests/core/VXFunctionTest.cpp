/*
 * Checks that showToast records every text in VXFunction::shownToasts in call order, whether or
 * not a presenter is set. It must hand each text once to the current presenter, and reset must
 * clear both the record and the presenter.
 */
#include "core/VXFunction.h"

#include <gtest/gtest.h>

#include "tests/support/PlatformTest.h"

namespace {

class VXFunctionTest : public PlatformTest {};

TEST_F(VXFunctionTest, EveryToastIsRecordedInOrderAndHandedToThePresenterOnce) {
  // Shown before any presenter is set, so it is recorded but not presented.
  showToast("before");
  std::vector<std::string> presented;
  VXFunction::setToastPresenter([&](const std::string& text) { presented.push_back(text); });
  showToast("查无结果");
  showToast("查无结果");
  EXPECT_EQ(presented, (std::vector<std::string>{"查无结果", "查无结果"}));
  EXPECT_EQ(VXFunction::shownToasts(), (std::vector<std::string>{"before", "查无结果", "查无结果"}));
}

TEST_F(VXFunctionTest, APresenterMayReplaceItselfWhileItRuns) {
  int calls = 0;
  VXFunction::setToastPresenter([&](const std::string&) {
    ++calls;
    // Clearing the presenter inside its own call must not break that call; the next toast finds no
    // presenter but is still recorded.
    VXFunction::setToastPresenter(nullptr);
  });
  showToast("a");
  showToast("b");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(VXFunction::shownToasts().size(), 2u);
}

TEST_F(VXFunctionTest, ResetForgetsTheToastsAndThePresenter) {
  int calls = 0;
  VXFunction::setToastPresenter([&](const std::string&) { ++calls; });
  showToast("a");
  VXFunction::reset();
  EXPECT_TRUE(VXFunction::shownToasts().empty());
  EXPECT_FALSE(VXFunction::toastPresenter());
  showToast("b");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(VXFunction::shownToasts(), std::vector<std::string>{"b"});
}

}  // namespace
