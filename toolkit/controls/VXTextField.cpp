/*
 * Implements VXTextField. The text and editing rectangles are the bounds inset by the paddings and
 * the overlay views' widths. The placeholder is drawn by hand with the stored font, colour and
 * alignments, followed by the optional second text at the right edge. The quick set-up methods
 * first style the text through VXTextFieldQuickSetup, then set up the placeholder from the same
 * size and alignment.
 */
#include "toolkit/controls/VXTextField.h"

#include <algorithm>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "toolkit/quick-setup/VXColor.h"
#include "toolkit/quick-setup/VXTextFieldQuickSetup.h"

NS_DEFINE_CLASS(VXTextField, UITextField);

namespace {

// A missing overlay view counts as 0 wide.
CGFloat widthOf(const std::shared_ptr<UIView>& view) { return view ? view->bounds().size.width : 0; }

// Example: rectangle width 200, text width 50: Right gives 150, Center 75, any other alignment 0.
CGFloat placeholderX(NSTextAlignment alignment, CGFloat width, CGFloat textWidth) {
  switch (alignment) {
    case NSTextAlignment::Right:
      return width - textWidth;
    case NSTextAlignment::Center:
      return (width - textWidth) / 2;
    default:
      return 0;
  }
}

// Example: height 30, text height 14: Center gives 8, Top 0, any other value 16.
CGFloat placeholderY(VXPlaceholderVerticalAlignment alignment, CGFloat height, CGFloat textHeight) {
  switch (alignment) {
    case VXPlaceholderVerticalAlignment::Center:
      return (height - textHeight) / 2;
    case VXPlaceholderVerticalAlignment::Top:
      return 0;
    default:
      return height - textHeight;
  }
}

}  // namespace

void VXTextField::initWithFrame(const CGRect& frame) {
  UITextField::initWithFrame(frame);
  placeholderFont_ = UIFont::boldSystemFontOfSize(12);
  placeholderColor_ = VXColor::colorWithHex("abc0c6");
  setContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
}

void VXTextField::drawPlaceholderInRect(const CGRect& rect) {
  // The fill colour set here applies to both texts; with no colour set, whatever fill the context
  // already has is used.
  if (placeholderColor_) placeholderColor_->setFill();
  // Measured with the placeholder's own font, not the field's font.
  CGSize size = NSString::sizeWithFont(placeholder(), placeholderFont_);
  CGFloat x = placeholderX(placeholderAlignment_, rect.size.width, size.width);
  CGFloat y = placeholderY(placeholderVerticalAlignment_, rect.size.height, size.height);
  NSString::drawInRect(placeholder(), CGRectMake(x, y, size.width, size.height), placeholderFont_);
  // The second text reuses the main text's y, so only its x differs: width minus its own width,
  // e.g. 200 - 40 = 160.
  if (!lastPlaceholder_) return;
  CGSize lastSize = NSString::sizeWithFont(lastPlaceholder_, placeholderFont_);
  NSString::drawInRect(lastPlaceholder_,
                       CGRectMake(rect.size.width - lastSize.width, y, lastSize.width, lastSize.height),
                       placeholderFont_);
}

CGRect VXTextField::textRectForBounds(const CGRect& bounds) const {
  // Doubled as whole numbers, wide enough that no padding overflows.
  int64_t horizontal = 2 * static_cast<int64_t>(horizontalPadding_);
  int64_t vertical = 2 * static_cast<int64_t>(verticalPadding_);
  // Example: bounds 200 x 40, paddings 10 and 5, both overlay views 30 wide: x = origin + 10 + 30,
  // width 200 - 20 - 60 = 120, height 40 - 10 = 30.
  CGFloat left = widthOf(leftView()), right = widthOf(rightView());
  CGFloat width = bounds.size.width - static_cast<CGFloat>(horizontal) - left - right;
  CGFloat height = bounds.size.height - static_cast<CGFloat>(vertical);
  // Paddings larger than the field leave an empty rectangle rather than a negative one.
  return CGRectMake(bounds.origin.x + horizontalPadding_ + left, bounds.origin.y + verticalPadding_,
                    std::max<CGFloat>(width, 0), std::max<CGFloat>(height, 0));
}

// Editing uses the same rectangle, so the text does not move when editing starts or ends.
CGRect VXTextField::editingRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }

void VXTextField::quicklySetBoldFontPoint(CGFloat fontPoint, const std::optional<std::string>& textColorHex,
                                          const std::optional<std::string>& placeHolderColorHex,
                                          const std::optional<std::string>& placeHolder, int textAlignment) {
  VXTextFieldQuickSetup::quicklySetBoldFontPoint(self<UITextField>(), fontPoint, textColorHex, textAlignment);
  setUpPlaceholder(fontPoint, placeHolderColorHex, placeHolder, textAlignment);
}

void VXTextField::quicklySetFontPoint(CGFloat fontPoint, const std::optional<std::string>& textColorHex,
                                      const std::optional<std::string>& placeHolderColorHex,
                                      const std::optional<std::string>& placeHolder, int textAlignment) {
  VXTextFieldQuickSetup::quicklySetFontPoint(self<UITextField>(), fontPoint, textColorHex, textAlignment);
  setUpPlaceholder(fontPoint, placeHolderColorHex, placeHolder, textAlignment);
}

void VXTextField::setUpPlaceholder(CGFloat fontPoint, const std::optional<std::string>& placeHolderColorHex,
                                   const std::optional<std::string>& placeHolder, int textAlignment) {
  // The one alignment number serves both the text, through the quick set-up, and the placeholder.
  placeholderAlignment_ = static_cast<NSTextAlignment>(textAlignment);
  placeholderColor_ = VXColor::colorWithHex(placeHolderColorHex);
  placeholderFont_ = UIFont::boldSystemFontOfSize(fontPoint);
  setPlaceholder(placeHolder);
}
