#include "platform/uikit/controls/UITextField.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/text/TextLayout.h"

NS_DEFINE_CLASS(UITextField, UIControl);

namespace {

std::shared_ptr<UIFont> defaultFont() { return UIFont::systemFontOfSize(17); }

// Bytes of the last character of well-formed UTF-8 text.
std::size_t lastCharacterBytes(const std::string& text) {
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return text.size() - start;
}

CGFloat verticalOrigin(UIControlContentVerticalAlignment alignment, const CGRect& rect, CGFloat height) {
  switch (alignment) {
    case UIControlContentVerticalAlignment::Top:
    case UIControlContentVerticalAlignment::Fill:
      return CGRectGetMinY(rect);
    case UIControlContentVerticalAlignment::Bottom:
      return CGRectGetMaxY(rect) - height;
    default:
      return CGRectGetMinY(rect) + (rect.size.height - height) / 2;
  }
}

}  // namespace

void UITextField::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  font_ = defaultFont();
  textColor_ = UIColor::blackColor();
}

void UITextField::setText(const std::optional<std::string>& text) { text_ = text.value_or(""); }

void UITextField::setFont(std::shared_ptr<UIFont> font) { font_ = font ? std::move(font) : defaultFont(); }

void UITextField::setTextColor(std::shared_ptr<UIColor> color) {
  textColor_ = color ? std::move(color) : UIColor::blackColor();
}

// Overlay views

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
  if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  setNeedsLayout();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode) {
  leftViewMode_ = mode;
  setNeedsLayout();
}

void UITextField::setRightView(std::shared_ptr<UIView> view) {
  if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  setNeedsLayout();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode) {
  rightViewMode_ = mode;
  setNeedsLayout();
}

bool UITextField::isShown(UITextFieldViewMode mode) const {
  switch (mode) {
    case UITextFieldViewMode::Always:
      return true;
    case UITextFieldViewMode::WhileEditing:
      return editing_;
    case UITextFieldViewMode::UnlessEditing:
      return !editing_;
    default:
      return false;
  }
}

void UITextField::placeOverlay(const std::shared_ptr<UIView>& view, UITextFieldViewMode mode, const CGRect& rect) {
  if (!view) return;
  bool mine = view->superview().get() == this;
  if (!isShown(mode)) {
    if (mine) view->removeFromSuperview();
    return;
  }
  if (!mine) addSubview(view);
  view->setFrame(rect);
}

void UITextField::layoutSubviews() {
  UIControl::layoutSubviews();
  placeOverlay(leftView_, leftViewMode_, leftViewRectForBounds(bounds()));
  placeOverlay(rightView_, rightViewMode_, rightViewRectForBounds(bounds()));
}

// Rectangles

CGRect UITextField::textRectForBounds(const CGRect& bounds) const {
  CGFloat left = CGRectGetMinX(bounds), right = CGRectGetMaxX(bounds);
  if (leftView_ && isShown(leftViewMode_)) left = CGRectGetMaxX(leftViewRectForBounds(bounds));
  if (rightView_ && isShown(rightViewMode_)) right = CGRectGetMinX(rightViewRectForBounds(bounds));
  return CGRectMake(left, CGRectGetMinY(bounds), std::max<CGFloat>(right - left, 0), bounds.size.height);
}

CGRect UITextField::editingRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }

CGRect UITextField::placeholderRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }

CGRect UITextField::leftViewRectForBounds(const CGRect& bounds) const {
  CGSize size = leftView_ ? leftView_->bounds().size : CGSizeZero;
  return CGRectMake(CGRectGetMinX(bounds), CGRectGetMinY(bounds) + (bounds.size.height - size.height) / 2, size.width,
                    size.height);
}

CGRect UITextField::rightViewRectForBounds(const CGRect& bounds) const {
  CGSize size = rightView_ ? rightView_->bounds().size : CGSizeZero;
  return CGRectMake(CGRectGetMaxX(bounds) - size.width, CGRectGetMinY(bounds) + (bounds.size.height - size.height) / 2,
                    size.width, size.height);
}

// Focus

