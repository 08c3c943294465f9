/*
 * Defines the paragraph style's shared default, its two copy methods and equality, all of which
 * work only on the alignment and line break mode fields.
 */
#include "platform/uikit/text/NSParagraphStyle.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/text/NSMutableParagraphStyle.h"

NS_DEFINE_CLASS(NSParagraphStyle, NSObject);

std::shared_ptr<NSParagraphStyle> NSParagraphStyle::defaultParagraphStyle() {
  // A function-local static is built once, on first call, so every caller shares this one
  // instance.
  static const std::shared_ptr<NSParagraphStyle> kStyle = [] {
    return make<NSParagraphStyle>(&NSParagraphStyle::init);
  }();
  return kStyle;
}

std::shared_ptr<NSParagraphStyle> NSParagraphStyle::copy() const {
  // Each call makes a new object holding the same two values, so changing one never changes the
  // other.
  auto style = make<NSParagraphStyle>(&NSParagraphStyle::init);
  style->alignment_ = alignment_;
  style->lineBreakMode_ = lineBreakMode_;
  return style;
}

std::shared_ptr<NSMutableParagraphStyle> NSParagraphStyle::mutableCopy() const {
  auto style = make<NSMutableParagraphStyle>(&NSMutableParagraphStyle::init);
  style->setAlignment(alignment_);
  style->setLineBreakMode(lineBreakMode_);
  return style;
}

// Compares values, not identity: two separate styles with equal fields are equal.
bool NSParagraphStyle::isEqual(const NSParagraphStyle& other) const {
  return alignment_ == other.alignment_ && lineBreakMode_ == other.lineBreakMode_;
}
