/*
 * Keeps text_ and attributedText_ set or cleared together, and keeps the view's four settings in
 * step with the attributed string. The attributed string is never edited in place. Each change
 * builds a new string or a mutable copy and stores it, so a string handed out earlier by
 * attributedText() keeps its old attributes. paragraphStyle() builds a fresh style from the
 * current alignment and line break mode each time it is used.
 */
#include "platform/uikit/text/StyledText.h"

#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/NSMutableParagraphStyle.h"

StyledText::StyledText(std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color, NSTextAlignment alignment,
                       NSLineBreakMode lineBreakMode)
    : font_(std::move(font)), color_(std::move(color)), alignment_(alignment), lineBreakMode_(lineBreakMode) {}

NSAttributes StyledText::ownAttributes() const {
  return {{NSFontAttributeName, font_},
          {NSForegroundColorAttributeName, color_},
          {NSParagraphStyleAttributeName, paragraphStyle()}};
}

std::shared_ptr<NSParagraphStyle> StyledText::paragraphStyle() const {
  // A new style on every call, so one stored in an attributed string does not follow later changes
  // to these fields.
  auto style = alloc<NSMutableParagraphStyle>();
  style->setAlignment(alignment_);
  style->setLineBreakMode(lineBreakMode_);
  return style;
}

void StyledText::setText(const std::optional<std::string>& text) {
  if (!text) {
    text_.reset();
    attributedText_.reset();
    return;
  }
  // Plain text gets the font, colour and paragraph style over its whole length, discarding any
  // ranges the previous text had.
  auto attributed = make<NSAttributedString, const std::string&, const NSAttributes&>(
      &NSAttributedString::initWithString, *text, ownAttributes());
  text_ = attributed->string();
  attributedText_ = attributed;
}

void StyledText::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
  // A null string clears both members, as setText does for absent text.
  if (!text) return setText(std::nullopt);
  auto filled = text->mutableCopy();
  NSAttributes own = ownAttributes();
  // Walks the runs of equal attributes. Each step jumps to the end of the run found, so every
  // character is visited once. Empty text skips the loop.
  for (std::size_t index = 0; index < filled->length();) {
    NSRange run;
    NSAttributes attributes = filled->attributesAtIndex(index, &run);
    for (const auto& [name, value] : own) {
      // Only names missing from this run are filled in; names the run already has keep their
      // values.
      if (!attributes.contains(name)) filled->addAttribute(name, value, run);
    }
    index = NSMaxRange(run);
  }
  if (filled->length() > 0) {
    // Only the first character's paragraph style is read back into the view's settings. It is
    // either the string's own style or the one just filled in, so the settings remain unchanged
    // when none was present.
    if (auto style =
            NSAttributeValueAs<NSParagraphStyle>(filled->attributesAtIndex(0), NSParagraphStyleAttributeName)) {
      alignment_ = style->alignment();
      lineBreakMode_ = style->lineBreakMode();
    }
  }
  text_ = filled->string();
  attributedText_ = filled;
}

void StyledText::applyOverWholeText(const std::string& name, const NSAttributeValue& value) {
  // With no text, or empty text, only the stored setting changes.
  if (!attributedText_ || attributedText_->length() == 0) return;
  auto changed = attributedText_->mutableCopy();
  // addAttribute over the full range replaces whatever each run had for this name.
  changed->addAttribute(name, value, NSMakeRange(0, changed->length()));
  attributedText_ = changed;
}

void StyledText::setFont(std::shared_ptr<UIFont> font) {
  font_ = std::move(font);
  applyOverWholeText(NSFontAttributeName, font_);
}

void StyledText::setColor(std::shared_ptr<UIColor> color) {
  color_ = std::move(color);
  applyOverWholeText(NSForegroundColorAttributeName, color_);
}

void StyledText::setAlignment(NSTextAlignment alignment) {
  alignment_ = alignment;
  applyOverWholeText(NSParagraphStyleAttributeName, paragraphStyle());
}

void StyledText::setLineBreakMode(NSLineBreakMode mode) {
  lineBreakMode_ = mode;
  applyOverWholeText(NSParagraphStyleAttributeName, paragraphStyle());
}
