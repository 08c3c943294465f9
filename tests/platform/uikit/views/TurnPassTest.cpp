/*
 * Tests UITurnPass, which runs observers for each phase when the main run loop finishes a turn.
 * Posting an empty task and running until idle makes exactly such a turn happen. An observer stays
 * registered only while the RunLoopHandle from addObserver lives, so the fixture keeps every
 * handle until teardown. Within a pass the phases run Layout, Appearance, a second Layout, then
 * Display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/views/UITurnPass.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"

namespace {

class TurnPassTest : public PlatformTest {
 protected:
  void TearDown() override {
    added.clear();  // removes them
    PlatformTest::TearDown();
  }
  void add(UITurnPass::Phase phase, std::function<void()> work) {
    // Keeping the handle matters: dropping the returned RunLoopHandle would unregister the
    // observer immediately.
    added.push_back(UITurnPass::addObserver(phase, std::move(work)));
  }
  std::vector<RunLoopHandle> added;
};

class CountingView : public UIView {
 public:
  void layoutSubviews() override { ++layouts; }
  int layouts = 0;
};

TEST_F(TurnPassTest, PhasesRunInTheirFixedOrderWhateverTheOrderAdded) {
  std::vector<std::string> order;
  add(UITurnPass::Phase::Display, [&] { order.push_back("display"); });
  add(UITurnPass::Phase::Appearance, [&] { order.push_back("appearance"); });
  add(UITurnPass::Phase::Layout, [&] { order.push_back("layout"); });
  RunLoop::main().post([] {});
  RunLoop::main().runUntilIdle();
  // The second layout follows the appearance work of the same pass.
  std::vector<std::string> expected{"layout", "appearance", "layout", "display"};
  // Later turns may append more entries, so only the first four are compared.
  ASSERT_GE(order.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4), expected);
}

TEST_F(TurnPassTest, ALayoutChangeMadeDuringAppearanceIsLaidOutInTheSameTurn) {
  auto window = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, 100, 100));
  auto view = make<CountingView>(&CountingView::initWithFrame, CGRectMake(0, 0, 10, 10));
  window->addSubview(view);
  // Settles the layout caused by joining the window, so `before` counts only what this test
  // causes.
  RunLoop::main().runUntilIdle();
  int before = view->layouts;
  int layoutsAtDisplay = -1;
  bool marked = false;
  add(UITurnPass::Phase::Appearance, [&] {
    // Dirties the view on the first appearance run only, so later turns add no more layouts.
    if (!marked) view->setNeedsLayout();
    marked = true;
  });
  add(UITurnPass::Phase::Display, [&] {
    // Keeps the count seen at the first display run only.
    if (layoutsAtDisplay < 0) layoutsAtDisplay = view->layouts;
  });
  RunLoop::main().post([] {});
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(layoutsAtDisplay, before + 1) << "laid out before the display phase of the same pass";
  EXPECT_EQ(view->layouts, before + 1);
}

TEST_F(TurnPassTest, ARemovedObserverNoLongerRunsEvenLaterInTheSamePass) {
  int later = 0;
  RunLoopHandle second;
  // This observer was added first and runs first in the phase. It drops the second handle, which
  // must stop the second observer within the same pass.
  add(UITurnPass::Phase::Layout, [&] { second.reset(); });
  second = UITurnPass::addObserver(UITurnPass::Phase::Layout, [&] { ++later; });
  RunLoop::main().post([] {});
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(later, 0);
}

TEST_F(TurnPassTest, AnObserverRunsUntilItsHandleIsDestroyed) {
  int runs = 0;
  auto turn = [] {
    RunLoop::main().post([] {});
    RunLoop::main().runUntilIdle();
  };
  {
    // Scoped so the handle is destroyed at the closing brace.
    RunLoopHandle observer = UITurnPass::addObserver(UITurnPass::Phase::Display, [&] { ++runs; });
    turn();
    EXPECT_GT(runs, 0);
  }
  int whileHeld = runs;
  turn();
  EXPECT_EQ(runs, whileHeld);
}

}  // namespace
