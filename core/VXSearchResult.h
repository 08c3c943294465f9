#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSObject.h"

// One hit of a search reply.
class VXSearchResult : public NSObject {
 public:
  // From one element of the reply's `results`: "titleNoFormatting" and
  // "content" with their HTML character references decoded, the content only
  // after its "<b>" and "</b>" tags are gone (so "&lt;b&gt;" stays as text),
  // and "url" with its percent escapes decoded (kept as received when they are
  // not UTF-8). A value that is missing, null or not a string leaves its field
  // absent. The texts are capped as VXReplyText caps names and descriptions,
  // and a "url" longer than VXReplyText::kMaximumURLSize is absent.
  virtual void initWithDictionary(const nlohmann::json& dictionary);

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
  const std::optional<std::string>& desc() const { return desc_; }
  void setDesc(std::optional<std::string> desc) { desc_ = std::move(desc); }
  const std::optional<std::string>& url() const { return url_; }
  void setUrl(std::optional<std::string> url) { url_ = std::move(url); }

  NS_DECLARE_CLASS(VXSearchResult)

 private:
  std::optional<std::string> title_;
  std::optional<std::string> desc_;
  std::optional<std::string> url_;
};
