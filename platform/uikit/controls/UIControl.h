#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/views/UIControlAction.h"
#include "platform/uikit/views/UIView.h"

// A bitmask of the control's flags; per-state values of a button are kept under
// any such value.
using UIControlState = unsigned long;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateDisabled = 1 << 1;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;
inline constexpr UIControlState UIControlStateApplication = 0x00FF0000;
inline constexpr UIControlState UIControlStateReserved = 0xFF000000;

using UIControlEvents = unsigned long;
inline constexpr UIControlEvents UIControlEventTouchDown = 1 << 0;
inline constexpr UIControlEvents UIControlEventTouchDownRepeat = 1 << 1;
inline constexpr UIControlEvents UIControlEventTouchDragInside = 1 << 2;
inline constexpr UIControlEvents UIControlEventTouchDragOutside = 1 << 3;
inline constexpr UIControlEvents UIControlEventTouchDragEnter = 1 << 4;
inline constexpr UIControlEvents UIControlEventTouchDragExit = 1 << 5;
inline constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;
inline constexpr UIControlEvents UIControlEventTouchUpOutside = 1 << 7;
inline constexpr UIControlEvents UIControlEventTouchCancel = 1 << 8;
inline constexpr UIControlEvents UIControlEventValueChanged = 1 << 12;
inline constexpr UIControlEvents UIControlEventEditingDidBegin = 1 << 16;
inline constexpr UIControlEvents UIControlEventEditingChanged = 1 << 17;
inline constexpr UIControlEvents UIControlEventEditingDidEnd = 1 << 18;
inline constexpr UIControlEvents UIControlEventEditingDidEndOnExit = 1 << 19;
inline constexpr UIControlEvents UIControlEventAllTouchEvents = 0x00000FFF;
inline constexpr UIControlEvents UIControlEventAllEditingEvents = 0x000F0000;
inline constexpr UIControlEvents UIControlEventApplicationReserved = 0x0F000000;
inline constexpr UIControlEvents UIControlEventSystemReserved = 0xF0000000;
inline constexpr UIControlEvents UIControlEventAllEvents = 0xFFFFFFFF;

enum class UIControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class UIControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

// One action a control sent, in the order sent.
struct UIControlSentAction {
  std::string action;
  std::weak_ptr<NSObject> target;
  UIControlEvents events;
};

// A view that turns touches into events and sends actions to targets for them.
//
// Tracking: a touch going down highlights the control and sends TouchDown;
// leaving the bounds grown by kTouchSlop unhighlights it and sends
// TouchDragExit (TouchDragEnter on the way back); lifting the finger sends
// TouchUpInside within that area, TouchUpOutside beyond it; a cancelled touch
// sends TouchCancel. A control keeps the touches it tracks; a disabled one
// tracks nothing and passes its touches on to the next responder.
class UIControl : public UIView {
 public:
  // How far beyond its bounds a touch still counts as inside.
  static constexpr CGFloat kTouchSlop = 70;

  NS_DECLARE_CLASS(UIControl)

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  // Highlighted, Disabled and Selected as they hold.
  UIControlState state() const;

  UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);
  UIControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);

  // Target-action. Targets are not owned; adding a (target, action) pair again
  // adds the new events to it without a second entry, so an action runs once
  // per event. Actions run in the order their pairs were first added.
  void addTarget(const std::weak_ptr<NSObject>& target, const UIControlAction& action, UIControlEvents events);
  // A null target means every target, an absent action every action.
  void removeTarget(const std::shared_ptr<NSObject>& target, const std::optional<std::string>& action,
                    UIControlEvents events);
  // The live targets, each once, in the order first added.
  std::vector<std::shared_ptr<NSObject>> allTargets() const;
  // The names of the actions `target` gets for any of `events`.
  std::vector<std::string> actionsForTarget(const std::shared_ptr<NSObject>& target, UIControlEvents events) const;
  UIControlEvents allControlEvents() const;
  // Runs, in order, every live pair registered for any of `events`.
  void sendActionsForControlEvents(UIControlEvents events);
  // Sends one action and records it.
  virtual void sendAction(const UIControlAction& action, const std::shared_ptr<NSObject>& target,
                          UIControlEvents events);
  const std::vector<UIControlSentAction>& sentActions() const { return sentActions_; }

  bool isTracking() const { return tracking_; }
  // Whether the tracked touch is (or last was) within the grown bounds.
  bool isTouchInside() const { return touchInside_; }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 protected:
  // After enabled, selected or highlighted changed value.
  virtual void controlStateDidChange() {}

 private:
  struct TargetAction {
    std::weak_ptr<NSObject> target;
    UIControlAction action;
    UIControlEvents events;
  };

  bool isInsideTrackingArea(const UITouchSet& touches) const;
  void setFlag(bool& flag, bool value);

  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  UIControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignment::Center;
  UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignment::Center;
  std::vector<TargetAction> targetActions_;
  std::vector<UIControlSentAction> sentActions_;
  bool tracking_ = false;
  bool touchInside_ = false;
};
