/*
 * Implements the single-line field on top of UIControl. Touches and keyboard calls move the byte
 * offsets anchor_ and caret_ through select. Edits go through replaceCharacters, which asks the
 * delegate before changing text_. becomeFirstResponder and resignFirstResponder switch editing_,
 * which the keyboard, clipboard and selection calls need, and they start or stop the caret's blink
 * timer. Drawing and hit-testing share one EditingLine, the text with the composition inserted at
 * the caret; building it also updates scrollX_ so the caret stays inside the visible rectangle.
 * Overlay views are added or removed at layout by their modes, and the text rectangle lies between
 * the ones shown.
 */
#include "platform/uikit/controls/UITextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UIPasteboard.h"
#include "platform/foundation/UntrustedText.h"
#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/text/TextBoundaries.h"
#include "platform/uikit/text/TextLayout.h"
#include "platform/uikit/views/UITouch.h"

NS_DEFINE_CLASS(UITextField, UIControl);

namespace {

// Used at init and whenever setFont gets null, so setFont never leaves font_ null.
std::shared_ptr<UIFont> defaultFont() { return UIFont::systemFontOfSize(17); }

// The tint the caret and the selection are drawn in: the platform's blue.
std::shared_ptr<UIColor> tintColor(CGFloat alpha = 1) { return UIColor::colorWithRed(0, 122.0 / 255, 1, alpha); }

// Where byte `offset` of the layout's text starts, in points from its left.
CGFloat xAtOffset(const TextLayout& layout, std::size_t offset) {
  PangoRectangle position;
  // Pango reports the leading edge of the cluster at that byte in Pango units; dividing by
  // PANGO_SCALE gives points.
  pango_layout_index_to_pos(layout.pangoLayout(), static_cast<int>(offset), &position);
  return static_cast<CGFloat>(position.x) / PANGO_SCALE;
}

// The byte offset nearest to `x` points from the layout's left.
std::size_t offsetAtX(const TextLayout& layout, const std::string& text, CGFloat x) {
  int index = 0, trailing = 0;
  // Pango gives the cluster under x on the first line (y 0), plus trailing, which is non-zero when
  // x falls in the cluster's right half. Stepping that many characters on from the index gives the
  // boundary after the cluster. For "ab", an x in the right half of 'b' gives index 1 with
  // trailing 1, so the result is 2. The result is clamped to the text's size.
  pango_layout_xy_to_index(layout.pangoLayout(), static_cast<int>(x * PANGO_SCALE), 0, &index, &trailing);
  const char* at = text.c_str() + index;
  if (trailing > 0) at = g_utf8_offset_to_pointer(at, trailing);
  return std::min(static_cast<std::size_t>(at - text.c_str()), text.size());
}

// `room` is the spare width beside the text. Centre takes half of it and Right takes all of it;
// every other alignment stays at the left. With 40 points spare, Center returns 20.
CGFloat horizontalOffset(NSTextAlignment alignment, CGFloat room) {
  switch (alignment) {
    case NSTextAlignment::Center:
      return room / 2;
    case NSTextAlignment::Right:
      return room;
    default:
      return 0;
  }
}

// Fill places the line like Top, and any other value centres it. For a rect at y 0 and 30 high
// holding a 20-point line, Center gives 5 and Bottom gives 10.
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

// The line being edited: the text with the composition at the caret, laid
// out on one line and placed in the rectangle so that the caret is in sight.
struct UITextField::EditingLine {
  // `shown` is text_ with markedText_ inserted at caret_. The layout is of `shown`, so offsets
  // passed to xAt index `shown`, not text_. x and y are where the layout's top-left is drawn.
  std::unique_ptr<TextLayout> layout;
  std::string shown;
  CGFloat x = 0, y = 0, height = 0;
  CGFloat xAt(std::size_t offset) const { return x + xAtOffset(*layout, offset); }
};

void UITextField::initWithFrame(const CGRect& frame) {
  // The font and colour are set after the base init, because drawing and layout dereference them.
  UIControl::initWithFrame(frame);
  font_ = defaultFont();
  textColor_ = UIColor::blackColor();
}

void UITextField::setText(const std::optional<std::string>& text) {
  // Goes through neither the delegate nor replaceCharacters. The composition is dropped, and the
  // caret moves to the end with no selection.
  text_ = text.value_or("");
  markedText_.clear();
  anchor_ = caret_ = text_.size();
  // While editing, the blink restarts so the caret shows at once at its new place.
  if (editing_) restartBlink();
}

void UITextField::setFont(std::shared_ptr<UIFont> font) { font_ = font ? std::move(font) : defaultFont(); }

void UITextField::setTextColor(std::shared_ptr<UIColor> color) {
  textColor_ = color ? std::move(color) : UIColor::blackColor();
}

// Overlay views

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
  // The old view is removed only while it is still this field's subview, so a view the caller
  // already moved elsewhere stays where it is. The new view is added at the next layout by
  // placeOverlay.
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

// The answer depends on editing_, so a mode can flip when editing begins or ends; both transitions
// call setNeedsLayout for that reason.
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
  // A view already present is not added again; a hidden one is taken out of the hierarchy rather
  // than kept invisible.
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
  // An overlay narrows the text rect only while its mode shows it. Example: with bounds 200 wide,
  // a 30-point left view and a 20-point right view, the text rect starts at x 30 and is 150 wide.
  // Overlapping views give a width of 0.
  if (leftView_ && isShown(leftViewMode_)) left = CGRectGetMaxX(leftViewRectForBounds(bounds));
  if (rightView_ && isShown(rightViewMode_)) right = CGRectGetMinX(rightViewRectForBounds(bounds));
  return CGRectMake(left, CGRectGetMinY(bounds), std::max<CGFloat>(right - left, 0), bounds.size.height);
}

