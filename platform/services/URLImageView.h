#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/network/ImageDownloadQueue.h"
#include "platform/uikit/views/UIImageView.h"

// An image view that shows a placeholder, then a picture fetched over HTTP
// through the image download queue. Only PNG is decoded, off the main thread,
// within UIImage's pixel budget and scaled down to the view's size times the
// screen's scale. A reply that fails, has a status outside 200-299, is larger
// than maximumImageBytes or does not decode keeps the placeholder. A newer
// setImageURL, or the view's end, cancels the download of an older one (reused
// cells). Main thread only.
class URLImageView : public UIImageView {
 public:
  ~URLImageView() override;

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
  // Downloads that have ended, shown or not; a cancelled one never counts.
  std::size_t repliesReceived() const { return repliesReceived_; }

  static constexpr std::size_t kMaximumImageBytes = std::size_t{8} * 1024 * 1024;

  // The picture in PNG bytes, no larger than it takes to cover `shownPixels`,
  // or nullptr when the bytes are no PNG within the bounds.
  static std::shared_ptr<UIImage> decodeImage(std::string_view bytes, CGSize shownPixels);

 private:
  void cancelDownload();
  void downloadEnded(std::uint64_t generation, HTTPTransport::Response response);
  void decodeInBackground(std::uint64_t generation, std::string bytes);
  void decoded(std::uint64_t generation, std::shared_ptr<UIImage> image);

  std::shared_ptr<UIImage> placeholder_;
  std::optional<std::string> url_;
  std::vector<std::string> requested_;
  std::size_t repliesReceived_ = 0;
  std::uint64_t generation_ = 0;  // of the latest setImageURL
  // The latest generation, read by decodes that have not started yet so that a stale one is skipped.
  std::shared_ptr<std::atomic<std::uint64_t>> currentGeneration_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  ImageDownloadQueue::Ticket download_ = 0;  // 0 when none runs or waits
};
