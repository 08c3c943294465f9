/*
 * Implements views whose geometry lives in their CALayer: geometry setters note animatable values,
 * write the layer, then autoresize subviews when the bounds size changed. Insertion, reordering
 * and removal keep subviews_ and the layer's sublayers in the same order and send the superview
 * and window callbacks around each move. Coordinate conversion walks superview links one step at a
 * time through centre, bounds and transform; hit testing and layout recurse over a copy of the
 * subview list.
 */
#include "platform/uikit/views/UIView.h"

#include "platform/uikit/drawing/UIGraphics.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <typeinfo>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/views/UIGestureRecognizer.h"

NS_DEFINE_CLASS(UIView, UIResponder);

namespace {

// Sentinel returned by indexOfSubview when a view is not a direct subview.
constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

// Shares the size change among the flexible parts of one axis in proportion to
// their current lengths (equally when they are all zero).
void resizeAxis(CGFloat& origin, CGFloat& length, CGFloat oldTotal, CGFloat newTotal, bool flexibleStart,
                bool flexibleLength, bool flexibleEnd) {
  // Example: old width 100, new 160, origin 20, length 40, so the end margin is 40. With flexible
  // left margin and width, sum is 60, the start gains 60*20/60=20 and the length 60*40/60=40,
  // giving origin 40 and length 80. The end margin is never stored: it is whatever remains, and
  // the shares always add up to delta.
  CGFloat delta = newTotal - oldTotal;
  int flexibleParts = flexibleStart + flexibleLength + flexibleEnd;
  if (delta == 0 || flexibleParts == 0) return;
  CGFloat start = origin, end = oldTotal - origin - length;
  CGFloat sum = (flexibleStart ? start : 0) + (flexibleLength ? length : 0) + (flexibleEnd ? end : 0);
  // When every flexible part has length zero, each gets an equal share: delta 30 over three
  // flexible parts gives 10 to each.
  auto share = [&](CGFloat part) { return sum != 0 ? delta * part / sum : delta / flexibleParts; };
  if (flexibleStart) origin += share(start);
  if (flexibleLength) length += share(length);
}

bool isTranslation(const CGAffineTransform& t) { return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1; }

}  // namespace

UIView::UIView() : layer_(CALayer::layer()) {}

void UIView::init() { initWithFrame(CGRectZero); }

void UIView::initWithFrame(const CGRect& frame) {
  assert(RunLoop::main().isMainThread());
  UIResponder::init();
  initialized_ = true;
  layer_->setDelegate(std::weak_ptr<CALayerDelegate>(self<UIView>()));
  layer_->setFrame(frame);
}

// Geometry

void UIView::setFrame(const CGRect& frame) {
  // The old size is read before the layer changes, so boundsSizeChanged can compare against it and
  // autoresize subviews from it.
  CGSize oldSize = bounds().size;
  // Both keys are noted before the store, because a frame change can move the position and resize
  // the bounds.
  willChangeAnimatable("position");
  willChangeAnimatable("bounds");
  layer_->setFrame(frame);
  boundsSizeChanged(oldSize);
  didChangeValueForKey("frame");
}

void UIView::setBounds(const CGRect& bounds) {
  CGSize oldSize = this->bounds().size;
  willChangeAnimatable("bounds");
  layer_->setBounds(bounds);
  boundsSizeChanged(oldSize);
}

void UIView::setCenter(const CGPoint& center) {
  willChangeAnimatable("position");
  layer_->setPosition(center);
}

void UIView::setTransform(const CGAffineTransform& transform) {
  willChangeAnimatable("transform");
  layer_->setAffineTransform(transform);
}

void UIView::boundsSizeChanged(const CGSize& oldSize) {
  CGSize newSize = bounds().size;
  // Equal sizes stop here, so moving a view neither marks layout nor touches its subviews.
  if (newSize == oldSize) return;
  setNeedsLayout();
  if (!autoresizesSubviews_) return;
  auto subviews = subviews_;  // a resized subview's setFrame may change the list
  for (const auto& subview : subviews) subview->autoresizeWithOldSuperviewSize(oldSize, newSize);
}

