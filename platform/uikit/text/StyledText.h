#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/text/NSAttributedString.h"
#include "platform/uikit/text/NSParagraphStyle.h"
#include "platform/uikit/text/UIFont.h"

// The text of a label or text view: an attributed string kept in step with the
// view's own font, colour, alignment and line break mode.
// - Plain text is rebuilt with all four over the whole text, so earlier
//   colouring goes.
// - Attributed text keeps its attributes; ranges without a font, a foreground
//   colour or a paragraph style take the view's. Its first paragraph style
//   becomes the view's alignment and line break mode.
// - A new font, colour, alignment or line break mode is applied over the whole
//   text, replacing what ranges had.
class StyledText {
 public:
  StyledText(std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color, NSTextAlignment alignment,
             NSLineBreakMode lineBreakMode);

  // Absent when there is no text.
  const std::optional<std::string>& text() const { return text_; }
  // Null when there is no text.
  std::shared_ptr<NSAttributedString> attributedText() const { return attributedText_; }
  void setText(const std::optional<std::string>& text);
  void setAttributedText(const std::shared_ptr<NSAttributedString>& text);

  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font);
  const std::shared_ptr<UIColor>& color() const { return color_; }
  void setColor(std::shared_ptr<UIColor> color);
  NSTextAlignment alignment() const { return alignment_; }
  void setAlignment(NSTextAlignment alignment);
  NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(NSLineBreakMode mode);

 private:
  NSAttributes ownAttributes() const;
  std::shared_ptr<NSParagraphStyle> paragraphStyle() const;
  void applyOverWholeText(const std::string& name, const NSAttributeValue& value);

  std::optional<std::string> text_;
  std::shared_ptr<NSAttributedString> attributedText_;
  std::shared_ptr<UIFont> font_;
  std::shared_ptr<UIColor> color_;
  NSTextAlignment alignment_;
  NSLineBreakMode lineBreakMode_;
};
