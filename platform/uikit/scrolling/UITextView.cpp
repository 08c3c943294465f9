/*
 * Keeps the scroll view's content size in step with the text. Each change to the text, font or
 * container inset, and each layout that finds a new width, runs textDidChange. textDidChange wraps
 * the text to wrappingWidth with unlimited height and sets the content size. drawContentInContext
 * builds the same layout, so the drawn lines match the measured height.
 */
#include "platform/uikit/scrolling/UITextView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/TextLayout.h"

NS_DEFINE_CLASS(UITextView, UIScrollView);

namespace {

std::shared_ptr<UIFont> defaultFont() { return UIFont::fontWithName("Helvetica", 12); }

}  // namespace

UITextView::UITextView()
    : text_(defaultFont(), UIColor::blackColor(), NSTextAlignment::Natural, NSLineBreakMode::ByWordWrapping) {
  // Starts with an empty string so that text() always has a value to return.
  text_.setText("");
}

void UITextView::initWithFrame(const CGRect& frame) {
  UIScrollView::initWithFrame(frame);
  // The content size needs the frame's width, so it is computed only after the scroll view's
  // initialiser has run.
  textDidChange();
}

void UITextView::setText(const std::optional<std::string>& text) {
  text_.setText(text.value_or(""));
  textDidChange();
}

void UITextView::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
  if (text) {
    text_.setAttributedText(text);
  } else {
    text_.setText("");
  }
  textDidChange();
}

void UITextView::setFont(std::shared_ptr<UIFont> font) {
  text_.setFont(font ? std::move(font) : defaultFont());
  textDidChange();
}

void UITextView::setTextColor(std::shared_ptr<UIColor> color) {
  // Colour does not change the wrapped height, so the content size is left as it is.
  text_.setColor(color ? std::move(color) : UIColor::blackColor());
}

void UITextView::setTextAlignment(NSTextAlignment alignment) { text_.setAlignment(alignment); }

void UITextView::setTextContainerInset(const UIEdgeInsets& insets) {
  textContainerInset_ = insets;
  textDidChange();
}

CGFloat UITextView::wrappingWidth() const {
  // A view 320 wide with no side insets gives 320 - 0 - 0 - 10 = 310. A view too narrow for the
  // insets and padding gives 0 rather than a negative width.
  return std::max<CGFloat>(
      bounds().size.width - textContainerInset_.left - textContainerInset_.right - 2 * kLineFragmentPadding, 0);
}

void UITextView::textDidChange() {
  TextLayout layout(*attributedText(), font(), textColor());
  layout.setMaxSize({wrappingWidth(), TextLayout::kUnlimited});
  layout.setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  // An empty text still takes one line, where typing would start.
  CGFloat textHeight = text().empty() ? font()->lineHeight() : layout.size().height;
  // A wrapped height of 30.2 with the default insets gives 31 + 8 + 8 = 47.
  setContentSize({bounds().size.width, std::ceil(textHeight) + textContainerInset_.top + textContainerInset_.bottom});
}

void UITextView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  // textDidChange sets the content width to the bounds width, so later layouts at the same width
  // skip the rewrap.
  if (contentSize().width != bounds().size.width) textDidChange();
}

void UITextView::drawContentInContext(CGContextRef context) {
  // An empty text draws nothing, though textDidChange still gives it one line of height.
  if (!context || text().empty()) return;
  TextLayout layout(*attributedText(), font(), textColor());
  layout.setMaxSize({wrappingWidth(), TextLayout::kUnlimited});
  layout.setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  layout.drawAtPoint(context, {textContainerInset_.left + kLineFragmentPadding, textContainerInset_.top});
}
