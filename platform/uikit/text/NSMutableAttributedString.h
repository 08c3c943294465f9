#pragma once

#include <string>
#include <string_view>

#include "platform/uikit/text/NSAttributedString.h"

// An attributed string whose attributes can change; ranges count UTF-16 units and must lie within the text.
class NSMutableAttributedString : public NSAttributedString {
 public:
  NS_DECLARE_CLASS(NSMutableAttributedString)

  // Throws NSException "NSInvalidArgumentException" for an absent value.
  void addAttribute(const std::string& name, NSAttributeValue value, NSRange range);
  void addAttributes(const NSAttributes& attributes, NSRange range);
  void removeAttribute(std::string_view name, NSRange range);
  // Replaces every attribute over the range.
  void setAttributes(const NSAttributes& attributes, NSRange range);
};