bool UITextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!window() || !canBecomeFirstResponder()) return false;
  auto field = self<UITextField>();
  if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldBeginEditing(field)) return false;
  if (!UIControl::becomeFirstResponder()) return false;
  editing_ = true;
  setNeedsLayout();
  if (auto delegate = this->delegate()) delegate->textFieldDidBeginEditing(field);
  sendActionsForControlEvents(UIControlEventEditingDidBegin);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification, field);
  return true;
}

bool UITextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto field = self<UITextField>();
  if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldEndEditing(field)) return false;
  if (!UIControl::resignFirstResponder()) return false;
  editing_ = false;
  setNeedsLayout();
  if (auto delegate = this->delegate()) delegate->textFieldDidEndEditing(field);
  sendActionsForControlEvents(UIControlEventEditingDidEnd);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification, field);
  return true;
}

void UITextField::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  bool tracked = isTracking();
  UIControl::touchesEnded(touches, event);
  if (tracked && isTouchInside()) becomeFirstResponder();
}

// Keyboard

void UITextField::insertText(const std::string& text) {
  if (!editing_ || text.empty() || !NSString::isValidUTF8(text)) return;
  replaceCharacters(NSMakeRange(NSString::length(text_), 0), text, text_ + text);
}

void UITextField::deleteBackward() {
  if (!editing_ || text_.empty()) return;
  std::size_t bytes = lastCharacterBytes(text_);
  std::size_t units = bytes == 4 ? 2 : 1;  // beyond the basic plane: a surrogate pair
  std::size_t length = NSString::length(text_);
  replaceCharacters(NSMakeRange(length - units, units), "", text_.substr(0, text_.size() - bytes));
}

void UITextField::replaceCharacters(NSRange range, const std::string& replacement, std::string changed) {
  auto field = self<UITextField>();
  if (auto delegate = this->delegate();
      delegate && !delegate->shouldChangeCharactersInRange(field, range, replacement)) {
    return;
  }
  text_ = std::move(changed);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, field);
  sendActionsForControlEvents(UIControlEventEditingChanged);
}

void UITextField::pressReturn() {
  if (!editing_ || (enablesReturnKeyAutomatically_ && text_.empty())) return;
  auto delegate = this->delegate();
  if (!delegate || delegate->textFieldShouldReturn(self<UITextField>())) {
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
  }
}

// Drawing

void UITextField::drawLine(const std::string& text, const std::shared_ptr<UIColor>& color, const CGRect& rect) const {
  CGContextRef context = UIGraphicsGetCurrentContext();
  if (!context || text.empty()) return;
  TextLayout layout(text, font_, color);
  layout.setNumberOfLines(1);
  layout.setAlignment(textAlignment_);
  CGFloat width = layout.size().width;
  CGFloat y = verticalOrigin(contentVerticalAlignment(), rect, layout.size().height);
  CGContextSaveGState(context);
  if (editing_ && width > rect.size.width) {
    // The end of the text, where typing goes, stays in sight.
    CGContextClipToRect(context, rect);
    layout.drawAtPoint(context, {CGRectGetMaxX(rect) - width, y});
  } else {
    layout.setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    layout.setMaxSize({rect.size.width, TextLayout::kUnlimited});
    layout.drawAtPoint(context, {rect.origin.x, y});
  }
  CGContextRestoreGState(context);
}

void UITextField::drawTextInRect(const CGRect& rect) { drawLine(text_, textColor_, rect); }

void UITextField::drawPlaceholderInRect(const CGRect& rect) {
  drawLine(placeholder_.value_or(""), UIColor::colorWithWhite(0.7, 1), rect);
}

void UITextField::drawContentInContext(CGContextRef context) {
  if (!context) return;
  if (background_) background_->drawInRect(context, bounds());
  UIGraphicsPushContext(context);
  if (!text_.empty()) {
    drawTextInRect(editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds()));
  } else if (placeholder_ && !placeholder_->empty()) {
    CGRect rect = placeholderRectForBounds(bounds());
    CGContextSaveGState(context);
    CGContextTranslateCTM(context, rect.origin.x, rect.origin.y);
    drawPlaceholderInRect({CGPointZero, rect.size});
    CGContextRestoreGState(context);
  }
  UIGraphicsPopContext();
}
