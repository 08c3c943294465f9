/*
 * Configures labels and rich-text labels in one call. Each public overload ends in one of two
 * private setUp helpers, which write background, font, colour and alignment, plus the line-break
 * mode for plain labels. Overloads that take text run the matching set-up first and set the text
 * last, so an invalid colour throws before the text changes.
 */
#include "toolkit/quick-setup/VXLabel.h"

#include "platform/foundation/NSString.h"
#include "platform/uikit/text/UIFont.h"
#include "toolkit/quick-setup/TextHighlight.h"
#include "toolkit/quick-setup/VXColor.h"

namespace VXLabel {

namespace {

// Background and font are written before colorWithHex runs, so an invalid hex throws with those
// two changed and the colour, alignment and line-break mode untouched.
void setUp(const std::shared_ptr<UILabel>& label, std::shared_ptr<UIFont> font, const Hex& hex, int textAlignment,
           NSLineBreakMode lineBreakMode) {
  label->setBackgroundColor(UIColor::clearColor());
  label->setFont(std::move(font));
  label->setTextColor(VXColor::colorWithHex(hex));
  label->setTextAlignment(static_cast<NSTextAlignment>(textAlignment));
  label->setLineBreakMode(lineBreakMode);
}

// Example: 1 becomes Center, while 3, 7 and -1 all become Justified.
RichTextLabelAlignment richTextAlignment(int code) {
  switch (code) {
    case 0:
      return RichTextLabelAlignment::Left;
    case 1:
      return RichTextLabelAlignment::Center;
    case 2:
      return RichTextLabelAlignment::Right;
    default:
      return RichTextLabelAlignment::Justified;
  }
}

void setUp(const std::shared_ptr<RichTextLabel>& label, std::shared_ptr<UIFont> font, const Hex& hex,
           int textAlignment) {
  // The mapping runs before any setter and cannot throw, so an invalid hex fails at the colour, as
  // in the plain-label helper.
  RichTextLabelAlignment alignment = richTextAlignment(textAlignment);
  label->setBackgroundColor(UIColor::clearColor());
  label->setFont(std::move(font));
  label->setTextColor(VXColor::colorWithHex(hex));
  label->setTextAlignment(alignment);
}

}  // namespace

void quicklySetBoldFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment) {
  // Delegates to the line-break overload with tail truncation; the number of lines stays as it
  // was.
  quicklySetBoldFontPoint(label, fontPoint, hex, textAlignment, NSLineBreakMode::ByTruncatingTail);
}

void quicklySetBoldFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment, const std::optional<std::string>& text) {
  quicklySetBoldFontPoint(label, fontPoint, hex, textAlignment);
  label->setText(text);
}

void quicklySetBoldFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment, NSLineBreakMode lineBreakMode) {
  setUp(label, UIFont::boldSystemFontOfSize(fontPoint), hex, textAlignment, lineBreakMode);
}

void quicklySetFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex, int textAlignment) {
  quicklySetFontPoint(label, fontPoint, hex, textAlignment, NSLineBreakMode::ByTruncatingTail);
}

void quicklySetFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex, int textAlignment,
                         const std::optional<std::string>& text) {
  quicklySetFontPoint(label, fontPoint, hex, textAlignment);
  label->setText(text);
}

void quicklySetFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex, int textAlignment,
                         NSLineBreakMode lineBreakMode) {
  setUp(label, UIFont::systemFontOfSize(fontPoint), hex, textAlignment, lineBreakMode);
  // Only word wrapping sets the line count to 0 (unlimited); other modes keep the label's current
  // count.
  if (lineBreakMode == NSLineBreakMode::ByWordWrapping) label->setNumberOfLines(0);
}

void quicklyHighlightedTextWithRange(const std::shared_ptr<UILabel>& label, NSRange range) {
  // The plain text's length, 0 when the text is missing, goes with the range to highlightedText,
  // whose result replaces the attributed text.
  label->setAttributedText(
      highlightedText(label->attributedText(), NSString::length(label->text().value_or("")), range));
}

std::shared_ptr<UILabel> copy(const std::shared_ptr<UILabel>& label) {
  // Line-break mode, number of lines and attributed styling are not carried over.
  auto made = make<UILabel>(&UILabel::initWithFrame, label->frame());
  made->setText(label->text());
  made->setTextColor(label->textColor());
  made->setBackgroundColor(label->backgroundColor());
  made->setTextAlignment(label->textAlignment());
  made->setFont(label->font());
  return made;
}

void quicklySetBoldFontPoint(const std::shared_ptr<RichTextLabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment, const std::optional<std::string>& text) {
  quicklySetBoldFontPoint(label, fontPoint, hex, textAlignment);
  label->setText(text);
}

void quicklySetFontPoint(const std::shared_ptr<RichTextLabel>& label, CGFloat fontPoint, const Hex& hex,
                         int textAlignment, const std::optional<std::string>& text) {
  // Runs the bold set-up with the text, then swaps in the plain system font of the same size,
  // ending like the four-argument plain set-up plus the text.
  quicklySetBoldFontPoint(label, fontPoint, hex, textAlignment, text);
  label->setFont(UIFont::systemFontOfSize(fontPoint));
}

void quicklySetFontPoint(const std::shared_ptr<RichTextLabel>& label, CGFloat fontPoint, const Hex& hex,
                         int textAlignment) {
  setUp(label, UIFont::systemFontOfSize(fontPoint), hex, textAlignment);
}

void quicklySetBoldFontPoint(const std::shared_ptr<RichTextLabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment) {
  setUp(label, UIFont::boldSystemFontOfSize(fontPoint), hex, textAlignment);
}

}  // namespace VXLabel
