/*
 * Stores attributed text as UTF-8, with its length in UTF-16 units and a vector of runs sorted by
 * start. The first run starts at 0, and each run holds the attributes up to the next run's start
 * or the end. Reads find a run by binary search in runIndexAt. Writes go through changeAttributes,
 * which splits runs at the range ends, edits the runs in between and merges equal neighbours
 * again. An empty string has no runs, and the range checks keep every read away from that case.
 */
#include "platform/uikit/text/NSAttributedString.h"

#include <algorithm>
#include <type_traits>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/UTF16Index.h"
#include "platform/uikit/text/NSMutableAttributedString.h"

NS_DEFINE_CLASS(NSAttributedString, NSObject);

bool NSAttributeValueEqual(const NSAttributeValue& a, const NSAttributeValue& b) {
  // The alternatives are compared first, so the std::get calls on b below cannot throw. After the
  // three checks, the paragraph style is the only alternative left.
  if (a.index() != b.index()) return false;
  if (auto* font = std::get_if<std::shared_ptr<UIFont>>(&a)) {
    return UIFontEqual(*font, std::get<std::shared_ptr<UIFont>>(b));
  }
  if (auto* color = std::get_if<std::shared_ptr<UIColor>>(&a)) {
    return UIColorEqual(*color, std::get<std::shared_ptr<UIColor>>(b));
  }
  if (auto* style = std::get_if<NSUnderlineStyle>(&a)) return *style == std::get<NSUnderlineStyle>(b);
  const auto& style = std::get<std::shared_ptr<NSParagraphStyle>>(a);
  const auto& otherStyle = std::get<std::shared_ptr<NSParagraphStyle>>(b);
  // Two absent styles are equal; one absent and one present are not.
  if (!style || !otherStyle) return !style && !otherStyle;
  return style->isEqual(*otherStyle);
}

bool NSAttributesEqual(const NSAttributes& a, const NSAttributes& b) {
  // The four-iterator form also requires equal sizes. Maps are ordered by name, so matching
  // entries are compared pair by pair.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.first == y.first && NSAttributeValueEqual(x.second, y.second);
  });
}

void NSAttributedString::initWithString(const std::string& string) { initWithString(string, {}); }

void NSAttributedString::initWithString(const std::string& string, const NSAttributes& attributes) {
  NSObject::init();
  // Values are checked before the text is stored.
  checkValues(attributes);
  UTF16Index index(string);
  string_ = index.text();
  length_ = index.length();
  runs_.clear();
  // An empty string gets no runs; any other string gets one run over the whole text.
  if (length_ > 0) runs_.push_back({0, attributes});
}

void NSAttributedString::initWithAttributedString(const NSAttributedString& other) {
  NSObject::init();
  string_ = other.string_;
  length_ = other.length_;
  // The attribute maps are copied, but the fonts, colours and styles they point to are shared.
  runs_ = other.runs_;
}

NSAttributes NSAttributedString::attributesAtIndex(std::size_t index, NSRange* effectiveRange) const {
  // Any index at or past the end makes the one-unit range fail, so checkRange always throws here,
  // naming this method.
  if (index >= length_) checkRange(NSMakeRange(index, 1), "attributesAtIndex");
  std::size_t run = runIndexAt(index);
  if (effectiveRange) *effectiveRange = NSMakeRange(runs_[run].location, runEnd(run) - runs_[run].location);
  return runs_[run].attributes;
}