void UIView::autoresizeWithOldSuperviewSize(const CGSize& oldSize, const CGSize& newSize) {
  if (autoresizingMask_ == UIViewAutoresizingNone) return;
  CGRect frame = this->frame();
  CGRect resized = frame;
  UIViewAutoresizing mask = autoresizingMask_;
  resizeAxis(resized.origin.x, resized.size.width, oldSize.width, newSize.width,
             mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth,
             mask & UIViewAutoresizingFlexibleRightMargin);
  resizeAxis(resized.origin.y, resized.size.height, oldSize.height, newSize.height,
             mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight,
             mask & UIViewAutoresizingFlexibleBottomMargin);
  // setFrame runs only on a real change; it recurses into this view's own subviews through
  // boundsSizeChanged.
  if (resized != frame) setFrame(resized);
}

// Appearance

void UIView::setHidden(bool hidden) { layer_->setHidden(hidden); }

void UIView::setAlpha(CGFloat alpha) {
  willChangeAnimatable("opacity");
  layer_->setOpacity(alpha);
}

void UIView::setBackgroundColor(std::shared_ptr<UIColor> colour) {
  willChangeAnimatable("backgroundColor");
  layer_->setBackgroundColor(std::move(colour));
}

// Hierarchy

std::shared_ptr<UIView> UIView::rootView() {
  auto view = self<UIView>();
  while (auto superview = view->superview()) view = std::move(superview);
  return view;
}

// Recurses up the superview chain. A root that does not override this returns nullptr, so a tree
// without a window yields none.
std::shared_ptr<UIWindow> UIView::window() const {
  auto superview = this->superview();
  return superview ? superview->window() : nullptr;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubviewAt(view, subviews_.size()); }

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index) { insertSubviewAt(view, index); }

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
  if (!view || view == sibling) return;
  std::size_t siblingIndex = sibling ? indexOfSubview(sibling.get()) : kNotFound;
  if (siblingIndex == kNotFound) return addSubview(view);
  std::size_t viewIndex = indexOfSubview(view.get());
  // Once the view leaves its place below the sibling, the sibling moves down one.
  insertSubviewAt(view, viewIndex < siblingIndex ? siblingIndex : siblingIndex + 1);
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
  if (!view || view == sibling) return;
  std::size_t siblingIndex = sibling ? indexOfSubview(sibling.get()) : kNotFound;
  if (siblingIndex == kNotFound) return addSubview(view);
  std::size_t viewIndex = indexOfSubview(view.get());
  // Example: subviews A,B,C, view A, sibling C at index 2. A's removal shifts C to 1, so A goes in
  // at 1, just below C. A view outside the list has index kNotFound, so the index stays 2.
  insertSubviewAt(view, viewIndex < siblingIndex ? siblingIndex - 1 : siblingIndex);
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
  if (view && indexOfSubview(view.get()) != kNotFound) reorderSubview(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
  if (view && indexOfSubview(view.get()) != kNotFound) reorderSubview(view, 0);
}

void UIView::insertSubviewAt(const std::shared_ptr<UIView>& view, std::size_t index) {
  assert(RunLoop::main().isMainThread());
  if (!view) return;
  assert(initialized_ && view->initialized_ && "a view entered a tree without its initialiser (alloc without init)");
  // The check walks up from this view, so adding this view or any of its ancestors is refused
  // before anything changes.
  if (isDescendantOfView(view)) {
    throw NSException(NSInvalidArgumentException, "Can't add self or a superview as subview");
  }
  // A copy: the caller's pointer may live in the old superview's list.
  auto subview = view;  // NOLINT(performance-unnecessary-copy-initialization)
  // Re-adding returns here, so neither view is marked for layout.
  if (subview->superview().get() == this) return reorderSubview(subview, index);
  auto self = this->self<UIView>();
  // Both windows are read before detaching, since afterwards the subview has none; the window
  // calls go out only when they differ.
  auto newWindow = window();
  auto oldWindow = subview->window();
  subview->willMoveToSuperview(self);
  if (newWindow != oldWindow) subview->notifyWillMoveToWindow(newWindow);
  subview->detachFromSuperview();
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), subview);
  // superview_ is set before the did-move calls, so window() already reports the new window to
  // didMoveToWindow.
  subview->superview_ = self;
  placeSubviewLayer(index);
  if (newWindow != oldWindow) subview->notifyDidMoveToWindow();
  subview->didMoveToSuperview();
  didAddSubview(subview);
  setNeedsLayout();
  subview->setNeedsLayout();
}

