#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/views/UIControlAction.h"
#include "platform/uikit/views/UIGestureRecognizerDelegate.h"
#include "platform/uikit/views/UIResponder.h"
#include "platform/uikit/views/UITouch.h"

class UIView;
class UIWindow;

enum class UIGestureRecognizerState {
  Possible = 0,
  Began = 1,
  Changed = 2,
  Ended = 3,
  Cancelled = 4,
  Failed = 5,
  Recognized = Ended,
};

// Turns the touches of a view and its subviews into a gesture. It sees each
// touch before the touched view does; once it recognises, the touched view
// gets touchesCancelled (cancelsTouchesInView) and the targets their action.
// Targets are not owned. Subclasses read touches through the touches methods
// and move the state with setState.
class UIGestureRecognizer : public NSObject {
 public:
  // The selector a target gets, the same kind controls send: the name and
  // the member, taking nothing or the recogniser.
  using Action = UIControlAction;

  NS_DECLARE_CLASS(UIGestureRecognizer)

  // No target until one is added.
  void init() override;
  virtual void initWithTarget(std::weak_ptr<NSObject> target, Action action);

  // Each pair once; actions run in the order added, skipping targets gone.
  void addTarget(std::weak_ptr<NSObject> target, Action action);
  // A null target stands for every target, an absent name for every action.
  void removeTarget(const std::shared_ptr<NSObject>& target, const std::optional<std::string>& actionName);

  UIGestureRecognizerState state() const { return state_; }
  // The view it was added to.
  std::shared_ptr<UIView> view() const { return view_.lock(); }
  std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIGestureRecognizerDelegate>& delegate) { delegate_ = delegate; }
  // Turning it off mid-gesture cancels a begun gesture and fails one not begun.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

  // Where its touch is, or was last, in `view` (nullptr: the touch's window).
  CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
  std::size_t numberOfTouches() const { return touches_.size(); }

  // The touches it receives, before the touched view. Cancelled fails a
  // gesture not begun and cancels a begun one; the others do nothing here.
  virtual void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  // Back to Possible once its touches are over; subclasses clear their own state.
  virtual void reset() {}

 protected:
  // Leaving Possible for Began or Recognized asks the delegate's shouldBegin
  // (NO fails it), fails the other recognisers of its touches that may not
  // recognise with it, and takes the touches from their views when
  // cancelsTouchesInView. Began, Changed, Recognized and Cancelled then send
  // the actions.
  void setState(UIGestureRecognizerState state);
  // At touch down, before the touched view hears of it: the view gets no
  // phase of `touch`, not even touchesCancelled (a scroll view's
  // touchesShouldBegin answering NO).
  void keepTouchFromView(const std::shared_ptr<UITouch>& touch);

 private:
  friend class UIView;
  friend class UIWindow;

  struct Target {
    std::weak_ptr<NSObject> object;
    Action action;
  };

  bool receivesTouches() const;
  // Cancels a begun gesture, fails one under way.
  void stop();
  bool mayRecognizeWith(const std::shared_ptr<UIGestureRecognizer>& other) const;
  void beginRecognizing();
  void sendActions();

  // Delivery's side (UIWindow).
  void attachTouch(const std::shared_ptr<UITouch>& touch);
  void deliver(UITouchPhase phase, const std::shared_ptr<UITouch>& touch, const std::shared_ptr<UIEvent>& event);
  void detachTouch(const std::shared_ptr<UITouch>& touch);

  std::vector<Target> targets_;
  std::weak_ptr<UIView> view_;
  std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
  UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  std::vector<std::weak_ptr<UITouch>> touches_;
  std::weak_ptr<UIEvent> event_;
  // The last place a touch was seen, kept for locationInView after it ends.
  std::weak_ptr<UIView> lastWindow_;  // the last touch's window
  CGPoint lastLocation_;
};
