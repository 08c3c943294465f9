#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/RunLoopHandle.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/CATransform3D.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/layers/CAAnimation.h"
#include "platform/uikit/layers/CABasicAnimation.h"
#include "platform/uikit/layers/CALayerDelegate.h"

class UIImage;

inline constexpr const char* kCAGravityCenter = "center";
inline constexpr const char* kCAGravityTop = "top";
inline constexpr const char* kCAGravityBottom = "bottom";
inline constexpr const char* kCAGravityLeft = "left";
inline constexpr const char* kCAGravityRight = "right";
inline constexpr const char* kCAGravityTopLeft = "topLeft";
inline constexpr const char* kCAGravityTopRight = "topRight";
inline constexpr const char* kCAGravityBottomLeft = "bottomLeft";
inline constexpr const char* kCAGravityBottomRight = "bottomRight";
inline constexpr const char* kCAGravityResize = "resize";
inline constexpr const char* kCAGravityResizeAspect = "resizeAspect";
inline constexpr const char* kCAGravityResizeAspectFill = "resizeAspectFill";

// A layer: geometry, appearance, sublayers and running animations. Every view
// has one and keeps its geometry and shared appearance (alpha as opacity,
// hidden, background, clipping) there. The anchor point is the centre, fixed.
// A view's layer holds its subviews' layers among its sublayers, in the order
// the subviews and the extra sublayers were added, so both draw in that order.
class CALayer : public NSObject {
 public:
  static std::shared_ptr<CALayer> layer();

  NS_DECLARE_CLASS(CALayer)

  // The animations' timers outlive the layer: their delegates still hear the
  // start and the end.
  ~CALayer() override;

  const CGRect& bounds() const { return bounds_; }
  void setBounds(const CGRect& bounds) { bounds_ = bounds; }
  const CGPoint& position() const { return position_; }
  void setPosition(const CGPoint& position) { position_ = position; }
  const CATransform3D& transform() const { return transform_; }
  void setTransform(const CATransform3D& transform) { transform_ = transform; }
  CGAffineTransform affineTransform() const { return CATransform3DGetAffineTransform(transform_); }
  void setAffineTransform(const CGAffineTransform& t) { transform_ = CATransform3DMakeAffineTransform(t); }
  // The bounding box of the transformed bounds around the position.
  CGRect frame() const;
  // Centres the layer in `frame` and picks the bounds size whose transformed
  // box has frame's size (kept when the transform flattens the layer), so that
  // frame() reads it back.
  void setFrame(const CGRect& frame);

