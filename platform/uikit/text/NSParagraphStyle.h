#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"

enum NSTextAlignment : int {
  NSTextAlignmentLeft = 0,
  NSTextAlignmentCenter = 1,
  NSTextAlignmentRight = 2,
  NSTextAlignmentJustified = 3,
  NSTextAlignmentNatural = 4,
};

enum NSLineBreakMode : int {
  NSLineBreakByWordWrapping = 0,
  NSLineBreakByCharWrapping = 1,
  NSLineBreakByClipping = 2,
  NSLineBreakByTruncatingHead = 3,
  NSLineBreakByTruncatingTail = 4,
  NSLineBreakByTruncatingMiddle = 5,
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
  NSTextAlignment alignment_ = NSTextAlignmentNatural;
  NSLineBreakMode lineBreakMode_ = NSLineBreakByWordWrapping;
};
