#pragma once

#include <memory>

#include "platform/foundation/NSRange.h"
#include "platform/uikit/text/NSAttributedString.h"

// `text` with its foreground and background colours cleared over the first
// `textLength` units and `range` marked white on blue (nothing for an empty
// range); nothing when there is no text.
std::shared_ptr<NSAttributedString> highlightedText(const std::shared_ptr<NSAttributedString>& text,
                                                    std::size_t textLength, NSRange range);
