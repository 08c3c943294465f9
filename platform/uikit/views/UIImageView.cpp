/*
 * Draws an image, or the highlighted image while highlighted and one is set, placed within the
 * bounds by the view's content mode. When asked, a black layer darkens it. rectForContentMode
 * works out the placement, and drawImage does the drawing into the given context. Image views
 * start with interaction off.
 */
#include "platform/uikit/views/UIImageView.h"

#include <algorithm>

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(UIImageView, UIView);

namespace {

// How much of black goes over a darkened image.
constexpr double kDarkening = 1.0 / 3;

CGRect scaledToFit(CGSize imageSize, const CGRect& bounds, bool fill) {
  // An image with no area cannot be scaled, so it takes the whole bounds.
  if (imageSize.width <= 0 || imageSize.height <= 0) return bounds;
  CGFloat scaleX = bounds.size.width / imageSize.width, scaleY = bounds.size.height / imageSize.height;
  // Fit takes the smaller scale so all of the image shows; fill takes the larger so the bounds are
  // covered. A 200x100 image in 100x100 bounds at 0,0 fits at 0.5 as 100x50 at y 25, and fills at
  // 1 as 200x100 at x -50, both centred.
  CGFloat scale = fill ? std::max(scaleX, scaleY) : std::min(scaleX, scaleY);
  CGSize size{imageSize.width * scale, imageSize.height * scale};
  return {{CGRectGetMidX(bounds) - size.width / 2, CGRectGetMidY(bounds) - size.height / 2}, size};
}

}  // namespace

void UIImageView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  setUserInteractionEnabled(false);
}

void UIImageView::initWithImage(std::shared_ptr<UIImage> image) {
  // A null image gives a zero-sized frame.
  initWithFrame({CGPointZero, image ? image->size() : CGSizeZero});
  setImage(std::move(image));
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
  image_ = std::move(image);
  didChangeValueForKey("image");
}

CGSize UIImageView::sizeThatFits(const CGSize& size) const {
  return image_ ? image_->size() : UIView::sizeThatFits(size);
}

CGRect UIImageView::rectForContentMode(UIViewContentMode mode, CGSize imageSize, const CGRect& bounds) {
  CGFloat left = CGRectGetMinX(bounds), top = CGRectGetMinY(bounds);
  // right and bottom are origins that put the image's far edge on the bounds' far edge. The image
  // keeps its own size and may overflow: a 50-wide image in 40-wide bounds at x 0 gets right -10.
  CGFloat right = CGRectGetMaxX(bounds) - imageSize.width, bottom = CGRectGetMaxY(bounds) - imageSize.height;
  CGFloat midX = CGRectGetMidX(bounds) - imageSize.width / 2, midY = CGRectGetMidY(bounds) - imageSize.height / 2;
  auto at = [&](CGFloat x, CGFloat y) { return CGRect{{x, y}, imageSize}; };
  switch (mode) {
    case UIViewContentMode::ScaleAspectFit:
      return scaledToFit(imageSize, bounds, false);
    case UIViewContentMode::ScaleAspectFill:
      return scaledToFit(imageSize, bounds, true);
    case UIViewContentMode::Center:
      return at(midX, midY);
    case UIViewContentMode::Top:
      return at(midX, top);
    case UIViewContentMode::Bottom:
      return at(midX, bottom);
    case UIViewContentMode::Left:
      return at(left, midY);
    case UIViewContentMode::Right:
      return at(right, midY);
    case UIViewContentMode::TopLeft:
      return at(left, top);
    case UIViewContentMode::TopRight:
      return at(right, top);
    case UIViewContentMode::BottomLeft:
      return at(left, bottom);
    case UIViewContentMode::BottomRight:
      return at(right, bottom);
    default:  // ScaleToFill, Redraw
      return bounds;
  }
}

void UIImageView::drawImage(CGContextRef context, const UIImage& image, const CGRect& rect, bool darkened) {
  // An image that is not darkened is drawn straight, with no transparency layer.
  if (!darkened) return image.drawInRect(context, rect);
  CGContextBeginTransparencyLayer(context);
  image.drawInRect(context, rect);
  // Black over the image's own pixels only.
  CGContextEndTransparencyLayerDarkened(context, kDarkening);
}

void UIImageView::drawContentInContext(CGContextRef context) {
  // The plain image is used unless the view is highlighted and a highlighted image is set.
  const auto& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  // Without a context or an image, nothing is drawn.
  if (!context || !shown) return;
  drawImage(context, *shown, rectForContentMode(contentMode(), shown->size(), bounds()), darkened_);
}
