/*
 * Builds and draws one table row. initWithStyle makes the view at kDefaultFrame with a white
 * background and a content view that fills it. placeContentView runs on each layout and on each
 * accessory change, and trims the content view by the accessory band. Drawing paints the selection
 * grey, the separator and the chevron first, then the view's own content, so the subviews end up
 * on top of them.
 */
#include "platform/uikit/scrolling/UITableViewCell.h"

#include <algorithm>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/CGContext.h"

NS_DEFINE_CLASS(UITableViewCell, UIView);

namespace {

// The platform's light greys: the highlight of a selected row, and the
// separator lines and chevrons.
constexpr CGFloat kHighlightGrey = 0.85;
constexpr CGFloat kLineRed = 0.78, kLineGreen = 0.78, kLineBlue = 0.8;
constexpr CGFloat kSeparatorThickness = 1;

// The chevron: its size, line width and distance from the right edge.
constexpr CGFloat kChevronWidth = 8, kChevronHeight = 13, kChevronLine = 2, kChevronRightMargin = 15;

}  // namespace

void UITableViewCell::initWithFrame(const CGRect& frame) {
  // initWithStyle resets the frame to kDefaultFrame through the view's initialiser, so the
  // caller's frame has to be applied afterwards.
  initWithStyle(UITableViewCellStyle::Default, std::nullopt);
  setFrame(frame);
}

void UITableViewCell::initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) {
  UIView::initWithFrame(kDefaultFrame);
  style_ = style;
  reuseIdentifier_ = reuseIdentifier;
  setBackgroundColor(UIColor::whiteColor());
  // Made at the default bounds. The autoresizing mask lets it follow later size changes, and
  // placeContentView then narrows it for the accessory.
  contentView_ = make<UIView>(&UIView::initWithFrame, bounds());
  contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  addSubview(contentView_);
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
  accessoryType_ = type;
  placeContentView();
}

void UITableViewCell::setSelected(bool selected, bool /*animated*/) { selected_ = selected; }

void UITableViewCell::layoutSubviews() {
  UIView::layoutSubviews();
  placeContentView();
}

void UITableViewCell::placeContentView() {
  // Before initWithStyle has made the content view there is nothing to place.
  if (!contentView_) return;
  CGFloat accessory = accessoryType_ == UITableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
  CGSize size = bounds().size;
  // A 320-point row with a disclosure indicator gets a content view 287 wide. A cell narrower than
  // 33 points gets width 0, never a negative width.
  contentView_->setFrame(CGRectMake(0, 0, std::max<CGFloat>(size.width - accessory, 0), size.height));
}

void UITableViewCell::drawContentInContext(CGContextRef context) {
  // Blue and Gray both paint the same grey.
  if (selected_ && selectionStyle_ != UITableViewCellSelectionStyle::None) drawSelectionHighlight(context);
  if (showsSeparator_) drawSeparator(context);
  if (accessoryType_ == UITableViewCellAccessoryType::DisclosureIndicator) drawDisclosureIndicator(context);
  UIView::drawContentInContext(context);
}

void UITableViewCell::drawSelectionHighlight(CGContextRef context) const {
  CGContextSetRGBFillColor(context, kHighlightGrey, kHighlightGrey, kHighlightGrey, 1);
  CGContextFillRect(context, bounds());
}

void UITableViewCell::drawSeparator(CGContextRef context) const {
  CGRect box = bounds();
  CGContextSetRGBFillColor(context, kLineRed, kLineGreen, kLineBlue, 1);
  // A 1-point band inside the bounds along the bottom edge: on bounds that start at 0 and are 44
  // high, it covers y 43 to 44.
  CGContextFillRect(context, CGRectMake(CGRectGetMinX(box), CGRectGetMaxY(box) - kSeparatorThickness, box.size.width,
                                        kSeparatorThickness));
}

void UITableViewCell::drawDisclosureIndicator(CGContextRef context) const {
  CGRect box = bounds();
  // On a 320 by 44 row, left = 320 - 15 - 8 = 297. The tip is at x 305, y 22, and the arms end at
  // y 15.5 and 28.5.
  CGFloat left = CGRectGetMaxX(box) - kChevronRightMargin - kChevronWidth, middle = CGRectGetMidY(box);
  // Saving and restoring the state keeps the stroke colour, line width and round cap out of later
  // drawing in this context.
  CGContextSaveGState(context);
  CGContextSetRGBStrokeColor(context, kLineRed, kLineGreen, kLineBlue, 1);
  CGContextSetLineWidth(context, kChevronLine);
  CGContextSetLineCap(context, CGLineCap::Round);
  CGContextMoveToPoint(context, left, middle - kChevronHeight / 2);
  CGContextAddLineToPoint(context, left + kChevronWidth, middle);
  CGContextAddLineToPoint(context, left, middle + kChevronHeight / 2);
  CGContextStrokePath(context);
  CGContextRestoreGState(context);
}
