#pragma once

#include "tests/support/PlatformTest.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/layers/CATransaction.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UIView.h"

// PlatformTest plus a clean interface: no windows, default screen, no
// observers, no recorded transactions, animations on.
class UIKitTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    resetInterface();
  }
  void TearDown() override {
    resetInterface();
    PlatformTest::TearDown();
  }

 private:
  static void resetInterface() {
    UIApplication::sharedApplication()->reset();
    UIScreen::mainScreen().reset();
    NSNotificationCenter::defaultCenter().reset();
    CATransaction::reset();
    UIView::setAnimationsEnabled(true);
  }
};
