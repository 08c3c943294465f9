#pragma once

#include "PlatformTest.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/CATransaction.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"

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