void UIView::reorderSubview(const std::shared_ptr<UIView>& view, std::size_t index) {
  auto subview = view;  // NOLINT(performance-unnecessary-copy-initialization): may live in the list
  // Erasing first means index counts among the remaining subviews: moving A to 2 in A,B,C gives
  // B,C,A.
  subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(indexOfSubview(subview.get())));
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), subview);
  placeSubviewLayer(index);
}

// Just below the layer of the subview that now follows it, else on top, so that
// sublayers added directly keep their place among the subviews.
void UIView::placeSubviewLayer(std::size_t index) {
  const auto& sublayer = subviews_[index]->layer_;
  if (index + 1 < subviews_.size()) {
    layer_->insertSublayerBelow(sublayer, subviews_[index + 1]->layer_);
  } else {
    layer_->addSublayer(sublayer);
  }
}

void UIView::removeFromSuperview() {
  if (!superview()) return;
  auto self = this->self<UIView>();  // the superview may hold the last reference
  // The window is read before detaching, because afterwards window() finds none; a view outside
  // any window gets no window calls.
  auto oldWindow = window();
  willMoveToSuperview(nullptr);
  if (oldWindow) notifyWillMoveToWindow(nullptr);
  detachFromSuperview();
  if (oldWindow) notifyDidMoveToWindow();
  didMoveToSuperview();
}

void UIView::detachFromSuperview() {
  auto superview = this->superview();
  if (!superview) return;
  superview->willRemoveSubview(self<UIView>());
  std::size_t index = superview->indexOfSubview(this);
  if (index != kNotFound) superview->subviews_.erase(superview->subviews_.begin() + static_cast<std::ptrdiff_t>(index));
  superview_.reset();
  layer_->removeFromSuperlayer();
  superview->setNeedsLayout();
}

// This view's hook runs first, then its owning controller, then the subtree depth-first, so a
// parent hears of the move before its children.
void UIView::notifyWillMoveToWindow(const std::shared_ptr<UIWindow>& window) {
  willMoveToWindow(window);
  if (auto controller = owningController()) controller->ownedViewWillMoveToWindow(window);
  if (isFirstResponder()) resignFirstResponder();
  auto subviews = subviews_;
  for (const auto& subview : subviews) subview->notifyWillMoveToWindow(window);
}

void UIView::notifyDidMoveToWindow() {
  didMoveToWindow();
  // window() is read after the move, so the controller hears the new window, or nullptr after
  // removal.
  if (auto controller = owningController()) controller->ownedViewDidMoveToWindow(window());
  auto subviews = subviews_;
  for (const auto& subview : subviews) subview->notifyDidMoveToWindow();
}

std::size_t UIView::indexOfSubview(const UIView* view) const {
  for (std::size_t i = 0; i < subviews_.size(); ++i) {
    if (subviews_[i].get() == view) return i;
  }
  return kNotFound;
}

bool UIView::isDescendantOfView(const std::shared_ptr<UIView>& view) const {
  if (!view) return false;
  // Starts at this view itself, so a view counts as its own descendant; the walk follows weak
  // superview links upward.
  for (const UIView* current = this; current; current = current->superview_.lock().get()) {
    if (current == view.get()) return true;
  }
  return false;
}

std::shared_ptr<UIView> UIView::viewWithTag(long tag) const {
  // With duplicate tags, the first view met in this order is returned. Tag 0 matches any untagged
  // view, since 0 is the default.
  if (tag_ == tag) return self<UIView>();
  for (const auto& subview : subviews_) {
    if (auto found = subview->viewWithTag(tag)) return found;
  }
  return nullptr;
}

// Coordinates

CGPoint UIView::pointToSuperview(const CGPoint& point) const {
  // Example: bounds (0,0,100,50), centre (200,100), identity transform. Point (0,0) becomes
  // (-50,-25) from the bounds middle, then (150,75) in the superview. A rotation turns the point
  // about the centre.
  CGRect bounds = this->bounds();
  CGPoint centre = center();
  CGPoint local = CGPointMake(point.x - bounds.origin.x - bounds.size.width / 2,
                              point.y - bounds.origin.y - bounds.size.height / 2);
  CGPoint moved = CGPointApplyAffineTransform(local, transform());
  return CGPointMake(moved.x + centre.x, moved.y + centre.y);
}

