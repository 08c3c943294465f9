// Reply bytes -> NSJSONSerialization -> the search service's reply handling ->
// VXSearchResult records, as a hostile endpoint would drive it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/VXDictionary.h"
#include "core/VXReplyText.h"
#include "core/VXSearchResult.h"
#include "fuzz/FuzzCheck.h"
#include "platform/foundation/NSJSONSerialization.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

namespace {

constexpr std::size_t kDepthLimit = 512;

// Nesting depth of a parsed value ("[]" is 1), walked without recursion.
std::size_t depthOf(const nlohmann::json& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&root, 1}};
  while (!pending.empty()) {
    auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth);
    for (const nlohmann::json& child : *value) pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

// Markup whose every "<" opens a "<b>" or "</b>" and which holds no character
// reference: removing the tags, in any order, leaves no "<" behind. Elsewhere
// "<<b>b>" may leave "<b>", and "&lt;b&gt;" stands for it.
bool hasOnlyBoldTagMarkup(std::string_view text) {
  if (text.find('&') != std::string_view::npos) return false;
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    std::string_view rest = text.substr(at);
    if (!rest.starts_with("<b>") && !rest.starts_with("</b>")) return false;
  }
  return true;
}

std::string withoutBoldTags(std::string_view text) {
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    std::string_view rest = text.substr(at);
    std::size_t tag = rest.starts_with("<b>") ? 3 : rest.starts_with("</b>") ? 4 : 0;
    if (tag == 0) kept += text[at];
    at += tag == 0 ? 1 : tag;
  }
  return kept;
}

void checkText(const std::optional<std::string>& field, const std::optional<std::string>& source, std::size_t cap) {
  FuzzCheck::require(field.has_value() == source.has_value(), "a text field is present exactly when its string is");
  if (!field) return;
  FuzzCheck::require(NSString::isValidUTF8(*field), "a field is valid UTF-8");
  // Tag removal, character references, percent escapes and the caps only ever shorten text.
  FuzzCheck::require(field->size() <= source->size(), "a field is never longer than its string");
  FuzzCheck::require(field->size() <= cap, "a field fits its cap");
}

void checkURL(const std::optional<std::string>& field, const std::optional<std::string>& source) {
  bool fits = source && source->size() <= VXReplyText::kMaximumURLSize;
  FuzzCheck::require(field.has_value() == fits, "an address is present exactly when its string fits the cap");
  if (field) checkText(field, source, VXReplyText::kMaximumURLSize);
}

void checkRecord(const nlohmann::json& item) {
  auto record = make<VXSearchResult>(&VXSearchResult::initWithDictionary, item);
  std::optional<std::string> title = VXDictionary::safeStringForKey(item, "titleNoFormatting");
  std::optional<std::string> content = VXDictionary::safeStringForKey(item, "content");
  checkText(record->title(), title, VXReplyText::kMaximumNameSize);
  checkText(record->desc(), content, VXReplyText::kMaximumDescriptionSize);
  checkURL(record->url(), VXDictionary::safeStringForKey(item, "url"));
  if (content && hasOnlyBoldTagMarkup(*content)) {
    FuzzCheck::require(
        record->desc() == VXReplyText::cappedText(withoutBoldTags(*content), VXReplyText::kMaximumDescriptionSize),
        "the bold tags, and only they, are removed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<nlohmann::json> reply = NSJSONSerialization::JSONObjectWithData(bytes);
  if (!reply) return 0;
  FuzzCheck::require(reply->is_structured(), "a parsed reply is an object or an array");
  FuzzCheck::require(depthOf(*reply) <= kDepthLimit, "a parsed reply is at most 512 levels deep");
  // What the service reads: responseData.results, each object in it one record.
  const nlohmann::json* responseData = VXDictionary::safeObjectForKey(*reply, "responseData");
  if (!responseData || !responseData->is_object()) return 0;
  const nlohmann::json* results = VXDictionary::safeObjectForKey(*responseData, "results");
  if (!results || !results->is_array()) return 0;
  for (const nlohmann::json& item : *results) {
    if (item.is_object()) checkRecord(item);
  }
  return 0;
}
