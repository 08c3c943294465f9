#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/views/UIControlAction.h"

// Helpers for every view controller: the right bar button, and a transition
// played on the application's first window.
namespace VXViewController {

using Hex = std::optional<std::string>;

// A custom button at (screen width - 64, 7), 28 high, titled in the 15-point
// system font and as wide as its title, sending `action` to the controller on
// touch-up-inside; title colours for the normal and highlighted states only
// from six-character texts (others are ignored). It becomes the custom view
// of the navigation item's right item; returned for the caller to keep or not.
std::shared_ptr<UIButton> quicklyCreateRightItemWithTitle(const std::shared_ptr<UIViewController>& controller,
                                                          const std::optional<std::string>& title,
                                                          const Hex& titleColorHex, const Hex& titleHighlightedColorHex,
                                                          const UIControlAction& action);

// The same with the named images in place of a title; as wide as the normal
// image (0 without one). An absent or empty highlighted name sets none.
std::shared_ptr<UIButton> quicklyCreateRightButtonWithImageName(const std::shared_ptr<UIViewController>& controller,
                                                                const std::optional<std::string>& imageName,
                                                                const std::optional<std::string>& highlightedImageName,
                                                                const UIControlAction& action);

// A layer transition of `type` and `subtype` on the application's first
// window (not on the controller) under the key "animation", inside a view
// animation of `duration` whose completion puts the window's transform back.
// Nothing without a window.
void animationWithAnimationType(const std::shared_ptr<UIViewController>& controller,
                                const std::optional<std::string>& type, const std::optional<std::string>& subtype,
                                double duration);

}  // namespace VXViewController
