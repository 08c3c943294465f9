#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/views/UIResponder.h"

class UIView;
class UIWindow;

enum class UIEventType { Touches = 0, Motion = 1, RemoteControl = 2 };

// A touch event: the touches on the screen at one moment.
class UIEvent : public NSObject {
 public:
  NS_DECLARE_CLASS(UIEvent)

  // The event source's side: the event's touches, stamped with the latest
  // of their timestamps.
  void initWithTouches(const UITouchSet& touches);
  // Restamps the event after its touches changed.
  void touchesChanged();

  UIEventType type() const { return UIEventType::Touches; }
  double timestamp() const { return timestamp_; }
  const UITouchSet& allTouches() const { return touches_; }
  UITouchSet touchesForView(const std::shared_ptr<UIView>& view) const;
  UITouchSet touchesForWindow(const std::shared_ptr<UIWindow>& window) const;

 private:
  UITouchSet touches_;
  double timestamp_ = 0;
};
