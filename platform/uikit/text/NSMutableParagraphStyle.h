#pragma once

#include "platform/uikit/text/NSParagraphStyle.h"

// A paragraph style whose alignment and line break mode can be set.
class NSMutableParagraphStyle : public NSParagraphStyle {
 public:
  NS_DECLARE_CLASS(NSMutableParagraphStyle)

  void setAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
  void setLineBreakMode(NSLineBreakMode lineBreakMode) { lineBreakMode_ = lineBreakMode; }
};