  double opacity() const { return opacity_; }
  void setOpacity(double opacity) { opacity_ = opacity; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat width) { borderWidth_ = width; }
  // Opaque black until set.
  const std::shared_ptr<UIColor>& borderColor() const { return borderColor_; }
  void setBorderColor(std::shared_ptr<UIColor> colour) { borderColor_ = std::move(colour); }
  const std::shared_ptr<UIColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::shared_ptr<UIColor> colour) { backgroundColor_ = std::move(colour); }

  const std::shared_ptr<UIImage>& contents() const { return contents_; }
  void setContents(std::shared_ptr<UIImage> contents) { contents_ = std::move(contents); }
  const std::string& contentsGravity() const { return contentsGravity_; }
  void setContentsGravity(std::string gravity) { contentsGravity_ = std::move(gravity); }
  CGFloat contentsScale() const { return contentsScale_; }
  void setContentsScale(CGFloat scale) { contentsScale_ = scale; }

  // The view that owns this layer, if any; not owned. It draws the layer's own content.
  std::shared_ptr<CALayerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CALayerDelegate>& delegate) { delegate_ = delegate; }

  // Back to front.
  const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
  std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
  // Takes the layer from its old superlayer and puts it on top.
  void addSublayer(const std::shared_ptr<CALayer>& layer);
  void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
  // A sibling that is not a sublayer puts the layer on top.
  void insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const std::shared_ptr<CALayer>& sibling);
  void removeFromSuperlayer();

  // Replaces the animation under the same key; an absent key never replaces
  // (a transition without a key goes under kCATransition).
  // The replaced one's delegate hears animationDidStop(NO) from the main queue.
  // The animation ends after its active duration on the run loop's clock: its
  // delegate hears animationDidStop(YES), and it is removed if
  // removedOnCompletion.
  void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::optional<std::string>& key);
  std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
  // Keys of the attached animations, in the order they were added.
  std::vector<std::string> animationKeys() const;
  bool hasAnimations() const { return !animations_.empty(); }
  // What shows of this layer alone changes with the clock: an animation is
  // still running on it, or its delegate draws with the clock.
  bool changesWithTheClock() const;
  // A removed animation that had not ended reports animationDidStop(NO).
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations();

  // The key paths animations use: opacity, position, bounds, bounds.size,
  // transform, transform.rotation(.z), transform.scale,
  // transform.translation.x/.y, backgroundColor, borderColor, cornerRadius,
  // borderWidth. Others read as empty and are not set.
  CAAnimationValue valueForKeyPath(const std::string& keyPath) const;
  void setValueForKeyPath(const std::string& keyPath, const CAAnimationValue& value);

  // This layer's values as shown now: the model with every basic animation
  // applied at the clock's time. No sublayers, no animations.
  std::shared_ptr<CALayer> presentationLayer() const;
  CAAnimationValue presentationValueForKeyPath(const std::string& keyPath) const;

  // Draws the layer as shown now with its whole tree into `context`, its bounds at the context's origin. A view's
  // layer draws its view's tree, in a window or not. Hidden layers and layers with opacity 0 draw nothing; a
  // running animation draws its presentation values.
  void renderInContext(CGContextRef context) const;
  // Layers whose background fill a drawing leaves out: fills that cannot
  // show (CALayerOcclusion finds them; ViewRenderer draws with it).
  using HiddenFills = std::unordered_set<const CALayer*>;
  // The same, without the background fills of `hiddenFills`.
  void renderInContext(CGContextRef context, const HiddenFills& hiddenFills) const;
  // Background fills drawn so far by renderInContext, in the whole process
  // (main thread): tests and benchmarks read the difference. Left-out fills
  // are not counted.
  static std::uint64_t backgroundFillsDrawn();
  // Draws this layer's own content: asks the delegate, if any.
  void drawInContext(CGContextRef context) const;

 private:
  struct Attached {
    std::optional<std::string> key;
    std::shared_ptr<CAAnimation> animation;
    double start = 0;
    std::uint64_t serial = 0;
    RunLoopHandle startTimer{};
    RunLoopHandle endTimer{};
    bool ended = false;  // ran its time but stays attached (not removedOnCompletion)
  };

  void copyValuesFrom(const CALayer& other);
  void scheduleCallbacks(Attached& attached);
  void animationEnded(std::uint64_t serial);
  static void detach(Attached& attached);

  CGRect bounds_;
  CGPoint position_;
  CATransform3D transform_;
  double opacity_ = 1;
  bool hidden_ = false;
  bool masksToBounds_ = false;
  CGFloat cornerRadius_ = 0;
  CGFloat borderWidth_ = 0;
  std::shared_ptr<UIColor> borderColor_ = UIColor::blackColor();
  std::shared_ptr<UIColor> backgroundColor_;
  std::shared_ptr<UIImage> contents_;
  std::string contentsGravity_ = kCAGravityResize;
  CGFloat contentsScale_ = 1;
  std::weak_ptr<CALayerDelegate> delegate_;

  std::vector<std::shared_ptr<CALayer>> sublayers_;
  std::weak_ptr<CALayer> superlayer_;
  std::vector<Attached> animations_;
  std::uint64_t nextSerial_ = 1;
};
