#include "platform/services/URLImageView.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/services/HTTPTransport.h"

NS_DEFINE_CLASS(URLImageView, UIImageView);

namespace {

constexpr std::string_view pngSignature{"\x89PNG\r\n\x1a\n", 8};

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The signature, then the IHDR chunk first with its width and height.
bool isPNGWithinBounds(std::string_view bytes) {
  if (bytes.size() < 33 || bytes.substr(0, 8) != pngSignature || bytes.substr(12, 4) != "IHDR") return false;
  std::uint32_t width = bigEndian32(bytes, 16);
  std::uint32_t height = bigEndian32(bytes, 20);
  return width > 0 && height > 0 && width <= URLImageView::maximumImageSide && height <= URLImageView::maximumImageSide;
}

}  // namespace

void URLImageView::initWithPlaceholderImage(std::shared_ptr<UIImage> placeholder) {
  placeholder_ = placeholder;
  initWithImage(std::move(placeholder));
}

std::shared_ptr<UIImage> URLImageView::decodeImage(std::string_view bytes) {
  if (bytes.size() > maximumImageBytes || !isPNGWithinBounds(bytes)) return nullptr;
  return UIImage::imageWithData(bytes);
}

void URLImageView::setImageURL(const std::optional<std::string>& url) {
  std::uint64_t generation = ++generation_;
  url_ = url;
  setImage(placeholder_);
  if (!url || url->empty()) return;
  requested_.push_back(*url);
  std::weak_ptr<URLImageView> weak = self<URLImageView>();
  HTTPTransport::shared().send({"GET", *url, {}, "", 60, maximumImageBytes},
                               [weak, generation](HTTPTransport::Response response) {
                                 auto view = weak.lock();
                                 if (!view) return;
                                 ++view->repliesReceived_;
                                 if (view->generation_ != generation) return;
                                 if (response.transportError != 0 || response.status < 200 || response.status > 299)
                                   return;
                                 if (auto image = decodeImage(response.body)) view->setImage(std::move(image));
                               });
}
