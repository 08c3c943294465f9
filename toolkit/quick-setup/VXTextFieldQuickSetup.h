#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/controls/UITextField.h"

// The quick set-up pair of text fields (the platform category's name is taken
// by the padded text field class, hence this namespace's name).
namespace VXTextFieldQuickSetup {

// Clear background, the bold or plain system font of `fontPoint`, the colour
// from six hex digits (unchecked: other lengths raise "Error Color" after the
// background and font are set) and the alignment code unchanged.
void quicklySetBoldFontPoint(const std::shared_ptr<UITextField>& textField, CGFloat fontPoint,
                             const std::optional<std::string>& hex, int textAlignment);
void quicklySetFontPoint(const std::shared_ptr<UITextField>& textField, CGFloat fontPoint,
                         const std::optional<std::string>& hex, int textAlignment);

}  // namespace VXTextFieldQuickSetup
