#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/views/UIImageView.h"

// An image view that shows a placeholder, then a picture fetched over HTTP
// through the HTTP client's transport. Only PNG is decoded (Cairo's reader),
// after its header has shown sides of at most maximumImageSide pixels; a
// reply that fails, has a status outside 200-299, is larger than
// maximumImageBytes or does not decode keeps the placeholder. A newer
// setImageURL drops the reply of an older one (reused cells). Main thread only.
class URLImageView : public UIImageView {
 public:
  // The frame (0, 0) at the placeholder's size, showing it.
  virtual void initWithPlaceholderImage(std::shared_ptr<UIImage> placeholder);

  NS_DECLARE_CLASS(URLImageView)

  const std::shared_ptr<UIImage>& placeholderImage() const { return placeholder_; }
  void setPlaceholderImage(std::shared_ptr<UIImage> placeholder) { placeholder_ = std::move(placeholder); }

  // Shows the placeholder and, for a URL, fetches it.
  void setImageURL(const std::optional<std::string>& url);
  const std::optional<std::string>& imageURL() const { return url_; }
  // Every URL fetched, in order.
  const std::vector<std::string>& requestedURLs() const { return requested_; }
  // Replies that have come back, shown or dropped.
  std::size_t repliesReceived() const { return repliesReceived_; }

  static constexpr std::size_t maximumImageBytes = 8 * 1024 * 1024;
  static constexpr std::uint32_t maximumImageSide = 4096;

  // The picture in PNG bytes, or nullptr when they are not a PNG within the bounds.
  static std::shared_ptr<UIImage> decodeImage(std::string_view bytes);

 private:
  std::shared_ptr<UIImage> placeholder_;
  std::optional<std::string> url_;
  std::vector<std::string> requested_;
  std::size_t repliesReceived_ = 0;
  std::uint64_t generation_ = 0;  // of the latest setImageURL
};