CGPoint UIView::pointFromSuperview(const CGPoint& point) const {
  CGRect bounds = this->bounds();
  CGPoint centre = center();
  CGPoint local = CGPointApplyAffineTransform(CGPointMake(point.x - centre.x, point.y - centre.y),
                                              CGAffineTransformInvert(transform()));
  return CGPointMake(local.x + bounds.origin.x + bounds.size.width / 2,
                     local.y + bounds.origin.y + bounds.size.height / 2);
}

const UIView* UIView::root() const {
  const UIView* current = this;
  while (auto superview = current->superview_.lock()) current = superview.get();
  return current;
}

CGPoint UIView::pointToAncestor(CGPoint point, const UIView* ancestor) const {
  // With a null ancestor, the loop also runs through the root, so the root's own frame step is
  // applied and the point ends above the root (the screen, for a window).
  for (const UIView* current = this; current && current != ancestor; current = current->superview_.lock().get()) {
    point = current->pointToSuperview(point);
  }
  return point;
}

CGPoint UIView::pointFromAncestor(CGPoint point, const UIView* ancestor) const {
  std::vector<const UIView*> chain;
  for (const UIView* current = this; current && current != ancestor; current = current->superview_.lock().get()) {
    chain.push_back(current);
  }
  for (auto view = chain.rbegin(); view != chain.rend(); ++view) point = (*view)->pointFromSuperview(point);
  return point;
}

CGPoint UIView::convertPointToView(const CGPoint& point, const std::shared_ptr<UIView>& view) const {
  const UIView* myRoot = root();
  // A null target stops at the root, giving root coordinates without the root's own frame step.
  if (!view) return pointToAncestor(point, myRoot);
  // Views of one tree meet at its root; others through the roots' frames.
  const UIView* meeting = view->root() == myRoot ? myRoot : nullptr;
  return view->pointFromAncestor(pointToAncestor(point, meeting), meeting);
}

CGPoint UIView::convertPointFromView(const CGPoint& point, const std::shared_ptr<UIView>& view) const {
  if (!view) return pointFromAncestor(point, root());
  return view->convertPointToView(point, self<UIView>());
}

CGRect UIView::convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const {
  CGRect standard = CGRectStandardize(rect);
  const UIView* target = view ? view.get() : root();
  // A path is translation-only when this view and every ancestor have an identity linear part.
  auto onlyTranslates = [](const UIView* from) {
    for (const UIView* current = from; current; current = current->superview_.lock().get()) {
      if (!isTranslation(current->transform())) return false;
    }
    return true;
  };
  if (onlyTranslates(this) && onlyTranslates(target)) {
    // Sizes survive translations exactly.
    return {convertPointToView(standard.origin, view), standard.size};
  }
  // Otherwise all four corners are converted, because a rotation can make any corner the extreme:
  // a 10 by 10 square turned 45 degrees spans about 14.1 both ways.
  CGFloat minX = CGRectGetMinX(standard), minY = CGRectGetMinY(standard);
  CGFloat maxX = CGRectGetMaxX(standard), maxY = CGRectGetMaxY(standard);
  CGPoint corners[] = {
      convertPointToView(CGPointMake(minX, minY), view), convertPointToView(CGPointMake(maxX, minY), view),
      convertPointToView(CGPointMake(minX, maxY), view), convertPointToView(CGPointMake(maxX, maxY), view)};
  auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  auto [top, bottom] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  return CGRectMake(left, top, right - left, bottom - top);
}

CGRect UIView::convertRectFromView(const CGRect& rect, const std::shared_ptr<UIView>& view) const {
  if (view) return view->convertRectToView(rect, self<UIView>());
  // From the root's coordinates: the root converts down to this view.
  const UIView* myRoot = root();
  return myRoot->convertRectToView(rect, self<UIView>());
}

// Hit testing