CGRect UITextField::editingRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }

CGRect UITextField::placeholderRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }

CGRect UITextField::leftViewRectForBounds(const CGRect& bounds) const {
  // The view keeps its own size and is centred vertically. Example: bounds 40 high and a view 20
  // high gives y + 10. With no view the rect is empty at the left edge, so the text starts there.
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
  // The delegate is asked before the base class takes first responder, so a refusal leaves the old
  // responder in place. A delegate with no answer (nullopt) allows editing.
  if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldBeginEditing(field).value_or(true))
    return false;
  if (!UIControl::becomeFirstResponder()) return false;
  editing_ = true;
  // The caret starts at the end; a tap that began editing moves it afterwards in touchesEnded.
  anchor_ = caret_ = text_.size();
  restartBlink();
  setNeedsLayout();
  if (auto delegate = this->delegate()) delegate->textFieldDidBeginEditing(field);
  sendActionsForControlEvents(UIControlEventEditingDidBegin);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification, field);
  return true;
}

bool UITextField::resignFirstResponder() {
  // Not being first responder counts as success. The delegate can still refuse and keep editing
  // going.
  if (!isFirstResponder()) return true;
  auto field = self<UITextField>();
  if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldEndEditing(field).value_or(true))
    return false;
  if (!UIControl::resignFirstResponder()) return false;
  editing_ = false;
  // The composition is dropped without being committed, and any selection collapses to the caret.
  markedText_.clear();
  anchor_ = caret_;
  scrollX_ = 0;
  stopBlink();
  setNeedsLayout();
  if (auto delegate = this->delegate()) delegate->textFieldDidEndEditing(field);
  sendActionsForControlEvents(UIControlEventEditingDidEnd);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification, field);
  return true;
}

// Touches

void UITextField::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  // The base class runs first, so isTracking already reflects this touch; a disabled field does
  // not track. Drag-selection is disarmed for every new touch and armed again only for a single
  // tap while editing.
  UIControl::touchesBegan(touches, event);
  selectingByTouch_ = false;
  if (!editing_ || !isTracking() || touches.empty()) return;
  const auto& touch = *touches.begin();
  std::size_t offset = offsetAt(touch->locationInView(self<UIView>()));
  // A double tap selects the word around the touch and does not arm drag-selection.
  if (touch->tapCount() == 2) {
    auto [start, end] = TextBoundaries(text_).wordAround(offset);
    return select(start, end);
  }
  selectingByTouch_ = true;
  select(offset, offset);
}

