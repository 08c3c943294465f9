/*
 * Sets an image view's image to a stretchable named image, and builds a fresh image view from an
 * existing one's frame plus five display values.
 */
#include "toolkit/quick-setup/VXImageView.h"

#include "toolkit/controls/StretchableImage.h"

namespace VXImageView {

void quicklySetBackgroundImageName(const std::shared_ptr<UIImageView>& imageView,
                                   const std::optional<std::string>& name) {
  imageView->setImage(stretchableImageNamed(name));
}

std::shared_ptr<UIImageView> copy(const std::shared_ptr<UIImageView>& imageView) {
  // Only the frame goes to the initialiser; every other value is set afterwards, one setter each.
  auto made = make<UIImageView>(&UIImageView::initWithFrame, imageView->frame());
  made->setImage(imageView->image());
  made->setContentMode(imageView->contentMode());
  made->setAlpha(imageView->alpha());
  made->setBackgroundColor(imageView->backgroundColor());
  made->setHidden(imageView->isHidden());
  return made;
}

}  // namespace VXImageView
