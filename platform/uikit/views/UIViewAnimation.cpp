// The animation class methods of UIView: setters called while a block or a
// begin/commit pair is open note what they change; the commit turns each change
// into a basic animation on the view's layer.
#include <cassert>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/layers/CABasicAnimation.h"
#include "platform/uikit/layers/CATransition.h"
#include "platform/uikit/views/UIView.h"

namespace {

using DidStopSelector = std::function<void(const std::optional<std::string>&, bool, void*)>;

// Records one layer property touched inside a group: the layer (weak, so a group never keeps a
// layer alive), the key path, and the value the animation starts from.
struct Change {
  std::weak_ptr<CALayer> layer;
  std::string keyPath;
  CAAnimationValue from;
};

struct Transition {
  UIViewAnimationTransition kind = UIViewAnimationTransition::None;
  std::weak_ptr<UIView> view;
};

struct AnimationGroup {
  double duration = 0.2;  // the platform's default for begin/commit
  double delay = 0;
  UIViewAnimationCurve curve = UIViewAnimationCurve::EaseInOut;
  std::optional<std::string> animationID;
  void* context = nullptr;
  std::shared_ptr<NSObject> delegate;
  DidStopSelector didStop;
  Transition transition;
  std::vector<Change> changes;
};

// A stack of open groups, so blocks and begin/commit pairs can nest; setters always write to the
// innermost group. `enabled` only gates recording in willChangeAnimatable.
struct AnimationState {
  std::vector<AnimationGroup> open;  // innermost last
  bool enabled = true;
};

AnimationState& state() {
  // The hook is registered once, on the first call; at the Interface reset stage it replaces the
  // whole state, dropping open groups and setting `enabled` back to true.
  static AnimationState animations;
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Interface, [] { animations = AnimationState(); });
  return animations;
}

// Null when no group is open, so the setters below do nothing outside a block or begin/commit
// pair.
AnimationGroup* openGroup() { return state().open.empty() ? nullptr : &state().open.back(); }

const char* timingName(UIViewAnimationCurve curve) {
  switch (curve) {
    case UIViewAnimationCurve::EaseIn:
      return kCAMediaTimingFunctionEaseIn;
    case UIViewAnimationCurve::EaseOut:
      return kCAMediaTimingFunctionEaseOut;
    case UIViewAnimationCurve::Linear:
      return kCAMediaTimingFunctionLinear;
    case UIViewAnimationCurve::EaseInOut:
      break;
  }
  // EaseInOut and any value outside the switch both fall back to ease-in-ease-out.
  return kCAMediaTimingFunctionEaseInEaseOut;
}

void addBasicAnimation(CALayer& layer, const Change& change, const AnimationGroup& group) {
  auto animation = CABasicAnimation::animationWithKeyPath(change.keyPath);
  animation->setFromValue(change.from);
  // The end value is read from the layer at commit time, so it is the last value set inside the
  // group, whatever happened in between.
  animation->setToValue(layer.valueForKeyPath(change.keyPath));
  animation->setDuration(group.duration);
  animation->setTimingFunction(timingName(group.curve));
  if (group.delay > 0) {
    // Shows the start value while it waits.
    animation->setBeginTime(CACurrentMediaTime() + group.delay);
    animation->setFillMode(kCAFillModeBackwards);
  }
  layer.addAnimation(animation, change.keyPath);
}

// The platform's private transition types behind the old-style constants.
std::shared_ptr<CATransition> transitionAnimation(const AnimationGroup& group) {
  auto transition = CATransition::animation();
  switch (group.transition.kind) {
    case UIViewAnimationTransition::FlipFromLeft:
      transition->setType("oglFlip");
      transition->setSubtype(kCATransitionFromLeft);
      break;
    case UIViewAnimationTransition::FlipFromRight:
      transition->setType("oglFlip");
      transition->setSubtype(kCATransitionFromRight);
      break;
    case UIViewAnimationTransition::CurlUp:
      transition->setType("pageCurl");
      break;
    case UIViewAnimationTransition::CurlDown:
      transition->setType("pageUnCurl");
      break;
    case UIViewAnimationTransition::None:
      break;
  }
  transition->setDuration(group.duration);
  // Unlike the basic animations, the transition gets a delayed begin time but no backwards fill
  // mode.
  if (group.delay > 0) transition->setBeginTime(CACurrentMediaTime() + group.delay);
  return transition;
}