void UITextField::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  UIControl::touchesMoved(touches, event);
  touchSelects(touches);
}

void UITextField::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  // isTracking is read before the base class handles the end, which finishes tracking. The drag's
  // last position is applied before the flag is cleared.
  bool tracked = isTracking();
  touchSelects(touches);
  selectingByTouch_ = false;
  UIControl::touchesEnded(touches, event);
  if (!tracked || !isTouchInside() || editing_) return;
  // Where the tap landed on the line as it was shown before editing.
  std::optional<std::size_t> offset;
  if (!touches.empty()) offset = offsetAt((*touches.begin())->locationInView(self<UIView>()));
  // becomeFirstResponder puts the caret at the end; on success it is moved to where the tap
  // landed. On failure nothing changes.
  if (becomeFirstResponder() && offset) select(*offset, *offset);
}

// A drag from where the touch began selects up to where it is now.
void UITextField::touchSelects(const UITouchSet& touches) {
  // The anchor stays where the touch began. select runs only when the caret actually moves, so a
  // still finger does not keep restarting the blink.
  if (!selectingByTouch_ || !editing_ || touches.empty()) return;
  std::size_t offset = offsetAt((*touches.begin())->locationInView(self<UIView>()));
  if (offset != caret_) select(anchor_, offset);
}

// The cluster boundary nearest to `point` (bounds coordinates) on the line.
std::size_t UITextField::offsetAt(const CGPoint& point) const {
  // Empty text gives 0 even during a composition. The line is laid out afresh on each call, which
  // also updates scrollX_.
  if (text_.empty()) return 0;
  CGRect rect = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
  auto line = editingLine(rect);
  std::size_t shown = offsetAtX(*line.layout, line.shown, point.x - line.x);
  // An offset inside the composition counts as the caret's own place.
  std::size_t marked = markedText_.size();
  // Example: text "abc", caret 1, marked "xy". The shown line is "axybc"; shown offsets 2 and 3
  // map to 1, and shown 4 maps to 2. The result is then snapped to the nearest cluster boundary of
  // text_.
  std::size_t offset = shown <= caret_ ? shown : shown < caret_ + marked ? caret_ : shown - marked;
  return TextBoundaries(text_).nearest(offset);
}

// Caret blinking

void UITextField::restartBlink() {
  // Setting the origin to now starts an even, caret-shown interval. That is how every edit and
  // caret move shows the caret at once.
  if (!editing_) return;
  stopBlink();
  blinkOriginNanos_ = Clock::shared().nowNanos();
  scheduleBlink();
}

// The timer's own callback also stops rescheduling once editing_ is false.
void UITextField::stopBlink() { blinkTimer_.reset(); }

// A timer at each change between shown and hidden: the window draws after
// run-loop work, so the caret's change reaches the screen.
void UITextField::scheduleBlink() {
  std::int64_t interval = Clock::nanosFromSeconds(kCaretBlinkInterval);
  std::int64_t elapsed = std::max<std::int64_t>(Clock::shared().nowNanos() - blinkOriginNanos_, 0);
  // The next multiple of the interval after the origin. Example: with a 0.5 s interval and 1.2 s
  // elapsed, 1.2 / 0.5 rounds down to 2, so the timer is due at origin + 1.5 s. The weak pointer
  // keeps the timer from holding the field alive.
  std::int64_t due = blinkOriginNanos_ + (elapsed / interval + 1) * interval;
  std::weak_ptr<UITextField> weak = self<UITextField>();
  blinkTimer_ = RunLoop::main().scheduleAt(due, [weak] {
    auto field = weak.lock();
    if (field && field->editing_) field->scheduleBlink();
  });
}

