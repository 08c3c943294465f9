#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/layers/CALayerDelegate.h"
#include "platform/uikit/views/UIResponder.h"
#include "platform/uikit/views/UIViewOwner.h"

class UIGestureRecognizer;
class UIWindow;

enum class UIViewContentMode {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

// Which parts of a subview's frame stretch when its superview's size changes.
using UIViewAutoresizing = unsigned;
inline constexpr UIViewAutoresizing UIViewAutoresizingNone = 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleLeftMargin = 1;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleWidth = 2;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleRightMargin = 4;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleTopMargin = 8;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleHeight = 16;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleBottomMargin = 32;

enum class UIViewAnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

enum class UIViewAnimationTransition { None = 0, FlipFromLeft = 1, FlipFromRight = 2, CurlUp = 3, CurlDown = 4 };

using UIViewAnimationOptions = unsigned long;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionLayoutSubviews = 1 << 0;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowUserInteraction = 1 << 1;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionBeginFromCurrentState = 1 << 2;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseInOut = 0 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseIn = 1 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseOut = 2 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveLinear = 3 << 16;

// A rectangle of the interface: geometry kept in its layer, appearance, a tree
// of subviews, layout, hit testing and the animation class methods.
class UIView : public UIResponder, public virtual CALayerDelegate {
 public:
  UIView();

  // The zero frame, through initWithFrame.
  void init() override;
  virtual void initWithFrame(const CGRect& frame);

  NS_DECLARE_CLASS(UIView)

  const std::shared_ptr<CALayer>& layer() const { return layer_; }

  // Geometry. The frame follows from the centre, the bounds size and the
  // transform; a bounds size change autoresizes the subviews at once. Setters
  // inside an animation block animate.
  CGRect frame() const { return layer_->frame(); }
  // Observed under "frame"; the other geometry setters are not.
  virtual void setFrame(const CGRect& frame);
  CGRect bounds() const { return layer_->bounds(); }
  virtual void setBounds(const CGRect& bounds);
  CGPoint center() const { return layer_->position(); }
  virtual void setCenter(const CGPoint& center);
  CGAffineTransform transform() const { return layer_->affineTransform(); }
  virtual void setTransform(const CGAffineTransform& transform);
  UIViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }

