/*
 * Holds a layer's model values, its sublayer tree and its attached animations, and draws the tree
 * with Cairo. addAnimation schedules the start and end callbacks on the main run loop; the end
 * timer finds its entry by serial and then drops it or marks it ended. Removing an animation that
 * has not ended reports an unfinished stop to its delegate. presentationLayer copies the model and
 * overwrites each key path a running basic animation covers, through valueForKeyPath and
 * setValueForKeyPath. drawNode draws that copy for layers with animations, while taking sublayers
 * and the delegate's drawing from the model.
 */
#include "platform/uikit/layers/CALayer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/drawing/CairoContext.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/layers/CATransition.h"

NS_DEFINE_CLASS(CALayer, NSObject);

namespace {

// Length of the first row's 2D part, which is the x scale; e.g. a 2x scale turned 90° has m11 = 0
// and m12 = 2, so it reads 2. The result is never negative.
CGFloat scaleX(const CATransform3D& t) { return std::hypot(t.m11, t.m12); }
// The same for the second row, giving the y scale.
CGFloat scaleY(const CATransform3D& t) { return std::hypot(t.m21, t.m22); }

// The 2D part rebuilt from scales and an angle; translation and depth are kept.
CATransform3D withRotationAndScale(CATransform3D t, CGFloat angle, CGFloat sx, CGFloat sy) {
  // Each row is the rotation scaled by its axis, so scaleX, scaleY and atan2(m12, m11) read sx, sy
  // and the angle back when the scales are positive.
  CGFloat cosine = std::cos(angle), sine = std::sin(angle);
  t.m11 = sx * cosine;
  t.m12 = sx * sine;
  t.m21 = -sy * sine;
  t.m22 = sy * cosine;
  return t;
}

template <class T>
const T* valueAs(const CAAnimationValue& value) {
  // Null when the value holds another kind; setValueForKeyPath relies on this to ignore values
  // that don't match the key path.
  return std::get_if<T>(&value);
}

// Drawing: the layer tree back to front. For each layer its background
// (rounded by the corner radius), its contents, its own content (drawn by its
// delegate), its sublayers in order, then its border on top, all inside a
// group at its opacity, clipped to its rounded bounds when it masks to them.
// A drawing may leave out background fills that cannot show (CALayerOcclusion).

std::uint64_t backgroundFills = 0;

void setColor(cairo_t* context, const UIColor& color) {
  cairo_set_source_rgba(context, color.red(), color.green(), color.blue(), color.alpha());
}

void roundedRect(cairo_t* context, const CGRect& rect, CGFloat radius) {
  // The radius is clamped to half the shorter side so the arcs meet instead of overlapping; e.g. a
  // 100x40 rect with radius 30 uses 20. A negative radius becomes 0.
  radius = std::clamp<CGFloat>(radius, 0, std::min(rect.size.width, rect.size.height) / 2);
  if (radius == 0) {
    cairo_rectangle(context, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    return;
  }
  CGFloat left = rect.origin.x, top = rect.origin.y;
  CGFloat right = left + rect.size.width, bottom = top + rect.size.height;
  // A new sub-path keeps the first arc from joining the current point. The arcs run corner by
  // corner from the top right, clockwise in Cairo's y-down space.
  cairo_new_sub_path(context);
  cairo_arc(context, right - radius, top + radius, radius, -std::numbers::pi / 2, 0);
  cairo_arc(context, right - radius, bottom - radius, radius, 0, std::numbers::pi / 2);
  cairo_arc(context, left + radius, bottom - radius, radius, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(context, left + radius, top + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
  cairo_close_path(context);
}

// From the superlayer's bounds coordinates to this layer's: the transform turns about the centre, which sits at
// the position; the bounds' top-left corner becomes (0, 0).
// A transform that flattens the layer shows nothing (and would put Cairo in an error state for good).
bool isFlat(const CALayer& layer) {
  CGAffineTransform t = layer.affineTransform();
  // A zero determinant of the 2x2 part, e.g. a scale of 0 on either axis, collapses the layer to a
  // line or a point.
  return t.a * t.d - t.b * t.c == 0;
}

void placeLayer(cairo_t* context, const CALayer& layer) {
  CGAffineTransform t = layer.affineTransform();
  cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
  // Cairo applies these steps to points in reverse order: the bounds' centre moves to the origin,
  // the transform turns it there, and the result moves to the position.
  cairo_translate(context, layer.position().x, layer.position().y);
  cairo_transform(context, &matrix);
  cairo_translate(context, -layer.bounds().size.width / 2, -layer.bounds().size.height / 2);
}

void fillBackground(cairo_t* context, const CALayer& layer, const CGRect& box) {
  // A missing or fully transparent background fills nothing and does not raise the count.
  if (!layer.backgroundColor() || layer.backgroundColor()->alpha() <= 0) return;
  roundedRect(context, box, layer.cornerRadius());
  setColor(context, *layer.backgroundColor());
  cairo_fill(context);
  ++backgroundFills;
}

// Drawn inside the bounds, as the platform draws a layer's border.
void strokeBorder(cairo_t* context, const CALayer& layer, const CGRect& box) {
  // Capped at half the box so the inset below keeps a non-negative size; the negated test also
  // turns away NaN widths.
  CGFloat width = std::min({layer.borderWidth(), box.size.width / 2, box.size.height / 2});
  if (!(width > 0) || !layer.borderColor()) return;
  // A stroke is centred on its path, so insetting by half the width keeps the line inside the box;
  // e.g. width 4 insets by 2 and shrinks the radius by 2, so the outer edge follows the
  // background's curve.
  CGRect inner = CGRectInset(box, width / 2, width / 2);
  roundedRect(context, inner, std::max<CGFloat>(layer.cornerRadius() - width / 2, 0));
  setColor(context, *layer.borderColor());
  cairo_set_line_width(context, width);
  cairo_stroke(context);
}

// Where a gravity that keeps the natural size puts the contents: 0 is the start of an axis, 1 its end.
struct Anchor {
  const char* gravity;
  CGFloat x, y;
};
// Only gravities that keep the natural size are listed; the aspect modes are handled before this
// table is searched, and resize falls through to filling the box.
constexpr Anchor kAnchors[] = {
    {kCAGravityCenter, 0.5, 0.5}, {kCAGravityTop, 0.5, 0},      {kCAGravityBottom, 0.5, 1},
    {kCAGravityLeft, 0, 0.5},     {kCAGravityRight, 1, 0.5},    {kCAGravityTopLeft, 0, 0},
    {kCAGravityTopRight, 1, 0},   {kCAGravityBottomLeft, 0, 1}, {kCAGravityBottomRight, 1, 1},
};

CGRect anchoredRect(const CGRect& box, CGSize size, CGFloat x, CGFloat y) {
  // The spare room times the anchor; e.g. a 100-wide box, 40-wide contents and x = 1 put the
  // contents at 60. Contents larger than the box get a negative offset and overflow.
  return {{box.origin.x + (box.size.width - size.width) * x, box.origin.y + (box.size.height - size.height) * y}, size};
}

// Where the contents go in `box`, by gravity (anything unknown fills it). Their natural size is their pixels over
// the layer's contentsScale.
CGRect contentsRect(const CALayer& layer, const CGRect& box, CGSize pixelSize) {
  const std::string& gravity = layer.contentsGravity();
  // A scale of zero or less counts as 1, which avoids dividing by zero.
  CGFloat scale = layer.contentsScale() > 0 ? layer.contentsScale() : 1;
  CGSize natural{pixelSize.width / scale, pixelSize.height / scale};
  if (gravity == kCAGravityResizeAspect || gravity == kCAGravityResizeAspectFill) {
    // Fit takes the smaller ratio and fill the larger; e.g. a 200x100 box and 100x100 contents
    // give ratios 2 and 1, so fit gives 100x100 at x = 50, and fill gives 200x200 at y = -50.
    CGFloat wide = box.size.width / natural.width, tall = box.size.height / natural.height;
    CGFloat factor = gravity == kCAGravityResizeAspect ? std::min(wide, tall) : std::max(wide, tall);
    return anchoredRect(box, {natural.width * factor, natural.height * factor}, 0.5, 0.5);
  }
  for (const Anchor& anchor : kAnchors) {
    if (gravity == anchor.gravity) return anchoredRect(box, natural, anchor.x, anchor.y);
  }
  return box;
}

void drawContents(cairo_t* context, const CALayer& layer, const CGRect& box) {
  if (!layer.contents()) return;
  cairo_surface_t* surface = layer.contents()->cairoSurface();
  CGSize pixelSize{static_cast<CGFloat>(cairo_image_surface_get_width(surface)),
                   static_cast<CGFloat>(cairo_image_surface_get_height(surface))};
  // Empty images and boxes stop here, before contentsRect could divide by a zero natural size.
  if (pixelSize.width == 0 || pixelSize.height == 0 || box.size.width <= 0 || box.size.height <= 0) return;
  CGRect rect = contentsRect(layer, box, pixelSize);
  // The negated test also turns away NaN sizes.
  if (!(rect.size.width > 0 && rect.size.height > 0)) return;
  cairo_save(context);
  cairo_rectangle(context, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  // The clip keeps the padded edges below from spreading past the contents' rect.
  cairo_clip(context);
  cairo_translate(context, rect.origin.x, rect.origin.y);
  // Maps image pixels onto the rect; e.g. 200 pixels across a 100-point rect scale by 0.5.
  cairo_scale(context, rect.size.width / pixelSize.width, rect.size.height / pixelSize.height);
  cairo_set_source_surface(context, surface, 0, 0);
  // Pad repeats the edge pixels, so filtering at the border does not blend with transparency.
  cairo_pattern_set_extend(cairo_get_source(context), CAIRO_EXTEND_PAD);
  cairo_paint(context);
  cairo_restore(context);
}

// The delegate's drawing, its source black as on the platform.
void drawOwnContent(cairo_t* context, const CALayer& model) {
  cairo_save(context);
  // A black source is set before the delegate draws, so drawing that sets no colour comes out
  // black; the save and restore keep the delegate's state changes from reaching the sublayers.
  cairo_set_source_rgb(context, 0, 0, 0);
  model.drawInContext(CGContextFromCairo(context));
  cairo_restore(context);
}

// One layer with its whole tree. Unplaced, its bounds sit at the context's origin.
void drawNode(cairo_t* context, const CALayer& model, bool placed, const CALayer::HiddenFills& hiddenFills) {
  // The presentation copy is built only for layers with animations. It has no sublayers or
  // delegate, so those still come from the model.
  auto presentation = model.hasAnimations() ? model.presentationLayer() : nullptr;
  const CALayer& shown = presentation ? *presentation : model;
  // Flatness is checked only for placed layers, because the root is drawn without its transform.
  if (shown.isHidden() || !(shown.opacity() > 0) || (placed && isFlat(shown))) return;
  cairo_save(context);
  if (placed) placeLayer(context, shown);
  bool grouped = shown.opacity() < 1;
  // Below full opacity, the layer draws into a group that is painted once at its opacity, so
  // overlapping sublayers do not show through each other.
  if (grouped) cairo_push_group(context);
  CGRect box{CGPointZero, shown.bounds().size};
  // Left-out fills are looked up by the model layer's address, never the presentation copy's.
  if (!hiddenFills.contains(&model)) fillBackground(context, shown, box);
  // This inner save scopes the mask clip and the bounds-origin shift, so the border below is
  // stroked unclipped, in box coordinates.
  cairo_save(context);
  if (shown.masksToBounds()) {
    roundedRect(context, box, shown.cornerRadius());
    cairo_clip(context);
  }
  drawContents(context, shown, box);
  // Shifts by the bounds' origin so that own content and sublayers sit in bounds coordinates; e.g.
  // a bounds origin of (0, 50) draws them 50 higher.
  cairo_translate(context, -shown.bounds().origin.x, -shown.bounds().origin.y);
  drawOwnContent(context, model);
  // Sublayers (a view's subviews among them) in the order they were added.
  for (const auto& sublayer : model.sublayers()) drawNode(context, *sublayer, true, hiddenFills);
  cairo_restore(context);
  strokeBorder(context, shown, box);
  if (grouped) {
    cairo_pop_group_to_source(context);
    // The finished group becomes the source and is painted at the layer's opacity in one step.
    cairo_paint_with_alpha(context, shown.opacity());
  }
  cairo_restore(context);
}

}  // namespace

std::shared_ptr<CALayer> CALayer::layer() { return make<CALayer>(&CALayer::init); }

CGRect CALayer::frame() const {
  // The bounds are centred on the origin, transformed, then moved to the position; e.g. a 100x50
  // layer at (200, 100) turned 90° gives the frame (175, 50, 50, 100).
  CGRect centred =
      CGRectMake(-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height);
  return CGRectOffset(CGRectApplyAffineTransform(centred, affineTransform()), position_.x, position_.y);
}

void CALayer::setFrame(const CGRect& frame) {
  CGAffineTransform t = affineTransform();
  // The centre minus the transform's translation, because frame() adds that translation back.
  position_ = CGPointMake(frame.origin.x + frame.size.width / 2 - t.tx, frame.origin.y + frame.size.height / 2 - t.ty);
  // The box of the transformed size is (|a|w + |c|h, |b|w + |d|h).
  CGFloat a = std::abs(t.a), b = std::abs(t.b), c = std::abs(t.c), d = std::abs(t.d);
  // Cramer's rule solves |a|W + |c|H = fw and |b|W + |d|H = fh. E.g. at 90°, a = d = 0 and b = c =
  // 1, so the determinant is -1 and a 50x100 frame gives bounds of 100x50.
  CGFloat determinant = a * d - c * b;
  // At 45° all four entries are equal and the determinant is 0, so the size stays as it was while
  // the position still moves.
  if (determinant == 0) return;
  bounds_.size.width = (frame.size.width * d - frame.size.height * c) / determinant;
  bounds_.size.height = (frame.size.height * a - frame.size.width * b) / determinant;
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, sublayers_.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index) {
  // A null layer and a layer added to itself are both ignored.
  if (!layer || layer.get() == this) return;
  // A copy: the caller's reference may live in the old superlayer's list.
  auto keep = layer;  // NOLINT(performance-unnecessary-copy-initialization)
  // Leaving the old superlayer first also covers re-adding to this layer: its list shrinks by one
  // before the index is clamped.
  keep->removeFromSuperlayer();
  // An index past the end puts the layer on top; addSublayer's index can be past the end when the
  // removal above shrank this list.
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  // The parent link is weak, so only the sublayers list owns a child.
  keep->superlayer_ = self<CALayer>();
}

void CALayer::insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const std::shared_ptr<CALayer>& sibling) {
  if (!layer || layer == sibling) return;
  auto keep = layer;             // NOLINT(performance-unnecessary-copy-initialization): may live in the old list
  keep->removeFromSuperlayer();  // first, so the sibling's index is final
  // A sibling that isn't found gives end(), so the index equals the size and the layer goes on
  // top.
  auto found = std::find(sublayers_.begin(), sublayers_.end(), sibling);
  insertSublayer(keep, static_cast<std::size_t>(found - sublayers_.begin()));
}

void CALayer::removeFromSuperlayer() {
  // The link is cleared before erasing. If the parent has expired, there is nothing to erase.
  auto superlayer = superlayer_.lock();
  superlayer_.reset();
  if (!superlayer) return;
  std::erase_if(superlayer->sublayers_, [this](const auto& layer) { return layer.get() == this; });
}

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::optional<std::string>& key) {
  // Animations attach and fire on the main run loop only.
  assert(RunLoop::main().isMainThread());
  if (!animation) return;
  auto effectiveKey = key;
  // A transition without a key is filed under kCATransition so a later one replaces it; other
  // animations without a key stack up.
  if (!effectiveKey && std::dynamic_pointer_cast<CATransition>(animation)) effectiveKey = kCATransition;
  if (effectiveKey) removeAnimationForKey(*effectiveKey);
  double now = CACurrentMediaTime();
  // A positive beginTime is used as an absolute media time, and zero or less starts now. The
  // serial identifies the entry for its end timer even after other entries are removed.
  Attached attached{effectiveKey, animation, animation->beginTime() > 0 ? animation->beginTime() : now, nextSerial_++};
  scheduleCallbacks(attached);
  animations_.push_back(std::move(attached));
}

CALayer::~CALayer() {
  for (auto& attached : animations_) {
    // The handles are detached rather than reset, so pending start and end callbacks still fire.
    // The end callback then finds no layer and only tells the delegate.
    attached.startTimer.detach();
    attached.endTimer.detach();
  }
}

void CALayer::scheduleCallbacks(Attached& attached) {
  RunLoop& loop = RunLoop::main();
  double now = CACurrentMediaTime();
  auto animation = attached.animation;
  if (animation->delegate()) {
    auto didStart = [animation, delegate = animation->delegate()] { delegate->animationDidStart(animation); };
    // A start that is already due is posted to the run loop instead of being called here, so
    // didStart arrives after addAnimation returns.
    if (attached.start <= now) {
      loop.post(didStart);
    } else {
      attached.startTimer = loop.schedule(attached.start - now, didStart);
    }
  }
  double end = attached.start + animation->activeDuration();
  // An infinite active duration never ends: no end timer is set and the delegate never hears a
  // finished stop.
  if (std::isinf(end)) return;
  std::weak_ptr<CALayer> weakLayer = self<CALayer>();
  // The layer is held weakly so the timer does not keep it alive. The serial, not an iterator,
  // finds the entry, which may have moved or been removed.
  attached.endTimer = loop.schedule(end - now, [weakLayer, animation, serial = attached.serial] {
    if (auto layer = weakLayer.lock()) layer->animationEnded(serial);
    if (auto delegate = animation->delegate()) delegate->animationDidStop(animation, true);
  });
}

void CALayer::animationEnded(std::uint64_t serial) {
  auto found =
      std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.serial == serial; });
  if (found == animations_.end()) return;
  // Entries that are kept are marked ended, so changesWithTheClock stops counting them and detach
  // sends no second stop.
  if (found->animation->isRemovedOnCompletion()) {
    animations_.erase(found);
  } else {
    found->ended = true;
  }
}

