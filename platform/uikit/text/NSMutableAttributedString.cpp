/*
 * Edits the attributes over a range. Each method checks the values and the range first, so a throw
 * leaves the string untouched, then rewrites the affected runs through changeAttributes.
 * addAttributes overwrites only the given names, setAttributes replaces the whole map, and
 * removing a name that is missing changes nothing.
 */
#include "platform/uikit/text/NSMutableAttributedString.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(NSMutableAttributedString, NSAttributedString);

void NSMutableAttributedString::addAttribute(const std::string& name, NSAttributeValue value, NSRange range) {
  addAttributes({{name, std::move(value)}}, range);
}

void NSMutableAttributedString::addAttributes(const NSAttributes& attributes, NSRange range) {
  checkValues(attributes);
  checkRange(range, "addAttributes");
  changeAttributes(range, [&](NSAttributes& existing) {
    for (const auto& [name, value] : attributes) existing.insert_or_assign(name, value);
  });
}

void NSMutableAttributedString::removeAttribute(std::string_view name, NSRange range) {
  checkRange(range, "removeAttribute");
  changeAttributes(range, [&](NSAttributes& attributes) {
    if (auto found = attributes.find(name); found != attributes.end()) attributes.erase(found);
  });
}

void NSMutableAttributedString::setAttributes(const NSAttributes& attributes, NSRange range) {
  checkValues(attributes);
  checkRange(range, "setAttributes");
  changeAttributes(range, [&](NSAttributes& existing) { existing = attributes; });
}
