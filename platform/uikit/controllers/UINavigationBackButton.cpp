/*
 * Sizes and draws the back button; sizeThatFits and drawRect measure the title with the same
 * 17-point system font, so the drawn title lands inside the width the layout asked for. The tint
 * starts black, and setting a null tint brings black back, so drawRect has a colour to read.
 */
#include "platform/uikit/controllers/UINavigationBackButton.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/CGContext.h"
#include "platform/uikit/text/NSStringDrawing.h"

NS_DEFINE_CLASS(UINavigationBackButton, UIControl);

void UINavigationBackButton::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  tintColor_ = UIColor::blackColor();
}

void UINavigationBackButton::setTitle(const std::string& title) { title_ = title; }

void UINavigationBackButton::setTintColor(std::shared_ptr<UIColor> color) {
  tintColor_ = color ? std::move(color) : UIColor::blackColor();
}

CGSize UINavigationBackButton::sizeThatFits(const CGSize& size) const {
  CGFloat width = kChevronWidth;
  if (!title_.empty()) width += kTitleGap + NSString::sizeWithFont(title_, font()).width;
  // A zero or negative height asks for none in particular, so the current bounds height is kept;
  // e.g. an empty title with bounds 44 high gives 13 by 44.
  return CGSizeMake(width, size.height > 0 ? size.height : bounds().size.height);
}

void UINavigationBackButton::drawRect(const CGRect& /*rect*/) {
  CGContextRef context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGFloat middle = bounds().size.height / 2;
  CGContextSetRGBStrokeColor(context, tintColor_->red(), tintColor_->green(), tintColor_->blue(), tintColor_->alpha());
  CGContextSetLineWidth(context, 3);
  CGContextSetLineCap(context, CGLineCap::Round);
  // The chevron points left: from 10 above the middle near the chevron's right edge to the left
  // edge at mid-height, then back out to 10 below the middle.
  CGContextMoveToPoint(context, kChevronWidth - 2, middle - 10);
  CGContextAddLineToPoint(context, 2, middle);
  CGContextAddLineToPoint(context, kChevronWidth - 2, middle + 10);
  CGContextStrokePath(context);
  if (title_.empty()) return;
  CGSize textSize = NSString::sizeWithFont(title_, font());
  tintColor_->setFill();
  NSString::drawAtPoint(title_, CGPointMake(kChevronWidth + kTitleGap, middle - textSize.height / 2), font());
}

// The whole control, title and chevron, fades while highlighted and returns to full opacity
// otherwise.
void UINavigationBackButton::controlStateDidChange() { setAlpha(isHighlighted() ? 0.2 : 1); }
