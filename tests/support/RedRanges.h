/*
 * Lists the runs of a label's attributed text whose foreground colour equals the system red, as
 * attributesAtIndex reports them.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "platform/foundation/NSRange.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/text/NSAttributedString.h"
#include "platform/uikit/views/UILabel.h"

// The ranges of `label`'s text drawn in the system red, in order.
inline std::vector<NSRange> redRanges(const UILabel& label) {
  std::vector<NSRange> ranges;
  auto text = label.attributedText();
  for (std::size_t at = 0; text && at < text->length();) {
    NSRange run{};
    auto colour = NSAttributeValueAs<UIColor>(text->attributesAtIndex(at, &run), NSForegroundColorAttributeName);
    if (colour && colour->isEqual(*UIColor::redColor())) ranges.push_back(run);
    // Moves to the end of the run just read, so each attribute run is looked at once.
    at = run.location + run.length;
  }
  return ranges;
}
