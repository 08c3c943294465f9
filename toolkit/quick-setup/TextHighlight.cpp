/*
 * Returns a marked copy of an attributed text and leaves the source untouched. Both colours are
 * cleared first, so each call shows only its own range and none of the earlier marks.
 */
#include "toolkit/quick-setup/TextHighlight.h"

#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/text/NSMutableAttributedString.h"

std::shared_ptr<NSAttributedString> highlightedText(const std::shared_ptr<NSAttributedString>& text,
                                                    std::size_t textLength, NSRange range) {
  if (!text) return nullptr;
  auto marked = text->mutableCopy();
  marked->removeAttribute(NSBackgroundColorAttributeName, NSMakeRange(0, textLength));
  marked->removeAttribute(NSForegroundColorAttributeName, NSMakeRange(0, textLength));
  if (range.length != 0) {
    marked->addAttribute(NSBackgroundColorAttributeName, UIColor::blueColor(), range);
    marked->addAttribute(NSForegroundColorAttributeName, UIColor::whiteColor(), range);
  }
  return marked;
}