void CALayer::detach(Attached& attached) {
  attached.startTimer.reset();
  attached.endTimer.reset();
  // The pending timers are dropped. An animation that already ended has had its finished stop, so
  // it gets no unfinished one.
  if (attached.ended || !attached.animation->delegate()) return;
  RunLoop::main().post([animation = attached.animation, delegate = attached.animation->delegate()] {
    delegate->animationDidStop(animation, false);
  });
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const {
  for (const auto& attached : animations_) {
    // Returns the first match; addAnimation removes any entry under the same key, so there is at
    // most one.
    if (attached.key == key) return attached.animation;
  }
  return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& attached : animations_) {
    // Animations attached without a key are left out.
    if (attached.key) keys.push_back(*attached.key);
  }
  return keys;
}

bool CALayer::changesWithTheClock() const {
  // Ended entries that stay attached don't count; otherwise the delegate decides, and an unset
  // answer counts as no.
  bool running = std::any_of(animations_.begin(), animations_.end(), [](const auto& entry) { return !entry.ended; });
  if (running) return true;
  auto owner = delegate();
  return owner && owner->drawsWithTheClock().value_or(false);
}

void CALayer::removeAnimationForKey(const std::string& key) {
  auto found =
      std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.key == key; });
  if (found == animations_.end()) return;
  // The entry leaves the list before detach drops its timers.
  Attached removed = std::move(*found);
  animations_.erase(found);
  detach(removed);
}

