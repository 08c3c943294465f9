#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/views/UIImageView.h"

// Helpers on image views.
namespace VXImageView {

// The image becomes the named bundle image, stretchable in its middle (the
// view's image, not its background); a missing name leaves no image.
void quicklySetBackgroundImageName(const std::shared_ptr<UIImageView>& imageView,
                                   const std::optional<std::string>& name);

// A plain image view with the receiver's frame, image, content mode, alpha,
// background colour and hidden flag.
std::shared_ptr<UIImageView> copy(const std::shared_ptr<UIImageView>& imageView);

}  // namespace VXImageView