  // Appearance.
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool isHidden() const { return layer_->isHidden(); }
  virtual void setHidden(bool hidden);
  CGFloat alpha() const { return layer_->opacity(); }
  virtual void setAlpha(CGFloat alpha);
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // Absent until set.
  const std::shared_ptr<UIColor>& backgroundColor() const { return layer_->backgroundColor(); }
  virtual void setBackgroundColor(std::shared_ptr<UIColor> colour);
  UIViewContentMode contentMode() const { return contentMode_; }
  void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }
  // The layer's masksToBounds.
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

  // Hierarchy. Subviews are owned, back to front; the superview is weak.
  std::shared_ptr<UIView> superview() const { return superview_.lock(); }
  const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
  // The window at the root of this view's tree, if any.
  virtual std::shared_ptr<UIWindow> window() const;
  // The top of this view's tree: its window when it has one.
  std::shared_ptr<UIView> rootView();
  // Takes the view from its old superview and puts it on top; re-adding brings
  // it to the front. Adding the view itself or an ancestor raises
  // NSInvalidArgumentException; nullptr does nothing.
  void addSubview(const std::shared_ptr<UIView>& view);
  // An index past the end puts the view on top.
  void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
  // A sibling that is not a subview puts the view on top.
  void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
  void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
  void bringSubviewToFront(const std::shared_ptr<UIView>& view);
  void sendSubviewToBack(const std::shared_ptr<UIView>& view);
  void removeFromSuperview();
  // A new view of this view's own class, whatever type it is held as,
  // initialised with this view's frame and given its values by copyValuesFrom.
  // Subviews, recognisers and layer-only values are not copied.
  std::shared_ptr<UIView> copy() const;
  bool isDescendantOfView(const std::shared_ptr<UIView>& view) const;
  // This view first, then depth-first in subview order.
  std::shared_ptr<UIView> viewWithTag(long tag) const;

  // Called as the platform does: willMoveToSuperview, willMoveToWindow (this
  // view, then its subtree), the move, didMoveToWindow (same order),
  // didMoveToSuperview, then the superview's didAddSubview. The window calls
  // come only when the window changes; re-adding to the same superview only
  // reorders.
  virtual void willMoveToSuperview(const std::shared_ptr<UIView>& /*superview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(const std::shared_ptr<UIWindow>& /*window*/) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(const std::shared_ptr<UIView>& /*subview*/) {}
  virtual void willRemoveSubview(const std::shared_ptr<UIView>& /*subview*/) {}

  // Coordinates through frames, bounds origins and transforms. A null view
  // means the coordinates of the root of this view's tree (its window when it
  // has one); views of different trees meet through their roots' frames.
  CGPoint convertPointToView(const CGPoint& point, const std::shared_ptr<UIView>& view) const;
  CGPoint convertPointFromView(const CGPoint& point, const std::shared_ptr<UIView>& view) const;
  // The bounding box of the converted corners.
  CGRect convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const;
  CGRect convertRectFromView(const CGRect& rect, const std::shared_ptr<UIView>& view) const;

  // The deepest view under `point` (in this view's coordinates), subviews front
  // to back. Hidden views, views with interaction off or alpha below 0.01 and
  // points outside the bounds find nothing. Reads model values only.
  virtual std::shared_ptr<UIView> hitTest(const CGPoint& point, const std::shared_ptr<UIEvent>& event);
  virtual bool pointInside(const CGPoint& point, const std::shared_ptr<UIEvent>& event);

  // Layout. Views start needing layout; a bounds size change or a new subview
  // marks them again. Views in a window are laid out by the run loop's layout
  // pass at the end of each turn, any view by layoutIfNeeded.
  void setNeedsLayout() { needsLayout_ = true; }
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view if needed, then its subtree.
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  // The current size by default.
  virtual CGSize sizeThatFits(const CGSize& size) const;
  // Sets the size sizeThatFits gives, keeping the frame's origin.
  void sizeToFit();

  // Called with the dirty rectangle while the view's layer draws; nothing by default.
  virtual void drawRect(const CGRect& /*rect*/) {}
  // Draws this view's own content (not its background, border or subviews)
  // into `context`, set up in the view's bounds coordinates. Platform classes
  // override it; the default makes `context` current and calls drawRect.
  virtual void drawContentInContext(CGContextRef context);
  // The layer's request to draw: this view's own content.
  void drawLayer(const CALayer& layer, CGContextRef context) override;

  // Gesture recognisers, owned, in the order added. They see the touches of
  // this view and its subviews before the touched view does. Adding one that
  // belongs to another view moves it here.
  void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
  // A begun gesture is cancelled, one under way fails.
  void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

  // The controller that owns this view, if any (weak); it comes next in the
  // responder chain, before the superview.
  std::shared_ptr<UIViewOwner> owningController() const { return owningController_.lock(); }
  void setOwningController(const std::weak_ptr<UIViewOwner>& controller) { owningController_ = controller; }

  std::shared_ptr<UIResponder> nextResponder() const override;
  // Only a view in a window becomes first responder, and its window becomes
  // the key window; leaving the window resigns.
  bool becomeFirstResponder() override;
  // Told on the root of the tree when a view in it became first responder
  // (a window then becomes key); nothing by default.
  virtual void descendantBecameFirstResponder() {}

  // Block animations: the block runs at once, so model values are final after
  // the call; each animatable value it changes (alpha, frame, bounds, center,
  // transform, backgroundColor) gets a basic animation on the view's layer from
  // its shown value, readable through the layer's presentation values. The
  // completion runs after delay + duration with YES, whatever happened to the
  // values meanwhile. Curves follow the options (ease-in-out by default).
  static void animateWithDuration(double duration, const std::function<void()>& animations);
  static void animateWithDuration(double duration, const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion);
  static void animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                  const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion);

  // Old-style animations: changes between begin and commit apply at once and
  // animate as above (0.2 s unless set). A transition is recorded on its view:
  // lastAnimationTransition() and a CATransition under "transition" on its layer.
  static void beginAnimations(std::optional<std::string> animationID, void* context);
  static void setAnimationDuration(double duration);
  // Held until the animation has ended.
  static void setAnimationDelegate(std::shared_ptr<NSObject> delegate);
  // Stands for the delegate's did-stop selector: called with YES when the
  // animation ends, only while a delegate is set.
  static void setAnimationDidStopSelector(
      std::function<void(const std::optional<std::string>& animationID, bool finished, void* context)> selector);
  static void setAnimationTransition(UIViewAnimationTransition transition, const std::shared_ptr<UIView>& view,
                                     bool cache);
  static void commitAnimations();
  static void setAnimationsEnabled(bool enabled);

  UIViewAnimationTransition lastAnimationTransition() const { return lastAnimationTransition_; }

 protected:
  // The values of a copy, from `source` (of this view's class): geometry and
  // appearance. A subclass with values of its own extends it, base first.
  virtual void copyValuesFrom(const UIView& source);
  // Set by initWithFrame. A view that skipped it must not enter a tree
  // (asserted where views are added and windows made key).
  bool isInitialized() const { return initialized_; }

  // One step between this view's coordinates and its superview's (for a
  // window: the screen's).
  CGPoint pointToSuperview(const CGPoint& point) const;
  CGPoint pointFromSuperview(const CGPoint& point) const;

 private:
  void insertSubviewAt(const std::shared_ptr<UIView>& view, std::size_t index);
  // Puts the layer of the subview at `index` among this layer's sublayers.
  void placeSubviewLayer(std::size_t index);
  void reorderSubview(const std::shared_ptr<UIView>& view, std::size_t index);
  void detachFromSuperview();
  void notifyWillMoveToWindow(const std::shared_ptr<UIWindow>& window);
  void notifyDidMoveToWindow();
  std::size_t indexOfSubview(const UIView* view) const;

  void boundsSizeChanged(const CGSize& oldSize);
  void autoresizeWithOldSuperviewSize(const CGSize& oldSize, const CGSize& newSize);

  // Up to `ancestor`'s coordinates, or through the root's frame when null.
  CGPoint pointToAncestor(CGPoint point, const UIView* ancestor) const;
  CGPoint pointFromAncestor(CGPoint point, const UIView* ancestor) const;
  const UIView* root() const;

  // Notes the shown value of `keyPath` before an animatable setter stores, when
  // an animation is being collected (UIViewAnimation.cpp).
  void willChangeAnimatable(const char* keyPath);

  std::shared_ptr<CALayer> layer_;
  std::weak_ptr<UIView> superview_;
  std::weak_ptr<UIViewOwner> owningController_;
  std::vector<std::shared_ptr<UIView>> subviews_;
  long tag_ = 0;
  bool userInteractionEnabled_ = true;
  UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
  UIViewAutoresizing autoresizingMask_ = UIViewAutoresizingNone;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = true;
  bool initialized_ = false;
  UIViewAnimationTransition lastAnimationTransition_ = UIViewAnimationTransition::None;
  std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
};