void CALayer::removeAllAnimations() {
  // The list is moved out so the member is empty before any detach runs; clear() fixes the
  // moved-from vector's state.
  auto removed = std::move(animations_);
  animations_.clear();
  for (auto& attached : removed) detach(attached);
}

CAAnimationValue CALayer::valueForKeyPath(const std::string& keyPath) const {
  // Each key path reads as one kind; e.g. position is a CGPoint, so a double toValue for position
  // jumps to that double, which setValueForKeyPath then ignores.
  if (keyPath == "opacity") return opacity_;
  if (keyPath == "position") return position_;
  if (keyPath == "bounds") return bounds_;
  if (keyPath == "bounds.size") return bounds_.size;
  if (keyPath == "transform") return transform_;
  if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z")
    return std::atan2(transform_.m12, transform_.m11);
  // The mean of the two axis scales; e.g. scales of 2 and 4 read 3.
  if (keyPath == "transform.scale") return (scaleX(transform_) + scaleY(transform_)) / 2;
  if (keyPath == "transform.translation.x") return transform_.m41;
  if (keyPath == "transform.translation.y") return transform_.m42;
  if (keyPath == "backgroundColor") return backgroundColor_;
  if (keyPath == "borderColor") return borderColor_;
  if (keyPath == "cornerRadius") return cornerRadius_;
  if (keyPath == "borderWidth") return borderWidth_;
  return std::monostate();
}

