/*
 * Fetches a picture for a URL, decodes it on a single shared worker and shows it if it is still
 * wanted. setImageURL bumps a generation, which is also published atomically for the worker.
 * downloadEnded and decoded drop replies and decodes from older generations. Both failure and
 * decoding paths count towards repliesReceived_.
 */
#include "platform/services/URLImageView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/uikit/geometry/UIScreen.h"

NS_DEFINE_CLASS(URLImageView, UIImageView);

namespace {

// One decode at a time: a full-size picture lives only while it is scaled
// down, so pictures arriving together never hold more than one of them.
WorkerPool& decoder() {
  // A pool with one worker runs decodes one after another, in the order they were queued.
  static WorkerPool pool(1);
  return pool;
}

}  // namespace

// Cancels a pending download so the download queue does not keep working on this view's behalf
// after the view is gone.
URLImageView::~URLImageView() { cancelDownload(); }

void URLImageView::initWithPlaceholderImage(std::shared_ptr<UIImage> placeholder) {
  placeholder_ = placeholder;
  initWithImage(std::move(placeholder));
}

std::shared_ptr<UIImage> URLImageView::decodeImage(std::string_view bytes, CGSize shownPixels) {
  // Anything over kMaximumImageBytes is rejected before any decoding work starts.
  if (bytes.size() > kMaximumImageBytes) return nullptr;
  return UIImage::imageWithData(bytes, 1, shownPixels);
}

void URLImageView::cancelDownload() {
  if (download_ != 0) ImageDownloadQueue::shared().cancel(download_);
  download_ = 0;
}

void URLImageView::setImageURL(const std::optional<std::string>& url) {
  cancelDownload();
  std::uint64_t generation = ++generation_;
  *currentGeneration_ = generation;
  url_ = url;
  setImage(placeholder_);
  // An absent or empty URL leaves the placeholder shown and is not recorded in requested_.
  if (!url || url->empty()) return;
  requested_.push_back(*url);
  std::weak_ptr<URLImageView> weak = self<URLImageView>();
  download_ = ImageDownloadQueue::shared().fetch(*url, kMaximumImageBytes,
                                                 [weak, generation](HTTPTransport::Response response) {
                                                   if (auto view = weak.lock())
                                                     view->downloadEnded(generation, std::move(response));
                                                 });
}

void URLImageView::downloadEnded(std::uint64_t generation, HTTPTransport::Response response) {
  download_ = 0;
  // Failed replies are counted here; successful ones are counted once decoding ends, in decoded.
  if (response.transportError != 0 || response.status < 200 || response.status > 299) {
    ++repliesReceived_;
    return;
  }
  decodeInBackground(generation, std::move(response.body));
}

void URLImageView::decodeInBackground(std::uint64_t generation, std::string bytes) {
  CGFloat scale = UIScreen::mainScreen().scale();
  // The target size is in pixels. For example, a view of 100 by 50 points on a screen with scale 2
  // asks for 200 by 100.
  CGSize shownPixels = CGSizeMake(bounds().size.width * scale, bounds().size.height * scale);
  std::weak_ptr<URLImageView> weak = self<URLImageView>();
  decoder().async([weak, generation, current = currentGeneration_, bytes = std::move(bytes), shownPixels] {
    // A view reused since the reply came wants another picture: skip the work.
    auto image = *current == generation ? decodeImage(bytes, shownPixels) : nullptr;
    // A skipped or failed decode still posts nullptr, so the reply is counted while the current
    // image stays as it is.
    RunLoop::main().post([weak, generation, image = std::move(image)] {
      if (auto view = weak.lock()) view->decoded(generation, image);
    });
  });
}

void URLImageView::decoded(std::uint64_t generation, std::shared_ptr<UIImage> image) {
  ++repliesReceived_;
  // A stale generation or a null image leaves the shown image unchanged.
  if (generation == generation_ && image) setImage(std::move(image));
}
