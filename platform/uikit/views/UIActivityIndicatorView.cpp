/*
 * Draws a spinning wheel whose colour comes from its style and whose brightest spoke is derived
 * from the clock at each draw, measured from the moment animation started. startAnimating and
 * stopAnimating flip the animating flag and, when hidesWhenStopped is on, the view's visibility.
 * The style must be set before initWithFrame runs, since that step picks the colour from it.
 */
#include "platform/uikit/views/UIActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(UIActivityIndicatorView, UIView);

namespace {

constexpr int kSpokes = 12;
constexpr double kSecondsPerTurn = 1;

std::shared_ptr<UIColor> colorOfStyle(UIActivityIndicatorViewStyle style) {
  return style == UIActivityIndicatorViewStyle::Gray ? UIColor::grayColor() : UIColor::whiteColor();
}

}  // namespace

void UIActivityIndicatorView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setUserInteractionEnabled(false);
  color_ = colorOfStyle(style_);
  // The view starts stopped, and hidesWhenStopped starts on, so it starts hidden.
  setHidden(true);
}

void UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style) {
  // Set before initWithFrame, which reads style_ to choose the colour.
  style_ = style;
  initWithFrame({CGPointZero, sizeOfStyle(style)});
}

CGSize UIActivityIndicatorView::sizeOfStyle(UIActivityIndicatorViewStyle style) {
  return style == UIActivityIndicatorViewStyle::WhiteLarge ? CGSize{37, 37} : CGSize{20, 20};
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
  style_ = style;
  // A colour set with setColor is replaced here; the frame keeps its size.
  color_ = colorOfStyle(style);
}

void UIActivityIndicatorView::startAnimating() {
  if (animating_) return;
  animating_ = true;
  // Restarting resets the start time, so the wheel always begins at spoke 0.
  startTime_ = Clock::shared().now();
  if (hidesWhenStopped_) setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While stopped the change shows or hides the view at once; while animating, visibility waits
  // for stopAnimating.
  if (!animating_) setHidden(hides);
}

CGSize UIActivityIndicatorView::sizeThatFits(const CGSize& /*size*/) const { return sizeOfStyle(style_); }

int UIActivityIndicatorView::leadingSpoke() const {
  if (!animating_) return 0;
  double turns = (Clock::shared().now() - startTime_) / kSecondsPerTurn;
  // Only the fraction of the current turn matters: 2.3 seconds after start gives 0.3 of a turn,
  // 0.3 * 12 = 3.6, so spoke 3 leads.
  return static_cast<int>(std::floor((turns - std::floor(turns)) * kSpokes)) % kSpokes;
}

void UIActivityIndicatorView::drawContentInContext(CGContextRef context) {
  if (!context || !color_) return;
  CGRect box = bounds();
  CGFloat radius = std::min(box.size.width, box.size.height) / 2;
  // Empty bounds draw nothing.
  if (radius <= 0) return;
  // Saving and restoring keeps the translation, line cap, width and stroke colour from reaching
  // later drawing.
  CGContextSaveGState(context);
  CGContextTranslateCTM(context, CGRectGetMidX(box), CGRectGetMidY(box));
  CGContextSetLineCap(context, CGLineCap::Round);
  CGContextSetLineWidth(context, radius * 0.2);
  int lead = leadingSpoke();
  for (int spoke = 0; spoke < kSpokes; ++spoke) {
    // The leading spoke is solid; those behind it fade.
    int behind = (lead - spoke + kSpokes) % kSpokes;
    double alpha = color_->alpha() * (1 - 0.75 * behind / (kSpokes - 1));
    // The quarter-turn offset puts spoke 0 along negative y; each later spoke is 30 degrees
    // further.
    double angle = 2 * std::numbers::pi * spoke / kSpokes - std::numbers::pi / 2;
    CGContextSetRGBStrokeColor(context, color_->red(), color_->green(), color_->blue(), alpha);
    // Each spoke runs from 45% to 85% of the radius, with a stroke width of 20% of the radius.
    CGContextMoveToPoint(context, std::cos(angle) * radius * 0.45, std::sin(angle) * radius * 0.45);
    CGContextAddLineToPoint(context, std::cos(angle) * radius * 0.85, std::sin(angle) * radius * 0.85);
    CGContextStrokePath(context);
  }
  CGContextRestoreGState(context);
}