std::shared_ptr<UIView> UIView::hitTest(const CGPoint& point, const std::shared_ptr<UIEvent>& event) {
  // Each of these tests rejects the whole subtree, so a subview outside its parent's bounds is
  // never hit, even where it draws.
  if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(point, event)) return nullptr;
  auto subviews = subviews_;
  // The last subview is on top, so it is tried first, with the point converted into its own
  // coordinates.
  for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
    if (auto hit = (*subview)->hitTest((*subview)->pointFromSuperview(point), event)) return hit;
  }
  return self<UIView>();
}

bool UIView::pointInside(const CGPoint& point, const std::shared_ptr<UIEvent>& /*event*/) {
  return CGRectContainsPoint(bounds(), point);
}

// Layout

void UIView::layoutIfNeeded() {
  auto self = this->self<UIView>();  // layoutSubviews may drop the last outside reference
  if (needsLayout_) {
    // The flag is cleared before layoutSubviews, so a layoutSubviews that calls setNeedsLayout
    // leaves the view marked for the next pass instead of losing the mark.
    needsLayout_ = false;
    layoutSubviews();
  }
  auto subviews = subviews_;
  // Subviews are visited even when this view was clean, since any of them may be marked on its
  // own.
  for (const auto& subview : subviews) subview->layoutIfNeeded();
}

CGSize UIView::sizeThatFits(const CGSize& /*size*/) const { return bounds().size; }

void UIView::sizeToFit() {
  // The current size is the proposal, so with the default sizeThatFits the frame stays the same.
  CGSize size = sizeThatFits(bounds().size);
  setFrame({frame().origin, size});
}

// Gesture recognisers

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  if (!recognizer) return;
  auto owner = recognizer->view();
  if (owner.get() == this) return;
  // The old owner removes it first, which stops it, before this view takes it.
  if (owner) owner->removeGestureRecognizer(recognizer);
  gestureRecognizers_.push_back(recognizer);
  recognizer->view_ = self<UIView>();
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  // A copy: the caller's reference may point into the list.
  auto removed = recognizer;  // NOLINT(performance-unnecessary-copy-initialization)
  // A recogniser this view does not own is left alone, even if another view owns it.
  if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), removed) == gestureRecognizers_.end()) return;
  removed->stop();
  removed->view_.reset();
  std::erase(gestureRecognizers_, removed);
}

// Responder chain

std::shared_ptr<UIResponder> UIView::nextResponder() const {
  if (auto controller = owningController()) return controller;
  return superview();
}

bool UIView::becomeFirstResponder() {
  auto window = this->window();
  // A view outside any window refuses without asking UIResponder, so nothing changes.
  if (!window || !UIResponder::becomeFirstResponder()) return false;
  rootView()->descendantBecameFirstResponder();
  return true;
}

void UIView::drawLayer(const CALayer& /*layer*/, CGContextRef context) { drawContentInContext(context); }

void UIView::drawContentInContext(CGContextRef context) {
  // Push and pop bracket drawRect, so UIGraphics calls inside it draw into this context, and the
  // previous current context returns afterwards.
  UIGraphicsPushContext(context);
  drawRect(bounds());
  UIGraphicsPopContext();
}

// Copying

std::shared_ptr<UIView> UIView::copy() const {
  auto made = dynamicClass()->alloc<UIView>();
  // A class without NS_DECLARE_CLASS would copy as its nearest declared base.
  assert(made && typeid(*made) == typeid(*this) && "copy of a view class without NS_DECLARE_CLASS");
  if (!made) return nullptr;
  // The frame goes first; copyValuesFrom then sets bounds, centre and transform, so a bounds
  // origin and transform carry over too.
  made->initWithFrame(frame());
  made->copyValuesFrom(*this);
  return made;
}

void UIView::copyValuesFrom(const UIView& source) {
  setBounds(source.bounds());
  setCenter(source.center());
  setTransform(source.transform());
  setAutoresizingMask(source.autoresizingMask());
  setAutoresizesSubviews(source.autoresizesSubviews());
  setTag(source.tag());
  setHidden(source.isHidden());
  setAlpha(source.alpha());
  setUserInteractionEnabled(source.isUserInteractionEnabled());
  setBackgroundColor(source.backgroundColor());
  setContentMode(source.contentMode());
  setClipsToBounds(source.clipsToBounds());
}
