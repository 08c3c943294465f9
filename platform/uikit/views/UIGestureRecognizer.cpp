/*
 * Runs a gesture recogniser's state machine on the touches a window hands it. The window calls
 * attachTouch, then deliver for each phase, then detachTouch. deliver records the event and the
 * last location and dispatches to the overridable touches methods, which subclasses answer with
 * setState. The first move out of Possible asks the delegate, fails rival recognisers on the same
 * touches and may take those touches from their views. Every later state but Possible and Failed
 * sends the actions to weakly held targets. Once its last touch is detached, it goes back to
 * Possible and calls reset.
 */
#include "platform/uikit/views/UIGestureRecognizer.h"

#include <algorithm>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/views/UIView.h"

NS_DEFINE_CLASS(UIGestureRecognizer, NSObject);

namespace {

bool sameObject(const std::weak_ptr<NSObject>& a, const std::weak_ptr<NSObject>& b) {
  // Two weak pointers match when neither owner orders before the other, so this compares control
  // blocks and still works after the object is gone.
  return !a.owner_before(b) && !b.owner_before(a);
}

bool hasBegun(UIGestureRecognizerState state) {
  return state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed;
}

}  // namespace

void UIGestureRecognizer::init() { NSObject::init(); }

void UIGestureRecognizer::initWithTarget(std::weak_ptr<NSObject> target, Action action) {
  init();
  addTarget(std::move(target), std::move(action));
}

void UIGestureRecognizer::addTarget(std::weak_ptr<NSObject> target, Action action) {
  for (const auto& existing : targets_) {
    // A pair is a duplicate when both the object and the action's name match; the second add is
    // dropped.
    if (sameObject(existing.object, target) && existing.action.name() == action.name()) return;
  }
  targets_.push_back({std::move(target), std::move(action)});
}

void UIGestureRecognizer::removeTarget(const std::shared_ptr<NSObject>& target,
                                       const std::optional<std::string>& actionName) {
  std::erase_if(targets_, [&](const Target& entry) {
    bool targetMatches = !target || sameObject(entry.object, target);
    return targetMatches && (!actionName || entry.action.name() == *actionName);
  });
}

void UIGestureRecognizer::setEnabled(bool enabled) {
  // Disabling stops a gesture under way first; enabling only sets the flag.
  if (!enabled) stop();
  enabled_ = enabled;
}

CGPoint UIGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
  auto window = lastWindow_.lock();
  // Without a live window or a view, the stored point is returned unconverted, in the last touch's
  // window coordinates.
  if (!window || !view) return lastLocation_;
  return window->convertPointToView(lastLocation_, view);
}

void UIGestureRecognizer::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}

void UIGestureRecognizer::touchesMoved(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}

void UIGestureRecognizer::touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}

void UIGestureRecognizer::touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) { stop(); }

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
  auto keep = self<UIGestureRecognizer>();  // an action may drop the last other reference
  // Only the first move from Possible to Began or Recognized counts as beginning; later Changed or
  // Ended moves skip the delegate and the rival checks.
  bool beginning = state_ == UIGestureRecognizerState::Possible &&
                   (state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Recognized);
  if (beginning) {
    // An unanswered delegate lets it begin; a NO sets Failed directly, so no actions are sent.
    if (auto delegate = this->delegate(); delegate && !delegate->shouldBegin(keep).value_or(true)) {
      state_ = UIGestureRecognizerState::Failed;
      return;
    }
  }
  // The state is stored before beginRecognizing and sendActions run, so rivals and targets reading
  // it see the new state.
  state_ = state;
  if (beginning) beginRecognizing();
  if (state != UIGestureRecognizerState::Possible && state != UIGestureRecognizerState::Failed) sendActions();
}

void UIGestureRecognizer::keepTouchFromView(const std::shared_ptr<UITouch>& touch) {
  if (touch) touch->takenFromView_ = true;
}

