#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIView.h"

class NSAttributedString;

// Its own numbering, not the platform's text alignment.
enum class RichTextLabelAlignment { Left = 0, Right = 1, Center = 2, Justified = 3 };

// A label of marked-up text (Pango markup: <b>, <span foreground=...>, ...),
// drawn from its top-left corner, wrapped within its width. Text whose markup
// does not parse is drawn as it is, tags and all. The background colour is the
// view's.
class RichTextLabel : public UIView {
 public:
  // System font 15, black, left aligned, no text.
  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(RichTextLabel)

  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font) { font_ = std::move(font); }
  const std::shared_ptr<UIColor>& textColor() const { return textColor_; }
  void setTextColor(std::shared_ptr<UIColor> colour) { textColor_ = std::move(colour); }
  RichTextLabelAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(RichTextLabelAlignment alignment) { textAlignment_ = alignment; }
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }

  // The text as drawn: the markup's text and attributes (weight, size,
  // colours) over the label's font and colour, or the text as it is when its
  // markup does not parse. Absent for no text.
  std::shared_ptr<NSAttributedString> displayedText() const;

  void drawContentInContext(CGContextRef context) override;

 private:
  std::shared_ptr<UIFont> font_;
  std::shared_ptr<UIColor> textColor_;
  RichTextLabelAlignment textAlignment_ = RichTextLabelAlignment::Left;
  std::optional<std::string> text_;
};
