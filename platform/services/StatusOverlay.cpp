/*
 * Shows a single, lazily made status window over the screen: a dark rounded box holding a spinner
 * and a wrapped label, re-centred on each layout. The static show, error and dismiss calls each
 * append to a call list and drive that one instance. An error hides itself after kErrorDuration
 * through a run-loop timer held in selfHide_. The overlay and the call list are cleared by the
 * process reset at its Interface stage.
 */
#include "platform/services/StatusOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIActivityIndicatorView.h"
#include "platform/uikit/views/UILabel.h"

NS_DEFINE_CLASS(StatusOverlay, UIWindow);

namespace {

struct OverlayState {
  std::shared_ptr<StatusOverlay> overlay;
  // This list keeps every call since the last reset, with no capacity.
  std::vector<StatusOverlay::Call> calls;
};

OverlayState& state() {
  static OverlayState shared;
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Interface, [] { shared = OverlayState{}; });
  return shared;
}

constexpr CGFloat kBoxPadding = 16;
constexpr CGFloat kMinimumBoxSide = 100;
constexpr CGFloat kMaximumTextWidth = 220;
constexpr CGFloat kSpinnerGap = 12;

}  // namespace

std::shared_ptr<StatusOverlay> StatusOverlay::sharedInstance() {
  auto& overlay = state().overlay;
  // Created on first use at the main screen's bounds; it lives until the reset clears state.
  if (!overlay) {
    overlay = make<StatusOverlay>(&StatusOverlay::initWithFrame, UIScreen::mainScreen().bounds());
  }
  return overlay;
}

bool StatusOverlay::isVisible() {
  const auto& overlay = state().overlay;
  // Returns false before any show, without creating the overlay.
  return overlay && !overlay->isHidden();
}

const std::vector<StatusOverlay::Call>& StatusOverlay::calls() { return state().calls; }

void StatusOverlay::showWithStatus(const std::optional<std::string>& text, StatusOverlayMaskType mask) {
  state().calls.push_back({Call::Kind::ShowStatus, text, mask});
  sharedInstance()->show(StatusOverlayKind::Status, text, mask);
}

void StatusOverlay::showErrorWithStatus(const std::optional<std::string>& text, StatusOverlayMaskType mask) {
  state().calls.push_back({Call::Kind::ShowError, text, mask});
  auto overlay = sharedInstance();
  overlay->show(StatusOverlayKind::Error, text, mask);
  // The timer holds a weak pointer, so it neither keeps the overlay alive past a reset nor touches
  // a destroyed one.
  std::weak_ptr<StatusOverlay> weak = overlay;
  // Scheduled after show(), because show() resets selfHide_ and would drop a timer made before it.
  // A later show or dismiss resets it as well.
  overlay->selfHide_ = RunLoop::main().schedule(kErrorDuration, [weak] {
    if (auto live = weak.lock()) live->hide();
  });
}

void StatusOverlay::dismiss() {
  state().calls.push_back({Call::Kind::Dismiss, std::nullopt, StatusOverlayMaskType::None});
  // Does not create the overlay when none exists.
  if (auto& overlay = state().overlay) overlay->hide();
}

void StatusOverlay::initWithFrame(const CGRect& frame) {
  UIWindow::initWithFrame(frame);
  setWindowLevel(UIWindowLevelStatusBar);

  box_ = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, kMinimumBoxSide, kMinimumBoxSide));
  box_->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
  box_->layer()->setCornerRadius(10);
  box_->layer()->setMasksToBounds(true);
  addSubview(box_);

  spinner_ = make<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle,
                                           UIActivityIndicatorViewStyle::WhiteLarge);
  box_->addSubview(spinner_);

  label_ = make<UILabel>(&UILabel::initWithFrame, CGRectZero);
  label_->setFont(UIFont::boldSystemFontOfSize(16));
  label_->setTextColor(UIColor::colorWithWhite(1, 1));
  label_->setTextAlignment(NSTextAlignment::Center);
  label_->setNumberOfLines(0);
  box_->addSubview(label_);
}

void StatusOverlay::show(StatusOverlayKind kind, const std::optional<std::string>& text, StatusOverlayMaskType mask) {
  cancelSelfHide();
  kind_ = kind;
  text_ = text;
  mask_ = mask;
  // The frame is reset on every show, so the window covers the current screen bounds.
  setFrame(UIScreen::mainScreen().bounds());
  // Only a Black mask dims the window and takes touches. With other masks the window stays clear
  // and hitTest passes touches through.
  bool blocking = mask == StatusOverlayMaskType::Black;
  setBackgroundColor(blocking ? UIColor::colorWithWhite(0, 0.5) : nullptr);
  setUserInteractionEnabled(blocking);
  label_->setText(text);
  if (kind == StatusOverlayKind::Status) {
    spinner_->startAnimating();
  } else {
    spinner_->stopAnimating();
  }
  setHidden(false);
  setNeedsLayout();
}

void StatusOverlay::hide() {
  cancelSelfHide();
  spinner_->stopAnimating();
  setHidden(true);
}

void StatusOverlay::cancelSelfHide() { selfHide_.reset(); }

std::shared_ptr<UIView> StatusOverlay::hitTest(const CGPoint& point, const std::shared_ptr<UIEvent>& event) {
  // Returning nullptr lets the touch reach whatever lies beneath, unless the overlay is shown with
  // a Black mask.
  if (isHidden() || mask_ != StatusOverlayMaskType::Black || !pointInside(point, event)) return nullptr;
  return self<UIView>();
}

void StatusOverlay::layoutSubviews() {
  UIWindow::layoutSubviews();
  bool hasText = text_ && !text_->empty();
  // Text wraps at 220 points, and the min below also caps a wider fit.
  CGSize textSize = hasText ? label_->sizeThatFits(CGSizeMake(kMaximumTextWidth, 1000)) : CGSizeZero;
  textSize.width = std::min(textSize.width, kMaximumTextWidth);
  bool spinning = kind_ == StatusOverlayKind::Status;
  CGSize spinnerSize = spinning ? spinner_->sizeThatFits(CGSizeZero) : CGSizeZero;

  CGFloat contentHeight = spinnerSize.height + textSize.height + (spinning && hasText ? kSpinnerGap : 0);
  CGFloat width = std::max(kMinimumBoxSide, std::max(textSize.width, spinnerSize.width) + 2 * kBoxPadding);
  // Only a box with a spinner keeps the 100-point minimum height. Example: a 37×37 spinner and
  // 150×20 text give content 37+20+12 = 69, width max(100, 150+32) = 182 and height max(100,
  // 69+32) = 101. An error with 80×20 text gives width 112 and height 52.
  CGFloat height = spinning ? std::max(kMinimumBoxSide, contentHeight + 2 * kBoxPadding) : contentHeight + 2 * kBoxPadding;
  CGRect bounds = this->bounds();
  box_->setFrame(CGRectMake(std::round((bounds.size.width - width) / 2), std::round((bounds.size.height - height) / 2),
                            width, height));

  // Content is centred vertically: a box 101 high with 69 of content puts the top at 16.
  CGFloat top = std::round((height - contentHeight) / 2);
  // The spinner gets a frame even for an error, where its size is zero.
  spinner_->setFrame(
      CGRectMake(std::round((width - spinnerSize.width) / 2), top, spinnerSize.width, spinnerSize.height));
  if (spinning) top += spinnerSize.height + (hasText ? kSpinnerGap : 0);
  label_->setFrame(CGRectMake(std::round((width - textSize.width) / 2), top, textSize.width, textSize.height));
}