void CALayer::setValueForKeyPath(const std::string& keyPath, const CAAnimationValue& value) {
  // Only a value of the kind the key path reads is applied. Other kinds, empty values and unknown
  // key paths leave the layer unchanged.
  if (auto number = valueAs<double>(value)) {
    if (keyPath == "opacity") opacity_ = *number;
    if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z") {
      // The 2D part is rebuilt with the current scales, so scaling survives a new angle but any
      // skew is lost.
      transform_ = withRotationAndScale(transform_, *number, scaleX(transform_), scaleY(transform_));
    }
    if (keyPath == "transform.scale") {
      // Sets both axes to the number, so unequal axis scales become equal.
      transform_ = withRotationAndScale(transform_, std::atan2(transform_.m12, transform_.m11), *number, *number);
    }
    if (keyPath == "transform.translation.x") transform_.m41 = *number;
    if (keyPath == "transform.translation.y") transform_.m42 = *number;
    if (keyPath == "cornerRadius") cornerRadius_ = *number;
    if (keyPath == "borderWidth") borderWidth_ = *number;
  } else if (auto point = valueAs<CGPoint>(value); point && keyPath == "position") {
    position_ = *point;
  } else if (auto rect = valueAs<CGRect>(value); rect && keyPath == "bounds") {
    bounds_ = *rect;
  } else if (auto size = valueAs<CGSize>(value); size && keyPath == "bounds.size") {
    bounds_.size = *size;
  } else if (auto transform = valueAs<CATransform3D>(value); transform && keyPath == "transform") {
    transform_ = *transform;
  } else if (auto colour = valueAs<std::shared_ptr<UIColor>>(value)) {
    if (keyPath == "backgroundColor") backgroundColor_ = *colour;
    if (keyPath == "borderColor") borderColor_ = *colour;
  }
}

