/*
 * Styles text fields: both public functions pass their bold or plain system font to setUp, which
 * applies a clear background, the font, the hex colour and the alignment in that order.
 */
#include "toolkit/quick-setup/VXTextFieldQuickSetup.h"

#include "platform/uikit/text/UIFont.h"
#include "toolkit/quick-setup/VXColor.h"

namespace VXTextFieldQuickSetup {

namespace {

void setUp(const std::shared_ptr<UITextField>& textField, std::shared_ptr<UIFont> font,
           const std::optional<std::string>& hex, int textAlignment) {
  textField->setBackgroundColor(UIColor::clearColor());
  textField->setFont(std::move(font));
  // An invalid hex throws here, leaving background and font changed and the alignment as before.
  textField->setTextColor(VXColor::colorWithHex(hex));
  // The code is cast unchanged, so callers must pass an NSTextAlignment value.
  textField->setTextAlignment(static_cast<NSTextAlignment>(textAlignment));
}

}  // namespace

void quicklySetBoldFontPoint(const std::shared_ptr<UITextField>& textField, CGFloat fontPoint,
                             const std::optional<std::string>& hex, int textAlignment) {
  setUp(textField, UIFont::boldSystemFontOfSize(fontPoint), hex, textAlignment);
}

void quicklySetFontPoint(const std::shared_ptr<UITextField>& textField, CGFloat fontPoint,
                         const std::optional<std::string>& hex, int textAlignment) {
  setUp(textField, UIFont::systemFontOfSize(fontPoint), hex, textAlignment);
}

}  // namespace VXTextFieldQuickSetup
