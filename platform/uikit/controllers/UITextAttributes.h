#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/text/UIFont.h"

// The title text attributes of a bar item, one field per key the platform's
// dictionary takes; an absent field is a key not given.
struct UITextAttributes {
  std::shared_ptr<UIFont> font;              // UITextAttributeFont
  std::shared_ptr<UIColor> textColor;        // UITextAttributeTextColor
  std::shared_ptr<UIColor> textShadowColor;  // UITextAttributeTextShadowColor
  std::optional<UIOffset> textShadowOffset;  // UITextAttributeTextShadowOffset
};