bool UITextField::isCaretShown() const {
  if (!editing_ || hasSelection()) return false;
  std::int64_t interval = Clock::nanosFromSeconds(kCaretBlinkInterval);
  std::int64_t elapsed = std::max<std::int64_t>(Clock::shared().nowNanos() - blinkOriginNanos_, 0);
  // Even intervals show and odd ones hide; 0.7 s elapsed is interval 1, so the caret is hidden. A
  // clock earlier than the origin counts as elapsed 0.
  return (elapsed / interval) % 2 == 0;
}

// Selection

NSRange UITextField::selectedRange() const {
  // Byte offsets are turned into UTF-16 counts by measuring the prefix and the selected slice. For
  // "€x" with bytes 3 to 4 selected, the range is location 1, length 1.
  std::size_t start = selectionStart();
  return NSMakeRange(NSString::length(std::string_view(text_).substr(0, start)),
                     NSString::length(std::string_view(text_).substr(start, selectionEnd() - start)));
}

void UITextField::select(std::size_t anchor, std::size_t caret) {
  // Only clamped to the text's size, not snapped; callers pass cluster boundaries.
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
  restartBlink();
}

void UITextField::moveCaret(std::size_t to, bool extending) {
  // Extending keeps the anchor and moves only the caret; otherwise both land on `to`.
  select(extending ? anchor_ : to, to);
}

void UITextField::moveLeft(bool extending) {
  if (!editing_) return;
  // Collapsing moves the caret to the selection's start, not one cluster left of it.
  if (!extending && hasSelection()) return moveCaret(selectionStart(), false);
  moveCaret(TextBoundaries(text_).previous(caret_), extending);
}

void UITextField::moveRight(bool extending) {
  if (!editing_) return;
  if (!extending && hasSelection()) return moveCaret(selectionEnd(), false);
  moveCaret(TextBoundaries(text_).next(caret_), extending);
}

void UITextField::moveToBeginning(bool extending) {
  if (editing_) moveCaret(0, extending);
}

void UITextField::moveToEnd(bool extending) {
  if (editing_) moveCaret(text_.size(), extending);
}

void UITextField::selectAll() {
  if (editing_) select(0, text_.size());
}

// Keyboard

void UITextField::insertText(const std::string& text) {
  if (!editing_) return;
  // The composition ends even when the text is refused. In that case the blink restarts by hand,
  // because replaceSelection, which would restart it through select, does not run.
  bool composed = !markedText_.empty();
  markedText_.clear();
  if (text.empty() || !NSString::isValidUTF8(text)) {
    if (composed) restartBlink();
    return;
  }
  replaceSelection(text);
}

void UITextField::deleteBackward() {
  if (!editing_) return;
  if (hasSelection()) return replaceSelection("");
  // Removes the bytes of the whole cluster before the caret; at offset 0 nothing happens.
  if (caret_ > 0) replaceCharacters(TextBoundaries(text_).previous(caret_), caret_, "");
}

void UITextField::deleteForward() {
  if (!editing_) return;
  if (hasSelection()) return replaceSelection("");
  if (caret_ < text_.size()) replaceCharacters(caret_, TextBoundaries(text_).next(caret_), "");
}

void UITextField::setMarkedText(const std::string& text) {
  // Unchanged text is ignored, so a repeated composition does not restart the blink. The delegate
  // is not asked, since the composition is not yet text.
  if (!editing_ || !NSString::isValidUTF8(text) || text == markedText_) return;
  markedText_ = text;
  restartBlink();
}

