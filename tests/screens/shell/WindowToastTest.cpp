/*
 * Tests the window toast that WindowToast::install sets up and showToast shows. The toast is a
 * white-on-dark, centred label added as the first window's last subview; it fades out over three
 * seconds on the main run loop's clock and is then removed. SetUp installs the toast before making
 * a key window, and toast() reads that window's topmost subview as the label.
 */
#include "screens/shell/WindowToast.h"

#include <cmath>

#include "core/VXFunction.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ScreenWindow.h"

namespace {

class WindowToastTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    WindowToast::install();
    window = makeKeyScreenWindow();
  }

  std::shared_ptr<UILabel> toast() const {
    // Null when the window has no subviews, so a test can check that nothing was added.
    if (window->subviews().empty()) return nullptr;
    return std::dynamic_pointer_cast<UILabel>(window->subviews().back());
  }

  std::shared_ptr<UIWindow> window;
};

TEST_F(WindowToastTest, ADarkRoundedLabelCentredAcrossTheScreenAboveItsMiddle) {
  // An earlier subview shows that the toast goes on top of existing content.
  auto earlier = make<UIView>(&UIView::init);
  window->addSubview(earlier);
  showToast("查无结果");
  auto label = toast();
  ASSERT_TRUE(label);
  auto font = UIFont::fontWithName("Helvetica", 13);
  // The expected size is measured with the same font, bounded by the window's size and wrapped at
  // words.
  CGSize text = NSString::sizeWithFont("查无结果", font, window->frame().size, NSLineBreakMode::ByWordWrapping);
  // 20 points of padding on each dimension; x centres the label across the 320-point width, and
  // the top sits 40 points above the middle of the 568-point screen, at y 244.
  EXPECT_EQ(label->frame(),
            CGRectMake((320 - (text.width + 20)) / 2, 568.0 / 2 - 40, text.width + 20, text.height + 20));
  EXPECT_EQ(label->text(), "查无结果");
  EXPECT_TRUE(UIFontEqual(label->font(), font));
  EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
  EXPECT_EQ(label->numberOfLines(), 0u);
  EXPECT_TRUE(UIColorEqual(label->textColor(), UIColor::whiteColor()));
  EXPECT_TRUE(UIColorEqual(label->backgroundColor(), UIColor::colorWithWhite(0.2, 1)));
  EXPECT_EQ(label->layer()->cornerRadius(), 5);
  EXPECT_TRUE(label->clipsToBounds());
}

TEST_F(WindowToastTest, FadesOverThreeSecondsOnTheClockThenLeavesTheWindow) {
  showToast("查无结果");
  auto label = toast();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->alpha(), 0);  // the model value is final at once
  RunLoop::main().advance(1.5);
  // Halfway through the fade, the layer's presentation opacity lies strictly between its start and
  // end values.
  double shown = std::get<double>(label->layer()->presentationValueForKeyPath("opacity"));
  EXPECT_GT(shown, 0.2);
  EXPECT_LT(shown, 0.8);
  // At 2.9 seconds the label is still attached, and by 3.0 it has left.
  RunLoop::main().advance(1.4);
  EXPECT_EQ(label->superview(), window);
  RunLoop::main().advance(0.1);
  EXPECT_EQ(label->superview(), nullptr);
  EXPECT_TRUE(window->subviews().empty());
}

TEST_F(WindowToastTest, ALongMessageWrapsWithinTheWindowWidth) {
  std::string message(120, 'x');
  // A space at positions 10, 21, 32 and so on, every eleventh character, gives the word wrap its
  // break points.
  for (std::size_t i = 10; i < message.size(); i += 11) message[i] = ' ';
  showToast(message);
  auto label = toast();
  ASSERT_TRUE(label);
  CGSize text = NSString::sizeWithFont(message, UIFont::fontWithName("Helvetica", 13), window->frame().size,
                                       NSLineBreakMode::ByWordWrapping);
  EXPECT_LE(text.width, 320);
  // More than one and a half line heights shows the message wrapped onto several lines.
  EXPECT_GT(text.height, UIFont::fontWithName("Helvetica", 13)->lineHeight() * 1.5);
  EXPECT_EQ(label->frame().size, CGSizeMake(text.width + 20, text.height + 20));
}

TEST_F(WindowToastTest, GoesOnTheFirstWindowOnlyAndNeedsOne) {
  auto overlay = makeKeyScreenWindow();
  // A higher-level key window; the toast still goes on the application's first window.
  overlay->setWindowLevel(1000);
  showToast("查无结果");
  EXPECT_TRUE(toast());
  EXPECT_TRUE(overlay->subviews().empty());

  // With no windows left, showing must not throw, and advancing the clock runs the pending end of
  // the fade with no window present.
  UIApplication::sharedApplication()->reset();
  window.reset();
  overlay.reset();
  EXPECT_NO_THROW(showToast("查无结果"));
  RunLoop::main().advance(3);
}

TEST_F(WindowToastTest, AWindowThatGoesAwayMidFadeIsNotKeptAlive) {
  showToast("查无结果");
  std::weak_ptr<UIWindow> gone = window;
  UIApplication::sharedApplication()->reset();
  window.reset();
  // The pending fade holds no strong reference to the window.
  EXPECT_TRUE(gone.expired());
  RunLoop::main().advance(3);
}

}  // namespace