std::optional<NSAttributeValue> NSAttributedString::attribute(std::string_view name, std::size_t index,
                                                              NSRange* effectiveRange) const {
  if (index >= length_) checkRange(NSMakeRange(index, 1), "attribute");
  auto valueIn = [&](std::size_t run) -> std::optional<NSAttributeValue> {
    auto found = runs_[run].attributes.find(name);
    if (found == runs_[run].attributes.end()) return std::nullopt;
    return found->second;
  };
  auto same = [](const std::optional<NSAttributeValue>& a, const std::optional<NSAttributeValue>& b) {
    return a && b ? NSAttributeValueEqual(*a, *b) : !a && !b;
  };
  std::size_t run = runIndexAt(index);
  auto value = valueIn(run);
  if (effectiveRange) {
    // Widens over neighbouring runs that hold the same value for this name, even when their other
    // attributes differ. With runs {font A, red} at 0 and {font A, blue} at 3 and length 7, the
    // font at index 4 gives {0, 7}.
    std::size_t first = run, last = run;
    while (first > 0 && same(valueIn(first - 1), value)) --first;
    while (last + 1 < runs_.size() && same(valueIn(last + 1), value)) ++last;
    *effectiveRange = NSMakeRange(runs_[first].location, runEnd(last) - runs_[first].location);
  }
  return value;
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedSubstringFromRange(NSRange range) const {
  checkRange(range, "attributedSubstringFromRange");
  auto substring = make<NSAttributedString, const std::string&>(&NSAttributedString::initWithString,
                                                                UTF16Index(string_).substring(range));
  // initWithString made one run with no attributes. It is replaced by the overlapping runs,
  // shifted so they count from the substring's start.
  substring->runs_.clear();
  for (std::size_t run = 0; run < runs_.size() && range.length > 0; ++run) {
    if (runEnd(run) <= range.location || runs_[run].location >= NSMaxRange(range)) continue;
    // With runs at 0, 4 and 9 and range {6, 5}, the run at 0 ends at 4 and is skipped. The run at
    // 4 then starts the substring at 0, and the run at 9 starts at 3. An empty range copies no
    // runs, just as an empty string has none.
    std::size_t start = std::max(runs_[run].location, range.location) - range.location;
    substring->runs_.push_back({start, runs_[run].attributes});
  }
  return substring;
}

std::shared_ptr<NSAttributedString> NSAttributedString::copy() const {
  return make<NSAttributedString>(&NSAttributedString::initWithAttributedString, *this);
}

std::shared_ptr<NSMutableAttributedString> NSAttributedString::mutableCopy() const {
  return make<NSMutableAttributedString>(&NSMutableAttributedString::initWithAttributedString, *this);
}

bool NSAttributedString::isEqualToAttributedString(const NSAttributedString& other) const {
  return string_ == other.string_ &&
         std::equal(runs_.begin(), runs_.end(), other.runs_.begin(), other.runs_.end(), [](const Run& a, const Run& b) {
           // Runs are merged after every change, so equal text with equal attributes has the same
           // run boundaries.
           return a.location == b.location && NSAttributesEqual(a.attributes, b.attributes);
         });
}

void NSAttributedString::checkRange(NSRange range, const char* method) const {
  // Compares the length against what is left after the location instead of adding the two, so a
  // huge location plus length cannot wrap round and pass. The first test keeps the subtraction
  // from going below zero.
  if (range.location <= length_ && range.length <= length_ - range.location) return;
  throw NSException(NSRangeException, std::string(method) + ": range " + NSStringFromRange(range) +
                                          " out of bounds; string length " + std::to_string(length_));
}

void NSAttributedString::checkValues(const NSAttributes& attributes) {
  for (const auto& [name, value] : attributes) {
    bool absent = std::visit(
        [](const auto& held) {
          // NSUnderlineStyle is a plain number. The other alternatives are pointers, and any of
          // them may be null.
          if constexpr (std::is_arithmetic_v<std::decay_t<decltype(held)>>) {
            return false;  // a number is always there
          } else {
            return held == nullptr;
          }
        },
        value);
    if (absent) throw NSException(NSInvalidArgumentException, "absent value for attribute " + name);
  }
}

void NSAttributedString::changeAttributes(NSRange range, const std::function<void(NSAttributes&)>& change) {
  // An empty range changes nothing and splits no run.
  if (range.length == 0) return;
  std::size_t first = splitAt(range.location);
  // The end is split after the start, so `last` already counts the run that the first split may
  // have inserted.
  std::size_t last = splitAt(NSMaxRange(range));
  for (std::size_t run = first; run < last; ++run) change(runs_[run].attributes);
  mergeRuns();
}

std::size_t NSAttributedString::runIndexAt(std::size_t index) const {
  auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                [](std::size_t i, const Run& run) { return i < run.location; });
  // upper_bound finds the first run starting after index, so the run before it holds index. With
  // runs at 0, 4 and 9, index 4 gives 2 - 1 = 1. This needs at least one run, starting at 0.
  return static_cast<std::size_t>(after - runs_.begin()) - 1;
}

std::size_t NSAttributedString::runEnd(std::size_t run) const {
  // The last run ends at the end of the text.
  return run + 1 < runs_.size() ? runs_[run + 1].location : length_;
}

std::size_t NSAttributedString::splitAt(std::size_t index) {
  // At or past the end there is nothing to split, and runs_.size() stands for the end.
  if (index >= length_) return runs_.size();
  std::size_t run = runIndexAt(index);
  if (runs_[run].location == index) return run;
  // A run at 4 that ends at 9, split at 6, becomes runs at 4 and 6 with the same attributes, and
  // the index of the run at 6 is returned.
  Run tail{index, runs_[run].attributes};
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(tail));
  return run + 1;
}

void NSAttributedString::mergeRuns() {
  // std::unique keeps the first run of each equal group. That run's span now reaches the next kept
  // run, so it covers the whole group.
  auto last = std::unique(runs_.begin(), runs_.end(),
                          [](const Run& a, const Run& b) { return NSAttributesEqual(a.attributes, b.attributes); });
  runs_.erase(last, runs_.end());
}

bool NSAttributedStringEqual(const std::shared_ptr<NSAttributedString>& a,
                             const std::shared_ptr<NSAttributedString>& b) {
  // Two absent strings are equal; an absent string never equals a present one.
  if (!a || !b) return !a && !b;
  return a->isEqualToAttributedString(*b);
}
