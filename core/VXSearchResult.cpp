/*
 * Builds one search hit from a reply object by passing each text through a chain of small helpers.
 * Each helper returns an absent value unchanged, so a missing key stays absent through every step.
 */
#include "core/VXSearchResult.h"

#include "core/VXDictionary.h"
#include "core/VXReplyText.h"
#include "core/VXString.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSString.h"

NS_DEFINE_CLASS(VXSearchResult, NSObject);

namespace {

// Replies write some characters of their texts as HTML character references.
std::optional<std::string> decodedText(const std::optional<std::string>& text) {
  if (!text) return text;
  return VXString::stringByDecodingCharacterReferences(*text);
}

std::optional<std::string> withoutBoldTags(const std::optional<std::string>& content) {
  if (!content) return content;
  return VXString::stringWithoutBoldTags(*content);
}

std::optional<std::string> decodedURL(const std::optional<std::string>& url) {
  if (!url) return url;
  // When percent decoding yields nothing, the address is kept as received.
  return NSString::stringByReplacingPercentEscapes(*url).value_or(*url);
}

using VXReplyText::cappedText;

}  // namespace

void VXSearchResult::initWithDictionary(const nlohmann::json& dictionary) {
  NSObject::init();
  // Decoding runs before capping, so the limit applies to the decoded text.
  title_ = cappedText(decodedText(VXDictionary::safeStringForKey(dictionary, "titleNoFormatting")),
                      VXReplyText::kMaximumNameSize);
  // Tags are stripped before references are decoded, so an encoded "&lt;b&gt;" becomes literal
  // text instead of being removed.
  desc_ = cappedText(decodedText(withoutBoldTags(VXDictionary::safeStringForKey(dictionary, "content"))),
                     VXReplyText::kMaximumDescriptionSize);
  // The length check runs on the encoded address, before decoding shortens it, so a 9000-byte
  // encoded address is dropped even when its decoded form would fit.
  url_ = decodedURL(VXReplyText::boundedURL(VXDictionary::safeStringForKey(dictionary, "url")));
}
