#pragma once

#include <memory>
#include <string>

#include "platform/uikit/text/NSAttributedString.h"
#include "platform/uikit/text/UIFont.h"

// Marked-up text (Pango markup: <b>, <span foreground=...>, ...) as an
// attributed string.
namespace MarkupText {

// The markup's text with `base` everywhere and the markup's weight, size and
// colours on top, in `font`'s family; the whole text as it stands, with `base`,
// when the markup does not parse.
std::shared_ptr<NSAttributedString> attributedStringFromMarkup(const std::string& markup, const NSAttributes& base,
                                                               const std::shared_ptr<UIFont>& font);

}  // namespace MarkupText