void UITextField::copy() {
  if (!editing_ || !hasSelection()) return;
  // Copies the selected bytes of text_; the composition is not included.
  UIPasteboard::generalPasteboard().setString(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
}

void UITextField::cut() {
  if (!editing_ || !hasSelection()) return;
  // The copy happens first, so if the delegate refuses the removal, the pasteboard still holds the
  // text.
  copy();
  replaceSelection("");
}

void UITextField::paste() {
  if (!editing_) return;
  auto pasted = UIPasteboard::generalPasteboard().string();
  if (!pasted) return;
  // Nothing is inserted when the pasteboard has no string or the one-line result is absent or
  // empty.
  auto line = UntrustedText::oneLine(*pasted);
  if (line && !line->empty()) replaceSelection(*line);
}

void UITextField::replaceSelection(const std::string& replacement) {
  replaceCharacters(selectionStart(), selectionEnd(), replacement);
}

void UITextField::replaceCharacters(std::size_t start, std::size_t end, const std::string& replacement) {
  auto field = self<UITextField>();
  std::string_view text(text_);
  // The delegate gets the range in UTF-16 units of the text before the change. A refusal leaves
  // both the text and the selection untouched.
  NSRange range = NSMakeRange(NSString::length(text.substr(0, start)), NSString::length(text.substr(start, end - start)));
  if (auto delegate = this->delegate();
      delegate && !delegate->shouldChangeCharactersInRange(field, range, replacement).value_or(true)) {
    return;
  }
  text_.replace(start, end - start, replacement);
  // Example: replacing bytes 1 to 3 of "hello" with "EY" gives "hEYlo" and a caret at byte 3.
  select(start + replacement.size(), start + replacement.size());
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, field);
  sendActionsForControlEvents(UIControlEventEditingChanged);
}

void UITextField::pressReturn() {
  // With the automatic setting on and the text empty, the delegate is not even asked. With no
  // delegate, or one that gives no answer, the action is sent. Editing does not end here.
  if (!editing_ || (enablesReturnKeyAutomatically_ && text_.empty())) return;
  auto delegate = this->delegate();
  if (!delegate || delegate->textFieldShouldReturn(self<UITextField>()).value_or(true)) {
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
  }
}

// Drawing

UITextField::EditingLine UITextField::editingLine(const CGRect& rect) const {
  EditingLine line;
  line.shown = text_;
  line.shown.insert(caret_, markedText_);
  line.layout = std::make_unique<TextLayout>(line.shown, font_, textColor_);
  line.layout->setNumberOfLines(1);
  CGSize size = line.layout->size();
  // An empty line still gets the font's line height, so the caret has a height to be drawn with.
  line.height = line.shown.empty() ? font_->lineHeight() : size.height;
  line.y = verticalOrigin(contentVerticalAlignment(), rect, line.height);
  // The caret's width is held back so a caret after the last character still fits.
  CGFloat room = rect.size.width - kCaretWidth;
  if (!editing_) {
    // Outside editing there is no scrolling; a line wider than the room starts at the left.
    line.x = CGRectGetMinX(rect) + horizontalOffset(textAlignment_, std::max<CGFloat>(room - size.width, 0));
    return line;
  }
  if (size.width <= room) {
    scrollX_ = 0;
    line.x = CGRectGetMinX(rect) + horizontalOffset(textAlignment_, room - size.width);
    return line;
  }
  // The x at the end of the composition, where the caret is drawn.
  CGFloat caretX = xAtOffset(*line.layout, caret_ + markedText_.size());
  // The first clamp moves the scroll as little as needed to put the caret within the room. The
  // second keeps the line from scrolling past either end. Example: room 100, width 300, scroll 0
  // and caret at 250 give a scroll of 150, so the caret lands 100 points in.
  scrollX_ = std::clamp(scrollX_, caretX - room, caretX);
  scrollX_ = std::clamp<CGFloat>(scrollX_, 0, size.width - room);
  line.x = CGRectGetMinX(rect) - scrollX_;
  return line;
}

void UITextField::drawEditingLine(const EditingLine& line, const CGRect& rect) const {
  CGContextRef context = UIGraphicsGetCurrentContext();
  if (!context || line.shown.empty()) return;
  CGContextSaveGState(context);
  // The clip matters because a scrolled line extends past the rectangle on either side.
  CGContextClipToRect(context, rect);
  line.layout->drawAtPoint(context, {line.x, line.y});
  CGContextRestoreGState(context);
}

