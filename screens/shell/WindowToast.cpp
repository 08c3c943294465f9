/*
 * Draws a short-lived text label on the first window and fades it out. present measures the text
 * in the label's font and pads it by 10 points on each side. It then adds the label, animates its
 * alpha to zero over kToastFadeDuration and removes it when the animation completes. install
 * registers present as VXFunction's toast presenter.
 */
#include "screens/shell/WindowToast.h"

#include "core/VXFunction.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIWindow.h"

namespace {

constexpr double kToastFadeDuration = 3.0;

}  // namespace

// Centred across the screen, its top 40 points above the middle.
void WindowToast::present(const std::string& text) {
  auto windows = UIApplication::sharedApplication()->windows();
  // With no window the text is dropped silently.
  if (windows.empty()) return;
  const std::shared_ptr<UIWindow>& window = windows.front();
  auto font = UIFont::fontWithName("Helvetica", 13);
  // Measured against the window's size, so long text wraps at the window's width.
  CGSize size = NSString::sizeWithFont(text, font, window->frame().size, NSLineBreakMode::ByWordWrapping);
  CGSize screen = UIScreen::mainScreen().bounds().size;

  // Adding 20 to each dimension gives 10 points of padding on every side; for example, text 100
  // wide on a 320 screen gives x = (320 - 120) / 2 = 100.
  auto label = make<UILabel>(
      &UILabel::initWithFrame,
      CGRectMake((screen.width - (size.width + 20)) / 2, screen.height / 2 - 40, size.width + 20, size.height + 20));
  label->setText(text);
  label->setFont(font);
  label->setTextAlignment(NSTextAlignment::Center);
  label->setNumberOfLines(0);
  label->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  label->setTextColor(UIColor::whiteColor());
  label->setBackgroundColor(UIColor::colorWithWhite(0.2, 1.0));
  label->layer()->setCornerRadius(5);
  label->setClipsToBounds(true);
  window->addSubview(label);

  // Both blocks capture the label by value, keeping it alive until the completion removes it from
  // the window.
  UIView::animateWithDuration(
      kToastFadeDuration, [label] { label->setAlpha(0); }, [label](bool) { label->removeFromSuperview(); });
}

void WindowToast::install() { VXFunction::setToastPresenter(present); }
