#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSRange.h"
#include "platform/uikit/scrolling/UITextView.h"
#include "platform/uikit/views/UIImageView.h"

// Helpers on text views.
namespace VXTextView {

// The tag that marks a text view's background image view.
inline constexpr long kBackgroundImageViewTag = 1888;

// Puts `imageView` behind the text at (0, -2, w, h) of the bounds, tagged, and
// insets the text 2 points from the top. An earlier one stays.
void setBackgroundImageView(const std::shared_ptr<UITextView>& textView, const std::shared_ptr<UIImageView>& imageView);
// The subview found by the tag, or nothing.
std::shared_ptr<UIImageView> backgroundImageView(const std::shared_ptr<UITextView>& textView);

// Clear background, "TimesNewRomanPSMT" of `fontPoint` (both members alike),
// the colour from six hex digits (unchecked) and the alignment code unchanged.
void quicklySetBoldFontPoint(const std::shared_ptr<UITextView>& textView, CGFloat fontPoint,
                             const std::optional<std::string>& hex, int textAlignment);
void quicklySetFontPoint(const std::shared_ptr<UITextView>& textView, CGFloat fontPoint,
                         const std::optional<std::string>& hex, int textAlignment);

// Clears the text's colours and marks `range` white on blue.
void highlightedTextWithRange(const std::shared_ptr<UITextView>& textView, NSRange range);

// A plain text view over the receiver's visible area (its bounds) with its
// text, attributed text, font, alignment, content size and editable flag.
std::shared_ptr<UITextView> copy(const std::shared_ptr<UITextView>& textView);

}  // namespace VXTextView