void UITextField::drawLine(const std::string& text, const std::shared_ptr<UIColor>& color, const CGRect& rect) const {
  CGContextRef context = UIGraphicsGetCurrentContext();
  if (!context || text.empty()) return;
  TextLayout layout(text, font_, color);
  layout.setNumberOfLines(1);
  layout.setAlignment(textAlignment_);
  // Outside editing the text is cut at its tail to the rectangle's width instead of scrolling.
  layout.setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
  layout.setMaxSize({rect.size.width, TextLayout::kUnlimited});
  CGFloat y = verticalOrigin(contentVerticalAlignment(), rect, layout.size().height);
  CGContextSaveGState(context);
  layout.drawAtPoint(context, {rect.origin.x, y});
  CGContextRestoreGState(context);
}

void UITextField::drawTextInRect(const CGRect& rect) {
  // While editing, the same scrolled layout used for hit-testing is drawn.
  if (editing_) return drawEditingLine(editingLine(rect), rect);
  drawLine(text_, textColor_, rect);
}

void UITextField::drawPlaceholderInRect(const CGRect& rect) {
  // The placeholder ignores textColor_ and always uses the light grey.
  drawLine(placeholder_.value_or(""), UIColor::colorWithWhite(0.7, 1), rect);
}

void UITextField::drawContentInContext(CGContextRef context) {
  if (!context) return;
  if (background_) background_->drawInRect(context, bounds());
  // Pushing the context lets drawTextInRect and the other helpers draw through
  // UIGraphicsGetCurrentContext. The order is background, then selection, then text or
  // placeholder, then underline and caret, so each is drawn over the one before.
  UIGraphicsPushContext(context);
  CGRect rect = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
  std::optional<EditingLine> line;
  if (editing_) line = editingLine(rect);
  CGContextSaveGState(context);
  CGContextClipToRect(context, rect);
  if (line && hasSelection()) {
    CGFloat start = line->xAt(selectionStart()), end = line->xAt(selectionEnd());
    // The selection is a quarter-opacity tint, painted before the text so the text stays legible
    // over it.
    tintColor(0.25)->setFill();
    CGContextFillRect(context, CGRectMake(start, line->y, end - start, line->height));
  }
  CGContextRestoreGState(context);
  // A composition alone counts as text here, so the placeholder is not drawn under it.
  if (!text_.empty() || !markedText_.empty()) {
    drawTextInRect(rect);
  } else if (placeholder_ && !placeholder_->empty()) {
    CGRect placeholderRect = placeholderRectForBounds(bounds());
    CGContextSaveGState(context);
    CGContextTranslateCTM(context, placeholderRect.origin.x, placeholderRect.origin.y);
    drawPlaceholderInRect({CGPointZero, placeholderRect.size});
    CGContextRestoreGState(context);
  }
  if (line) drawCompositionAndCaret(*line, rect);
  UIGraphicsPopContext();
}

// The composition underlined in the text's colour, and the caret after it.
void UITextField::drawCompositionAndCaret(const EditingLine& line, const CGRect& rect) const {
  CGContextRef context = UIGraphicsGetCurrentContext();
  CGContextSaveGState(context);
  CGContextClipToRect(context, rect);
  std::size_t markedEnd = caret_ + markedText_.size();
  if (!markedText_.empty()) {
    // Both ends come from the shown line, where the composition occupies bytes caret_ to caret_
    // plus its size.
    CGFloat start = line.xAt(caret_), end = line.xAt(markedEnd);
    textColor_->setFill();
    // On whole points, so that it stays one crisp line.
    CGContextFillRect(context, CGRectMake(start, std::floor(line.y + line.height) - 1, end - start, 1));
  }
  if (isCaretShown()) {
    // The caret is centred on the boundary and rounded to a whole point. It is then clamped inside
    // the rectangle: x 100.3 gives round(99.3) = 99, and in a rect spanning 0 to 50, an x of 51
    // becomes 48.
    CGFloat x = std::clamp(std::round(line.xAt(markedEnd) - kCaretWidth / 2), CGRectGetMinX(rect),
                           CGRectGetMaxX(rect) - kCaretWidth);
    tintColor()->setFill();
    CGContextFillRect(context, CGRectMake(x, line.y, kCaretWidth, line.height));
  }
  CGContextRestoreGState(context);
}