void CALayer::copyValuesFrom(const CALayer& other) {
  // Copies geometry and appearance only, with no delegate, sublayers or animations.
  bounds_ = other.bounds_;
  position_ = other.position_;
  transform_ = other.transform_;
  opacity_ = other.opacity_;
  hidden_ = other.hidden_;
  masksToBounds_ = other.masksToBounds_;
  cornerRadius_ = other.cornerRadius_;
  borderWidth_ = other.borderWidth_;
  borderColor_ = other.borderColor_;
  backgroundColor_ = other.backgroundColor_;
  contents_ = other.contents_;
  contentsGravity_ = other.contentsGravity_;
  contentsScale_ = other.contentsScale_;
}

std::shared_ptr<CALayer> CALayer::presentationLayer() const {
  // Builds a fresh layer on every call, so callers get a snapshot.
  auto presentation = CALayer::layer();
  presentation->copyValuesFrom(*this);
  double now = CACurrentMediaTime();
  for (const auto& attached : animations_) {
    auto basic = std::dynamic_pointer_cast<CABasicAnimation>(attached.animation);
    if (!basic) continue;
    // When progressAt gives no value, this key path keeps the model value.
    auto progress = basic->progressAt(now, attached.start);
    if (!progress) continue;
    const auto& keyPath = basic->keyPath();
    // Empty ends fall back to the model value, not the presentation's, so animations on one key
    // path do not compound; the one added last wins.
    presentation->setValueForKeyPath(keyPath, basic->valueAtProgress(*progress, valueForKeyPath(keyPath)));
  }
  return presentation;
}

CAAnimationValue CALayer::presentationValueForKeyPath(const std::string& keyPath) const {
  // Builds a whole presentation copy to read one value.
  return presentationLayer()->valueForKeyPath(keyPath);
}

void CALayer::renderInContext(CGContextRef context) const { renderInContext(context, HiddenFills{}); }

void CALayer::renderInContext(CGContextRef context, const HiddenFills& hiddenFills) const {
  // The root is drawn unplaced, so its bounds start at the context's origin whatever its position
  // or transform; a null context draws nothing.
  if (context) drawNode(CGContextCairo(context), *this, false, hiddenFills);
}

// Counts fills across every layer and context since the process started.
std::uint64_t CALayer::backgroundFillsDrawn() { return backgroundFills; }

void CALayer::drawInContext(CGContextRef context) const {
  // Draws nothing when the delegate is gone or was never set.
  if (auto delegate = delegate_.lock()) delegate->drawLayer(*this, context);
}
