#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/drawing/UIImage.h"

// The named bundle image made resizable with caps of half its height at the
// top and bottom and half its width at the sides, so only its middle
// stretches; nothing for an absent or missing name.
std::shared_ptr<UIImage> stretchableImageNamed(const std::optional<std::string>& name);
