#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/views/UIGestureRecognizer.h"
#include "platform/uikit/views/UIView.h"

// Helpers for every view: a hex background, a tap block, one-value frame
// setters, a screenshot, two transition animations and a shallow copy.
namespace VXView {

using TapBlock = std::function<void(const std::shared_ptr<UIView>& view)>;

// Sets VXColor::colorWithHex(hex) as the background. Text that is not six
// characters long raises "Error Color" and the background stays.
void setBackgroundColorHex(const std::shared_ptr<UIView>& view, const std::optional<std::string>& hex);
// The text is not kept: always "".
std::string backgroundColorHex(const std::shared_ptr<UIView>& view);

// Adds a one-tap recogniser whose action is tapped:, and keeps `block` on the
// view under one fixed key, replacing the block kept before. Every call adds
// a recogniser; the block kept last is the one that runs. The view's
// interaction flag is left as it is.
void addTapEventWithBlock(const std::shared_ptr<UIView>& view, TapBlock block);
// The recognisers' action: runs the kept block with the view, only when the
// recogniser has ended (recognised); nothing without a block.
void tapped(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIGestureRecognizer>& recognizer);

// Frame setters: each replaces the values it names and keeps the others.
void quicklySetOriginX(const std::shared_ptr<UIView>& view, CGFloat x, CGFloat width);
void quicklySetOriginY(const std::shared_ptr<UIView>& view, CGFloat y, CGFloat height);
void quicklySetOriginX(const std::shared_ptr<UIView>& view, CGFloat x);
void quicklySetOriginY(const std::shared_ptr<UIView>& view, CGFloat y);
void quicklySetWidth(const std::shared_ptr<UIView>& view, CGFloat width);
void quicklySetHeight(const std::shared_ptr<UIView>& view, CGFloat height);

// The view's layer drawn into a transparent bitmap of its bounds size at
// scale 1 (one pixel per point, whatever the screen's scale); nullptr for a
// size with no pixels.
std::shared_ptr<UIImage> screenShot(const std::shared_ptr<UIView>& view);

// An old-style view animation of 0.3 s with `transition` on the view itself
// (no caching), the view as the animation's delegate.
void playAnimatedWithTransition(const std::shared_ptr<UIView>& view, UIViewAnimationTransition transition);
// A block animation of `duration` that adds a CATransition of that type,
// subtype and duration (default timing) to the view's layer under
// "animation"; when it completes, the view's transform goes back to the one
// it had before the call.
void playAnimationWithAnimationType(const std::shared_ptr<UIView>& view, const std::optional<std::string>& type,
                                    const std::optional<std::string>& subtype, double duration);

// A new view of the receiver's class made with plain init, given the
// receiver's background colour, frame, interaction flag, content mode and
// alpha, in that order. Nothing else (subviews, tag, hidden, layer values,
// recognisers) is copied, and the copy has no superview.
std::shared_ptr<UIView> copy(const std::shared_ptr<UIView>& view);

}  // namespace VXView
