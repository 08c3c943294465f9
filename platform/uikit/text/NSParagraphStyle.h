#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"

// The platform's values, scoped: NSTextAlignment::Left is NSTextAlignment::Left.
enum class NSTextAlignment : int { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

// NSLineBreakMode::ByWordWrapping is NSLineBreakMode::ByWordWrapping.
enum class NSLineBreakMode : int {
  ByWordWrapping = 0,
  ByCharWrapping = 1,
  ByClipping = 2,
  ByTruncatingHead = 3,
  ByTruncatingTail = 4,
  ByTruncatingMiddle = 5,
};

class NSMutableParagraphStyle;

// How the lines of a paragraph are aligned and broken: the value of NSParagraphStyleAttributeName.
class NSParagraphStyle : public NSObject {
 public:
  NS_DECLARE_CLASS(NSParagraphStyle)

  // Natural alignment, word wrapping; one shared instance.
  static std::shared_ptr<NSParagraphStyle> defaultParagraphStyle();

  NSTextAlignment alignment() const { return alignment_; }
  NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }

  std::shared_ptr<NSParagraphStyle> copy() const;
  std::shared_ptr<NSMutableParagraphStyle> mutableCopy() const;

  bool isEqual(const NSParagraphStyle& other) const;

 protected:
  NSTextAlignment alignment_ = NSTextAlignment::Natural;
  NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByWordWrapping;
};
