#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/text/NSAttributedString.h"
#include "platform/uikit/text/StyledText.h"
#include "platform/uikit/text/TextLayout.h"
#include "platform/uikit/views/UIView.h"

// Read-only text: no text, system font 17, black, left-aligned, one line
// truncated at the tail, no background and no interaction until set.
//
// The attributed text stays in step with the label's own values (StyledText):
// setting text drops earlier colouring; setting a font, colour, alignment or
// line break mode applies it over the whole text. "text", "attributedText" and
// "font" are observable.
//
// A label keeps the layout it draws with (measured once and drawn frame after
// frame while its text, look and bounds size stay) and the sizes that fit the
// last few widths; every setter that changes what the text looks like drops
// both.
class UILabel : public UIView {
 public:
  UILabel();
  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UILabel)

  const std::optional<std::string>& text() const { return text_.text(); }
  virtual void setText(const std::optional<std::string>& text);
  std::shared_ptr<NSAttributedString> attributedText() const { return text_.attributedText(); }
  virtual void setAttributedText(const std::shared_ptr<NSAttributedString>& text);
  const std::shared_ptr<UIFont>& font() const { return text_.font(); }
  // nullptr restores the system font 17.
  virtual void setFont(std::shared_ptr<UIFont> font);
  const std::shared_ptr<UIColor>& textColor() const { return text_.color(); }
  // nullptr restores black.
  virtual void setTextColor(std::shared_ptr<UIColor> color);
  NSTextAlignment textAlignment() const { return text_.alignment(); }
  virtual void setTextAlignment(NSTextAlignment alignment);
  NSLineBreakMode lineBreakMode() const { return text_.lineBreakMode(); }
  virtual void setLineBreakMode(NSLineBreakMode mode);
  // 0 is no limit.
  std::size_t numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(std::size_t lines);

  // Drawn under the text at the offset when set.
  const std::shared_ptr<UIColor>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::shared_ptr<UIColor> color) { shadowColor_ = std::move(color); }
  CGSize shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(CGSize offset) { shadowOffset_ = offset; }
  // While highlighted, the whole text shows in this colour when set.
  const std::shared_ptr<UIColor>& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::shared_ptr<UIColor> color) { highlightedTextColor_ = std::move(color); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

  // The text's size in whole points: one unwrapped line for a one-line label,
  // else wrapped within size.width (no limit when it is 0 or less), at most
  // numberOfLines lines.
  CGSize sizeThatFits(const CGSize& size) const override;

  // Where the lines shown within `bounds` go: their size, at the bounds' origin.
  virtual CGRect textRectForBounds(const CGRect& bounds, std::size_t numberOfLines) const;
  // Draws the text into the current context, centred vertically in `rect`.
  virtual void drawTextInRect(const CGRect& rect);
  // The text within the bounds (drawContentInContext makes the context current).
  void drawRect(const CGRect& rect) override;

 private:
  // A layout of the text kept for one bounds size and number of lines.
  struct KeptLayout {
    std::unique_ptr<TextLayout> layout;
    CGSize limit;
    std::size_t lines = 0;
  };
  // How many widths sizeThatFits remembers.
  static constexpr std::size_t kFittingSizesKept = 4;

  // Limits and modes of this label on a layout of its text.
  void configure(TextLayout& layout, CGSize limit, std::size_t lines) const;
  // The text in its own colours, or in one colour given when drawn (shadow, highlight).
  TextLayout& layoutOfText(CGSize limit, std::size_t lines) const;
  TextLayout& layoutInOneColor(CGSize limit, std::size_t lines) const;
  TextLayout& keptLayout(KeptLayout& kept, bool oneColor, CGSize limit, std::size_t lines) const;
  CGSize measureFittingSize(CGFloat width) const;
  void textDidChange();

  StyledText text_;
  mutable KeptLayout textLayout_, oneColorLayout_;
  mutable std::vector<std::pair<CGFloat, CGSize>> fittingSizes_;
  std::size_t numberOfLines_ = 1;
  std::shared_ptr<UIColor> shadowColor_;
  CGSize shadowOffset_{0, -1};
  std::shared_ptr<UIColor> highlightedTextColor_;
  bool highlighted_ = false;
};
