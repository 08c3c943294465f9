#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/controls/UIButton.h"

// One-call set-ups of buttons. Alignment codes: 0 left, 1 centre, 2 right,
// anything else fill. Colours are six hex digits ("313746").
namespace VXButton {

using Hex = std::optional<std::string>;

// Title font (bold or plain system font), the normal title colour when `hex`
// is six characters long (otherwise the colours stay), the content alignment,
// and with `title`, the normal state's title.
void quicklySetBoldFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, const Hex& hex,
                             int textAlignment);
void quicklySetBoldFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, const Hex& hex,
                             int textAlignment, const std::optional<std::string>& title);
void quicklySetBoldFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, int textAlignment,
                             const std::optional<std::string>& title);
void quicklySetFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, const Hex& hex, int textAlignment);
void quicklySetFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, const Hex& hex, int textAlignment,
                         const std::optional<std::string>& title);
void quicklySetFontPoint(const std::shared_ptr<UIButton>& button, CGFloat fontPoint, int textAlignment,
                         const std::optional<std::string>& title);

// Per state, in the order normal, highlighted, selected. Colours are not
// checked, so a text that is not six characters long raises "Error Color".
void quicklySetNormalTextColorHex(const std::shared_ptr<UIButton>& button, const Hex& normal, const Hex& highlighted,
                                  const Hex& selected);
void quicklySetNormalImageNamed(const std::shared_ptr<UIButton>& button, const std::optional<std::string>& normal,
                                const std::optional<std::string>& highlighted,
                                const std::optional<std::string>& selected);
// Stretchable backgrounds: only the middle of each picture stretches.
void quicklySetNormalBackgroundImageNamed(const std::shared_ptr<UIButton>& button,
                                          const std::optional<std::string>& normal,
                                          const std::optional<std::string>& highlighted,
                                          const std::optional<std::string>& selected);

// Edge insets that put the normal image above the normal title, the image's
// top at `topY` and the title `padding` below it; `type` does not matter.
void quicklyTopImageBottomTitleType(const std::shared_ptr<UIButton>& button, int type, int padding, CGFloat topY);

// A new button of the receiver's class and type, set up like it; states that
// fall back to the normal value fall back on the copy too.
std::shared_ptr<UIButton> copy(const std::shared_ptr<UIButton>& button);

}  // namespace VXButton
