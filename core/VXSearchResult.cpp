#include "core/VXSearchResult.h"

#include "core/VXDictionary.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSString.h"

NS_DEFINE_CLASS(VXSearchResult, NSObject);

namespace {

void removeAll(std::string& text, const std::string& tag) {
  for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) text.erase(at, tag.size());
}

std::optional<std::string> withoutBoldTags(std::optional<std::string> content) {
  if (!content) return content;
  removeAll(*content, "<b>");
  removeAll(*content, "</b>");
  return content;
}

std::optional<std::string> decodedURL(const std::optional<std::string>& url) {
  if (!url) return url;
  return NSString::stringByReplacingPercentEscapes(*url).value_or(*url);
}

}  // namespace

void VXSearchResult::initWithDictionary(const nlohmann::json& dictionary) {
  NSObject::init();
  title_ = VXDictionary::safeStringForKey(dictionary, "titleNoFormatting");
  desc_ = withoutBoldTags(VXDictionary::safeStringForKey(dictionary, "content"));
  url_ = decodedURL(VXDictionary::safeStringForKey(dictionary, "url"));
}