// Adds the group's animations; returns when it ends, counted from now.
double commitGroup(const AnimationGroup& group) {
  // Negative values count as zero. For example, duration -1 with delay 0.5 adds no animations and
  // returns 0.5.
  double duration = group.duration > 0 ? group.duration : 0;
  double delay = group.delay > 0 ? group.delay : 0;
  if (duration > 0) {
    for (const auto& change : group.changes) {
      auto layer = change.layer.lock();
      // A layer that has gone, or a property that ended where it began, gets no animation.
      if (!layer || CAAnimationValueEqual(change.from, layer->valueForKeyPath(change.keyPath))) continue;
      addBasicAnimation(*layer, change, group);
    }
  }
  return delay + duration;
}

AnimationGroup popGroup() {
  AnimationGroup group = std::move(state().open.back());
  state().open.pop_back();
  return group;
}

}  // namespace

void UIView::willChangeAnimatable(const char* keyPath) {
  AnimationGroup* group = openGroup();
  if (!group || !state().enabled) return;
  // A linear scan, so a group touching n properties does O(n²) comparisons in total.
  for (const auto& change : group->changes) {
    // The first value seen in the group is where the animation starts.
    if (change.layer.lock() == layer_ && change.keyPath == keyPath) return;
  }
  // The start is the presentation value, so a property already animating continues from what is on
  // screen rather than from its model value.
  group->changes.push_back({layer_, keyPath, layer_->presentationValueForKeyPath(keyPath)});
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations) {
  animateWithDuration(duration, 0, 0, animations, nullptr);
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool finished)> completion) {
  animateWithDuration(duration, 0, 0, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool finished)> completion) {
  assert(RunLoop::main().isMainThread());
  AnimationGroup group;
  group.duration = duration;
  group.delay = delay;
  // Bits 16 and 17 of the options hold the curve. For example, options = 2 << 16 gives (0x20000 >>
  // 16) & 3 = 2, which is cast to the enum value 2; any other bits are ignored.
  group.curve = static_cast<UIViewAnimationCurve>((options >> 16) & 3);
  state().open.push_back(std::move(group));
  try {
    if (animations) animations();
  } catch (...) {
    // Popping the group before rethrowing keeps the stack balanced, so later setters do not write
    // into an abandoned group.
    state().open.pop_back();
    throw;
  }
  // Nested blocks commit inner first, since each block pops its own group before the outer one
  // resumes.
  double end = commitGroup(popGroup());
  // The completion runs `end` seconds from now, always with finished set to true.
  if (completion) RunLoop::main().schedule(end, [completion = std::move(completion)] { completion(true); }).detach();
}

void UIView::beginAnimations(std::optional<std::string> animationID, void* context) {
  AnimationGroup group;
  group.animationID = std::move(animationID);
  group.context = context;
  state().open.push_back(std::move(group));
}

void UIView::setAnimationDuration(double duration) {
  if (auto group = openGroup()) group->duration = duration;
}

void UIView::setAnimationDelegate(std::shared_ptr<NSObject> delegate) {
  if (auto group = openGroup()) group->delegate = std::move(delegate);
}

void UIView::setAnimationDidStopSelector(
    std::function<void(const std::optional<std::string>& animationID, bool finished, void* context)> selector) {
  if (auto group = openGroup()) group->didStop = std::move(selector);
}

void UIView::setAnimationTransition(UIViewAnimationTransition transition, const std::shared_ptr<UIView>& view,
                                    bool /*cache*/) {
  if (auto group = openGroup()) group->transition = {transition, view};
}

void UIView::commitAnimations() {
  // An unmatched commit is ignored.
  if (!openGroup()) return;
  AnimationGroup group = popGroup();
  double end = commitGroup(group);
  auto view = group.transition.view.lock();
  if (view && group.transition.kind != UIViewAnimationTransition::None) {
    // The flip or curl transition is recorded on the target view before its layer gets the
    // transition animation.
    view->lastAnimationTransition_ = group.transition.kind;
    view->layer()->addAnimation(transitionAnimation(group), kCATransition);
  }
  // Without a delegate the stop selector is never called, even when one was set.
  if (!group.delegate) return;
  // The delegate is held until the end, whether or not it has a selector to call.
  RunLoop::main()
      .schedule(end,
                [delegate = group.delegate, didStop = std::move(group.didStop), animationID = group.animationID,
                 context = group.context] {
                  if (didStop) didStop(animationID, true, context);
                })
      .detach();
}

void UIView::setAnimationsEnabled(bool enabled) { state().enabled = enabled; }
