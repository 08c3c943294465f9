/*
 * Makes a bundle image stretch only at its centre: a 40×20 image gets caps of 10 at top and bottom
 * and 20 at each side.
 */
#include "toolkit/controls/StretchableImage.h"

std::shared_ptr<UIImage> stretchableImageNamed(const std::optional<std::string>& name) {
  auto image = UIImage::imageNamed(name);
  if (!image) return nullptr;
  CGSize size = image->size();
  return image->resizableImageWithCapInsets(
      UIEdgeInsetsMake(size.height / 2, size.width / 2, size.height / 2, size.width / 2));
}
