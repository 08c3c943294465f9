#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSRange.h"
#include "platform/foundation/RunLoopHandle.h"
#include "platform/uikit/controls/UIControl.h"
#include "platform/uikit/controls/UITextFieldDelegate.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/text/NSParagraphStyle.h"
#include "platform/uikit/text/UIFont.h"

enum class UITextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

enum class UIReturnKeyType {
  Default = 0,
  Go = 1,
  Google = 2,
  Join = 3,
  Next = 4,
  Route = 5,
  Search = 6,
  Send = 7,
  Yahoo = 8,
  Done = 9,
  EmergencyCall = 10,
};

inline constexpr const char* UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

// One line of editable text over an optional stretched background image, with
// views at its left and right ends shown by their modes.
//
// Editing: a tap, or becomeFirstResponder while in a window, starts it. While
// editing, a caret (2 points wide, in the tint colour, blinking on the run
// loop's clock) stands between grapheme clusters, or a selection is
// highlighted; a tap places the caret, a drag or a double tap selects; the
// keyboard types, deletes and moves at the caret; the input method's
// composition shows underlined at the caret until it commits. Each accepted
// change posts one UITextFieldTextDidChangeNotification and then sends
// EditingChanged; setText posts and sends nothing. The text is never absent.
class UITextField : public UIControl {
 public:
  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UITextField)

  const std::string& text() const { return text_; }
  // Absent becomes "".
  virtual void setText(const std::optional<std::string>& text);
  const std::optional<std::string>& placeholder() const { return placeholder_; }
  void setPlaceholder(std::optional<std::string> placeholder) { placeholder_ = std::move(placeholder); }
  const std::shared_ptr<UIFont>& font() const { return font_; }
  // nullptr restores the system font 17.
  virtual void setFont(std::shared_ptr<UIFont> font);
  const std::shared_ptr<UIColor>& textColor() const { return textColor_; }
  // nullptr restores black.
  virtual void setTextColor(std::shared_ptr<UIColor> color);
  NSTextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(NSTextAlignment alignment) { textAlignment_ = alignment; }
  // Stretched over the bounds.
  const std::shared_ptr<UIImage>& background() const { return background_; }
  void setBackground(std::shared_ptr<UIImage> image) { background_ = std::move(image); }

  UIReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
  // When on, the return key does nothing while the text is empty.
  bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
  void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKeyAutomatically_ = enables; }

  std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

  // Overlay views: subviews while their mode shows them, placed at layout by
  // the view rectangles.
  const std::shared_ptr<UIView>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<UIView> view);
  UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(UITextFieldViewMode mode);
  const std::shared_ptr<UIView>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<UIView> view);
  UITextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(UITextFieldViewMode mode);
  // Stored; the field shows no clear button of its own.
  UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(UITextFieldViewMode mode) { clearButtonMode_ = mode; }

  bool isEditing() const { return editing_; }

  // The caret (length 0) or the selection, in UTF-16 units. setText puts the
  // caret at the end.
  NSRange selectedRange() const;
  // What the input method is composing: shown at the caret, not yet text.
  const std::string& markedText() const { return markedText_; }

  static constexpr CGFloat kCaretWidth = 2;
  // The caret shows for one interval and hides for the next; it is shown
  // again at once after every key.
  static constexpr double kCaretBlinkInterval = 0.5;

  // Where things go within `bounds`. The text goes between the overlay views
  // shown; the placeholder and the edited text go where the text goes; the
  // overlay views sit at the ends, centred vertically, at their own size.
  virtual CGRect textRectForBounds(const CGRect& bounds) const;
  virtual CGRect editingRectForBounds(const CGRect& bounds) const;
  virtual CGRect placeholderRectForBounds(const CGRect& bounds) const;
  virtual CGRect leftViewRectForBounds(const CGRect& bounds) const;
  virtual CGRect rightViewRectForBounds(const CGRect& bounds) const;

  // Both draw into the current context. The placeholder is drawn only while
  // the text is empty, in a context moved to the placeholder rectangle, so
  // `rect` is that rectangle's size at (0, 0); by default in 70 % grey, in the
  // field's font.
  virtual void drawTextInRect(const CGRect& rect);
  virtual void drawPlaceholderInRect(const CGRect& rect);

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  // Asks the delegate, takes over from the old first responder, then tells the
  // delegate, sends EditingDidBegin and posts the begin notification.
  bool becomeFirstResponder() override;
  // Asks the delegate, then tells it, sends EditingDidEnd and posts the end
  // notification.
  bool resignFirstResponder() override;

  // The keyboard; nothing happens unless editing. A change asks
  // shouldChangeCharactersInRange with the selection, or the caret's range.
  // Text that is not UTF-8 is not taken. Inserting ends a composition.
  void insertText(const std::string& text);
  // The selection, else the grapheme cluster before / after the caret.
  void deleteBackward();
  void deleteForward();
  // Moves the caret by a cluster, or to an end of the text; extending moves
  // only the selection's moving end. Without extending, a selection
  // collapses to its start (left) or its end (right) first.
  void moveLeft(bool extending = false);
  void moveRight(bool extending = false);
  void moveToBeginning(bool extending = false);
  void moveToEnd(bool extending = false);
  // The clipboard, through the general pasteboard. Paste inserts one line
  // of valid UTF-8 (controls become spaces, line breaks go, at most 4 KiB)
  // in place of the selection.
  void selectAll();
  void copy();
  void cut();
  void paste();
  // The input method's composition; "" ends it without text.
  void setMarkedText(const std::string& text);
  // Asks textFieldShouldReturn (also with an empty text, unless the return key
  // is then disabled); YES sends EditingDidEndOnExit.
  void pressReturn();

  // A tap ending inside starts editing. While editing a touch places the
  // caret, a drag selects from where it began, a double tap selects a word.
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void layoutSubviews() override;
  void drawContentInContext(CGContextRef context) override;

 private:
  bool isShown(UITextFieldViewMode mode) const;
  void placeOverlay(const std::shared_ptr<UIView>& view, UITextFieldViewMode mode, const CGRect& rect);
  struct EditingLine;
  // Replaces bytes [start, end) when the delegate agrees; the caret ends
  // after the replacement.
  void replaceCharacters(std::size_t start, std::size_t end, const std::string& replacement);
  void replaceSelection(const std::string& replacement);
  bool hasSelection() const { return anchor_ != caret_; }
  std::size_t selectionStart() const { return std::min(anchor_, caret_); }
  std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
  void select(std::size_t anchor, std::size_t caret);
  void moveCaret(std::size_t to, bool extending);
  std::size_t offsetAt(const CGPoint& point) const;
  void touchSelects(const UITouchSet& touches);
  void restartBlink();
  void stopBlink();
  void scheduleBlink();
  bool isCaretShown() const;
  EditingLine editingLine(const CGRect& rect) const;
  void drawEditingLine(const EditingLine& line, const CGRect& rect) const;
  void drawCompositionAndCaret(const EditingLine& line, const CGRect& rect) const;
  void drawLine(const std::string& text, const std::shared_ptr<UIColor>& color, const CGRect& rect) const;

  std::string text_;
  std::optional<std::string> placeholder_;
  std::shared_ptr<UIFont> font_;
  std::shared_ptr<UIColor> textColor_;
  NSTextAlignment textAlignment_ = NSTextAlignment::Left;
  std::shared_ptr<UIImage> background_;
  UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
  bool enablesReturnKeyAutomatically_ = false;
  std::weak_ptr<UITextFieldDelegate> delegate_;
  std::shared_ptr<UIView> leftView_;
  std::shared_ptr<UIView> rightView_;
  UITextFieldViewMode leftViewMode_ = UITextFieldViewMode::Never;
  UITextFieldViewMode rightViewMode_ = UITextFieldViewMode::Never;
  UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::Never;
  bool editing_ = false;

  // Byte offsets into text_, on cluster boundaries: the selection's fixed
  // and moving ends (equal for a caret).
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::string markedText_;
  bool selectingByTouch_ = false;
  std::int64_t blinkOriginNanos_ = 0;
  RunLoopHandle blinkTimer_;
  // How far a line wider than its rectangle is scrolled to keep the caret in sight.
  mutable CGFloat scrollX_ = 0;
};
