#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSRange.h"
#include "platform/services/RichTextLabel.h"
#include "platform/uikit/views/UILabel.h"

// One-call set-ups of labels and rich-text labels: clear background, font
// (bold or plain system font), text colour from six hex digits (unchecked: any
// other length raises "Error Color"), alignment code, and optionally the text.
namespace VXLabel {

using Hex = std::optional<std::string>;

// Labels take the alignment code unchanged; the members without a line-break
// mode truncate the tail.
void quicklySetBoldFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment);
void quicklySetBoldFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment, const std::optional<std::string>& text);
// Keeps the number of lines whatever the mode.
void quicklySetBoldFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment, NSLineBreakMode lineBreakMode);
void quicklySetFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex, int textAlignment);
void quicklySetFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex, int textAlignment,
                         const std::optional<std::string>& text);
// Word wrapping (mode 0) also lifts the line limit.
void quicklySetFontPoint(const std::shared_ptr<UILabel>& label, CGFloat fontPoint, const Hex& hex, int textAlignment,
                         NSLineBreakMode lineBreakMode);

// Clears the text's colours and marks `range` white on blue.
void quicklyHighlightedTextWithRange(const std::shared_ptr<UILabel>& label, NSRange range);

// A plain label with the receiver's frame, text, colours, alignment and font.
std::shared_ptr<UILabel> copy(const std::shared_ptr<UILabel>& label);

// Rich-text labels number alignments 0 left, 1 right, 2 centre, 3 justified;
// the codes 0 left, 1 centre, 2 right map onto them, anything else justifies.
void quicklySetBoldFontPoint(const std::shared_ptr<RichTextLabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment, const std::optional<std::string>& text);
void quicklySetFontPoint(const std::shared_ptr<RichTextLabel>& label, CGFloat fontPoint, const Hex& hex,
                         int textAlignment, const std::optional<std::string>& text);
void quicklySetFontPoint(const std::shared_ptr<RichTextLabel>& label, CGFloat fontPoint, const Hex& hex,
                         int textAlignment);
void quicklySetBoldFontPoint(const std::shared_ptr<RichTextLabel>& label, CGFloat fontPoint, const Hex& hex,
                             int textAlignment);

}  // namespace VXLabel
