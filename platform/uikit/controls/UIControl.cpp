/*
 * Implements the control's state flags, its target-action table, and touch tracking. The enabled,
 * selected and highlighted flags form state(); each change marks layout and calls
 * controlStateDidChange for subclasses. Target-action entries pair a weak target with an action
 * and an event mask; entries with the same target and action are merged on add and pruned once
 * their mask is empty. A tracked touch sequence sets highlight and tracking state, then sends the
 * matching events. The inside/outside test uses the bounds widened by kTouchSlop.
 */
#include "platform/uikit/controls/UIControl.h"

#include <algorithm>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/views/UITouch.h"

NS_DEFINE_CLASS(UIControl, UIView);

namespace {

// Identity of a weak target, also after it has died.
bool sameTarget(const std::weak_ptr<NSObject>& a, const std::weak_ptr<NSObject>& b) {
  // owner_before compares control blocks, so two weak pointers to one object match even after it
  // has been destroyed, when lock() would give null for both.
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void UIControl::setFlag(bool& flag, bool value) {
  // Setting a flag to its current value sends no layout or state-change notice.
  if (flag == value) return;
  flag = value;
  setNeedsLayout();
  controlStateDidChange();
}

void UIControl::setEnabled(bool enabled) { setFlag(enabled_, enabled); }

void UIControl::setSelected(bool selected) { setFlag(selected_, selected); }

void UIControl::setHighlighted(bool highlighted) { setFlag(highlighted_, highlighted); }

UIControlState UIControl::state() const {
  // Starts from Normal and ORs in one bit per active flag. Example: highlighted while selected
  // gives Highlighted|Selected.
  UIControlState state = UIControlStateNormal;
  if (highlighted_) state |= UIControlStateHighlighted;
  if (!enabled_) state |= UIControlStateDisabled;
  if (selected_) state |= UIControlStateSelected;
  return state;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
  horizontalAlignment_ = alignment;
  setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment) {
  verticalAlignment_ = alignment;
  setNeedsLayout();
}

// Target-action

void UIControl::addTarget(const std::weak_ptr<NSObject>& target, const UIControlAction& action,
                          UIControlEvents events) {
  // An empty event mask adds no entry.
  if (events == 0) return;
  auto existing = std::find_if(targetActions_.begin(), targetActions_.end(), [&](const TargetAction& entry) {
    return sameTarget(entry.target, target) && entry.action == action;
  });
  if (existing != targetActions_.end()) {
    // The same target and action added again gains the new events in place, so one send never
    // calls it twice.
    existing->events |= events;
  } else {
    targetActions_.push_back({target, action, events});
  }
}

void UIControl::removeTarget(const std::shared_ptr<NSObject>& target, const std::optional<std::string>& action,
                             UIControlEvents events) {
  for (auto& entry : targetActions_) {
    // A null target matches every entry, and a nullopt action matches every action name.
    bool targetMatches = !target || entry.target.lock() == target;
    bool actionMatches = !action || entry.action.name() == *action;
    if (targetMatches && actionMatches) entry.events &= ~events;
  }
  // Only the given event bits are cleared. Example: an entry for TouchDown|TouchUpInside with
  // TouchDown removed keeps TouchUpInside; an entry left with no events is erased.
  std::erase_if(targetActions_, [](const TargetAction& entry) { return entry.events == 0; });
}

std::vector<std::shared_ptr<NSObject>> UIControl::allTargets() const {
  std::vector<std::shared_ptr<NSObject>> targets;
  for (const auto& entry : targetActions_) {
    auto target = entry.target.lock();
    // Dead targets are skipped and duplicates are dropped, keeping the order in which each target
    // first appears.
    if (target && std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
  }
  return targets;
}

std::vector<std::string> UIControl::actionsForTarget(const std::shared_ptr<NSObject>& target,
                                                     UIControlEvents events) const {
  std::vector<std::string> names;
  for (const auto& entry : targetActions_) {
    if ((entry.events & events) && entry.target.lock() == target) names.push_back(entry.action.name());
  }
  return names;
}

UIControlEvents UIControl::allControlEvents() const {
  UIControlEvents events = 0;
  // Entries whose targets have died still count here, because they are pruned only by
  // removeTarget.
  for (const auto& entry : targetActions_) events |= entry.events;
  return events;
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
  // An action may add or remove pairs; this send goes to the pairs of the moment.
  auto pairs = targetActions_;
  for (const auto& entry : pairs) {
    if (!(entry.events & events)) continue;
    // A target that has died is skipped without removing its entry.
    if (auto target = entry.target.lock()) sendAction(entry.action, target, events);
  }
}

void UIControl::sendAction(const UIControlAction& action, const std::shared_ptr<NSObject>& target,
                           UIControlEvents events) {
  // The send is recorded (name, target, events) before the action runs.
  sentActions_.push_back({action.name(), target, events});
  action(target, self<NSObject>());
}

// Tracking

bool UIControl::isInsideTrackingArea(const UITouchSet& touches) const {
  // Only the first touch in the set is tested; an empty set counts as outside.
  if (touches.empty()) return false;
  CGPoint point = (*touches.begin())->locationInView(self<UIView>());
  // Closed on every side: a touch exactly kTouchSlop away is still inside.
  CGRect area = CGRectInset(bounds(), -kTouchSlop, -kTouchSlop);
  return point.x >= CGRectGetMinX(area) && point.x <= CGRectGetMaxX(area) && point.y >= CGRectGetMinY(area) &&
         point.y <= CGRectGetMaxY(area);
}

// A disabled control passes the touch on to UIView and does not track it.
void UIControl::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (!enabled_) return UIView::touchesBegan(touches, event);
  tracking_ = true;
  touchInside_ = true;
  // The highlight is set before the actions are sent, so TouchDown handlers see the highlighted
  // state.
  setHighlighted(true);
  UIControlEvents events = UIControlEventTouchDown;
  if (!touches.empty() && (*touches.begin())->tapCount() > 1) events |= UIControlEventTouchDownRepeat;
  sendActionsForControlEvents(events);
}

void UIControl::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (!tracking_) return UIView::touchesMoved(touches, event);
  bool wasInside = touchInside_;
  touchInside_ = isInsideTrackingArea(touches);
  // The highlight follows the finger, so it turns off outside the slop area and back on when the
  // finger returns.
  setHighlighted(touchInside_);
  if (touchInside_ != wasInside) {
    // A crossing sends Enter or Exit once; otherwise each move sends Inside or Outside.
    sendActionsForControlEvents(touchInside_ ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit);
  } else {
    sendActionsForControlEvents(touchInside_ ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside);
  }
}

void UIControl::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (!tracking_) return UIView::touchesEnded(touches, event);
  tracking_ = false;
  // Inside or outside is decided by where the touch ended, not by the last move.
  touchInside_ = isInsideTrackingArea(touches);
  // The highlight is cleared before the up event is sent, so action handlers see the control
  // unhighlighted.
  setHighlighted(false);
  sendActionsForControlEvents(touchInside_ ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UIControl::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (!tracking_) return UIView::touchesCancelled(touches, event);
  tracking_ = false;
  // A cancel sends only TouchCancel, whatever the touch's position.
  setHighlighted(false);
  sendActionsForControlEvents(UIControlEventTouchCancel);
}
