#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/text/UIFont.h"

// Where the placeholder sits vertically in its rectangle; any value other than
// Center and Top puts it at the bottom.
enum class VXPlaceholderVerticalAlignment : int { Center = 0, Top = 1, Bottom = 2 };

// A text field whose text is inset by whole-point paddings beside its overlay
// views, and which draws its placeholder itself: its own font, colour and
// alignments, and an optional second text pinned to the right edge.
class VXTextField : public UITextField {
 public:
  NS_DECLARE_CLASS(VXTextField)

  // Paddings 0, bold system font 12 in "abc0c6" for the placeholder, left and
  // centred, content centred vertically.
  void initWithFrame(const CGRect& frame) override;

  // Left and right, besides the overlay views.
  int32_t horizontalPadding() const { return horizontalPadding_; }
  void setHorizontalPadding(int32_t padding) { horizontalPadding_ = padding; }
  // Top and bottom.
  int32_t verticalPadding() const { return verticalPadding_; }
  void setVerticalPadding(int32_t padding) { verticalPadding_ = padding; }
  // Stored only.
  long textVerticalAlignment() const { return textVerticalAlignment_; }
  void setTextVerticalAlignment(long alignment) { textVerticalAlignment_ = alignment; }

  // Both placeholder texts are drawn in this font and colour.
  const std::shared_ptr<UIFont>& placeholderFont() const { return placeholderFont_; }
  void setPlaceholderFont(std::shared_ptr<UIFont> font) { placeholderFont_ = std::move(font); }
  const std::shared_ptr<UIColor>& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(std::shared_ptr<UIColor> color) { placeholderColor_ = std::move(color); }
  // Right and Center as named; any other value is left.
  NSTextAlignment placeholderAlignment() const { return placeholderAlignment_; }
  void setPlaceholderAlignment(NSTextAlignment alignment) { placeholderAlignment_ = alignment; }
  VXPlaceholderVerticalAlignment placeholderVerticalAlignment() const { return placeholderVerticalAlignment_; }
  void setPlaceholderVerticalAlignment(VXPlaceholderVerticalAlignment alignment) {
    placeholderVerticalAlignment_ = alignment;
  }
  // Drawn ending at the right edge, on the placeholder's line, whenever the
  // placeholder is drawn.
  const std::optional<std::string>& lastPlaceholder() const { return lastPlaceholder_; }
  void setLastPlaceholder(std::optional<std::string> text) { lastPlaceholder_ = std::move(text); }

  // Positions come from the rectangle's size only: the platform hands it over
  // at (0, 0) in a context moved to the placeholder rectangle.
  void drawPlaceholderInRect(const CGRect& rect) override;
  // The bounds less the paddings and the widths of both overlay views, whether
  // or not their modes show them now.
  CGRect textRectForBounds(const CGRect& bounds) const override;
  CGRect editingRectForBounds(const CGRect& bounds) const override;

  // The text field quick set-up (bold or plain text), then the placeholder's
  // alignment, colour, bold font of the same size and text. `textAlignment` is
  // the platform's alignment number.
  void quicklySetBoldFontPoint(CGFloat fontPoint, const std::optional<std::string>& textColorHex,
                               const std::optional<std::string>& placeHolderColorHex,
                               const std::optional<std::string>& placeHolder, int textAlignment);
  void quicklySetFontPoint(CGFloat fontPoint, const std::optional<std::string>& textColorHex,
                           const std::optional<std::string>& placeHolderColorHex,
                           const std::optional<std::string>& placeHolder, int textAlignment);

 private:
  void setUpPlaceholder(CGFloat fontPoint, const std::optional<std::string>& placeHolderColorHex,
                        const std::optional<std::string>& placeHolder, int textAlignment);

  int32_t horizontalPadding_ = 0;
  int32_t verticalPadding_ = 0;
  long textVerticalAlignment_ = 0;
  std::shared_ptr<UIFont> placeholderFont_;
  std::shared_ptr<UIColor> placeholderColor_;
  NSTextAlignment placeholderAlignment_ = NSTextAlignment::Left;
  VXPlaceholderVerticalAlignment placeholderVerticalAlignment_ = VXPlaceholderVerticalAlignment::Center;
  std::optional<std::string> lastPlaceholder_;
};
