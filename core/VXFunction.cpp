#include "core/VXFunction.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/ProcessState.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIWindow.h"

NS_DEFINE_CLASS(VXFunction, NSObject);

namespace {

constexpr double toastFadeDuration = 3.0;

// A dark rounded label centred across the screen, its top 40 points above the
// middle, on the application's first window; it fades out and goes away.
void presentOnFirstWindow(const std::string& text) {
  auto windows = UIApplication::sharedApplication()->windows();
  if (windows.empty()) return;
  const std::shared_ptr<UIWindow>& window = windows.front();
  auto font = UIFont::fontWithName("Helvetica", 13);
  CGSize size = NSString::sizeWithFont(text, font, window->frame().size, NSLineBreakMode::ByWordWrapping);
  CGSize screen = UIScreen::mainScreen().bounds().size;

  auto label = alloc<UILabel>();
  label->initWithFrame(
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

  UIView::animateWithDuration(
      toastFadeDuration, [label] { label->setAlpha(0); }, [label](bool) { label->removeFromSuperview(); });
}

// The toasts go back to their first state with the rest of the process.
void joinProcessReset() {
  [[maybe_unused]] static const bool resets = ProcessState::addResetHook(ResetStage::Interface, VXFunction::reset);
}

// Main thread only, as every caller of showToast is.
VXFunction::ToastPresenter& presenter() {
  static VXFunction::ToastPresenter current = presentOnFirstWindow;
  joinProcessReset();
  return current;
}

std::vector<std::string>& shown() {
  static std::vector<std::string> texts;
  joinProcessReset();
  return texts;
}

}  // namespace

void showToast(const std::string& text) {
  shown().push_back(text);
  // A copy, so that a presenter may replace itself while it runs.
  if (VXFunction::ToastPresenter present = presenter()) present(text);
}

void VXFunction::setToastPresenter(ToastPresenter newPresenter) { presenter() = std::move(newPresenter); }

const VXFunction::ToastPresenter& VXFunction::toastPresenter() { return presenter(); }

const std::vector<std::string>& VXFunction::shownToasts() { return shown(); }

void VXFunction::reset() {
  shown().clear();
  presenter() = presentOnFirstWindow;
}
