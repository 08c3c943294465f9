#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSRange.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/text/NSParagraphStyle.h"
#include "platform/uikit/text/UIFont.h"

inline constexpr char NSFontAttributeName[] = "NSFont";
inline constexpr char NSForegroundColorAttributeName[] = "NSColor";
inline constexpr char NSBackgroundColorAttributeName[] = "NSBackgroundColor";
inline constexpr char NSParagraphStyleAttributeName[] = "NSParagraphStyle";
// Its value is an NSUnderlineStyle; any style other than none draws one line in the text's colour.
inline constexpr char NSUnderlineStyleAttributeName[] = "NSUnderline";

using NSUnderlineStyle = long;
inline constexpr NSUnderlineStyle NSUnderlineStyleNone = 0x00;
inline constexpr NSUnderlineStyle NSUnderlineStyleSingle = 0x01;

using NSAttributeValue = std::variant<std::shared_ptr<UIFont>, std::shared_ptr<UIColor>,
                                      std::shared_ptr<NSParagraphStyle>, NSUnderlineStyle>;
using NSAttributes = std::map<std::string, NSAttributeValue, std::less<>>;

// Values compare by content: equal fonts, colours, paragraph styles or numbers.
bool NSAttributeValueEqual(const NSAttributeValue& a, const NSAttributeValue& b);
bool NSAttributesEqual(const NSAttributes& a, const NSAttributes& b);

// The value under `name` when it is a T, else nullptr.
template <class T>
std::shared_ptr<T> NSAttributeValueAs(const NSAttributes& attributes, std::string_view name) {
  auto found = attributes.find(name);
  if (found == attributes.end()) return nullptr;
  auto* value = std::get_if<std::shared_ptr<T>>(&found->second);
  return value ? *value : nullptr;
}

class NSMutableAttributedString;

// Text with attributes over ranges. Indices and ranges count UTF-16 units; a range or index past the end
// throws NSException "NSRangeException". The text is kept as UTF-8, ill-formed bytes replaced by U+FFFD.
class NSAttributedString : public NSObject {
 public:
  NS_DECLARE_CLASS(NSAttributedString)

  virtual void initWithString(const std::string& string);
  virtual void initWithString(const std::string& string, const NSAttributes& attributes);
  virtual void initWithAttributedString(const NSAttributedString& other);

  const std::string& string() const { return string_; }
  std::size_t length() const { return length_; }

  // The attributes at `index`; `effectiveRange` receives the longest range around it that has them.
  NSAttributes attributesAtIndex(std::size_t index, NSRange* effectiveRange = nullptr) const;
  std::optional<NSAttributeValue> attribute(std::string_view name, std::size_t index,
                                            NSRange* effectiveRange = nullptr) const;

  std::shared_ptr<NSAttributedString> attributedSubstringFromRange(NSRange range) const;
  std::shared_ptr<NSAttributedString> copy() const;
  std::shared_ptr<NSMutableAttributedString> mutableCopy() const;

  bool isEqualToAttributedString(const NSAttributedString& other) const;

 protected:
  // Runs cover the text end to end, each starting where the previous one ends; neighbours always differ.
  struct Run {
    std::size_t location;
    NSAttributes attributes;
  };

  void checkRange(NSRange range, const char* method) const;
  // Throws NSException "NSInvalidArgumentException" for an absent value, as the platform does for nil.
  static void checkValues(const NSAttributes& attributes);
  // Applies `change` to the attributes over `range`, splitting and merging runs as needed.
  void changeAttributes(NSRange range, const std::function<void(NSAttributes&)>& change);

 private:
  std::size_t runIndexAt(std::size_t index) const;
  std::size_t runEnd(std::size_t run) const;
  std::size_t splitAt(std::size_t index);
  void mergeRuns();

  std::string string_;
  std::size_t length_ = 0;
  std::vector<Run> runs_;
};

// Equal when both are absent or both hold equal text and attributes.
bool NSAttributedStringEqual(const std::shared_ptr<NSAttributedString>& a,
                             const std::shared_ptr<NSAttributedString>& b);
