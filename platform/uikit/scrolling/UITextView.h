#pragma once

#include <memory>
#include <string>

#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/text/StyledText.h"

// Scrolling text: word-wrapped to the width, with the text container inset
// (8 points above and below) and 5 points of padding on either side of each
// line. The text is never absent; the attributed text stays in step with the
// view's font, colour and alignment as a label's does. The content size is
// the width by the wrapped text's height plus the container inset, computed
// whenever the text, its look or the width changes.
class UITextView : public UIScrollView {
 public:
  // Space either side of each line.
  static constexpr CGFloat kLineFragmentPadding = 5;

  UITextView();
  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UITextView)

  const std::string& text() const { return *text_.text(); }
  // Absent becomes "".
  virtual void setText(const std::optional<std::string>& text);
  std::shared_ptr<NSAttributedString> attributedText() const { return text_.attributedText(); }
  // Absent becomes "".
  virtual void setAttributedText(const std::shared_ptr<NSAttributedString>& text);
  const std::shared_ptr<UIFont>& font() const { return text_.font(); }
  // nullptr restores Helvetica 12.
  virtual void setFont(std::shared_ptr<UIFont> font);
  const std::shared_ptr<UIColor>& textColor() const { return text_.color(); }
  // nullptr restores black.
  virtual void setTextColor(std::shared_ptr<UIColor> color);
  NSTextAlignment textAlignment() const { return text_.alignment(); }
  virtual void setTextAlignment(NSTextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  UIEdgeInsets textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(const UIEdgeInsets& insets);

  // The width changed: the content size follows.
  void layoutSubviews() override;
  // The text from the top of the content, so the content offset and inset move it.
  void drawContentInContext(CGContextRef context) override;

 private:
  void textDidChange();
  CGFloat wrappingWidth() const;

  StyledText text_;
  bool editable_ = true;
  UIEdgeInsets textContainerInset_{8, 0, 8, 0};
};