bool UIGestureRecognizer::receivesTouches() const {
  // Receives touches only while enabled, on a live view, and not yet ended, failed or cancelled.
  return enabled_ && !view_.expired() && (state_ == UIGestureRecognizerState::Possible || hasBegun(state_));
}

void UIGestureRecognizer::stop() {
  if (hasBegun(state_)) {
    setState(UIGestureRecognizerState::Cancelled);
  } else if (state_ == UIGestureRecognizerState::Possible && !touches_.empty()) {
    state_ = UIGestureRecognizerState::Failed;
  }
}

bool UIGestureRecognizer::mayRecognizeWith(const std::shared_ptr<UIGestureRecognizer>& other) const {
  auto me = self<UIGestureRecognizer>();
  auto mine = delegate();
  auto theirs = other->delegate();
  // Either delegate's YES is enough; a missing delegate or an unanswered question counts as NO.
  return (mine && mine->shouldRecognizeSimultaneouslyWithGestureRecognizer(me, other).value_or(false)) ||
         (theirs && theirs->shouldRecognizeSimultaneouslyWithGestureRecognizer(other, me).value_or(false));
}

void UIGestureRecognizer::beginRecognizing() {
  auto event = event_.lock();
  for (const auto& weakTouch : touches_) {
    auto touch = weakTouch.lock();
    // Touches already destroyed are skipped.
    if (!touch) continue;
    for (const auto& other : touch->gestureRecognizers()) {
      // Only other recognisers still in Possible are failed; ones already begun or finished, and
      // this one, are left alone.
      bool undecided = other.get() != this && other->state_ == UIGestureRecognizerState::Possible;
      if (undecided && !mayRecognizeWith(other)) other->state_ = UIGestureRecognizerState::Failed;
    }
    // The event may be null here once it has expired.
    if (cancelsTouchesInView_) touch->takeFromView(event);
  }
}

void UIGestureRecognizer::sendActions() {
  auto sender = self<UIGestureRecognizer>();
  // Loops over a copy, so an action that adds or removes targets does not disturb the loop.
  auto targets = targets_;
  for (const auto& target : targets) {
    // Targets whose objects are gone are skipped but stay in the list.
    if (auto object = target.object.lock()) target.action(object, sender);
  }
}

void UIGestureRecognizer::attachTouch(const std::shared_ptr<UITouch>& touch) {
  touches_.push_back(touch);
  // The touch holds this recogniser strongly, while the recogniser holds the touch only weakly.
  touch->gestureRecognizers_.push_back(self<UIGestureRecognizer>());
}

void UIGestureRecognizer::deliver(UITouchPhase phase, const std::shared_ptr<UITouch>& touch,
                                  const std::shared_ptr<UIEvent>& event) {
  event_ = event;
  lastWindow_ = touch->windowView();
  // Stored before dispatch, so locationInView answers inside the touches methods and after the
  // touch ends.
  lastLocation_ = touch->locationInView(nullptr);
  const UITouchSet touches{touch};
  switch (phase) {
    case UITouchPhase::Began:
      return touchesBegan(touches, event);
    case UITouchPhase::Moved:
      return touchesMoved(touches, event);
    case UITouchPhase::Ended:
      return touchesEnded(touches, event);
    case UITouchPhase::Cancelled:
      return touchesCancelled(touches, event);
    case UITouchPhase::Stationary:
      // Stationary touches reach no touches method.
      return;
  }
}

void UIGestureRecognizer::detachTouch(const std::shared_ptr<UITouch>& touch) {
  // Expired touches are purged too, so an empty list means every touch is gone.
  std::erase_if(touches_, [&](const auto& entry) { return entry.expired() || entry.lock() == touch; });
  if (!touches_.empty()) return;
  // Set directly, not through setState, so no delegate question or action follows; then subclasses
  // clear their own state.
  state_ = UIGestureRecognizerState::Possible;
  event_.reset();
  reset();
}
