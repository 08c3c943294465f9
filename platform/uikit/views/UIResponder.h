#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/foundation/NSObject.h"

class UITouch;
class UIEvent;

using UITouchSet = std::set<std::shared_ptr<UITouch>>;

// Base of everything that takes part in the responder chain: views, windows,
// the application and view controllers. Touches not handled pass to the next
// responder. One object at a time is the first responder.
class UIResponder : public NSObject {
 public:
  NS_DECLARE_CLASS(UIResponder)

  // Nothing by default; views, windows and the application override it.
  virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

  virtual void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);

  virtual bool canBecomeFirstResponder() const { return false; }
  // Asks the current first responder to resign first; NO when either refuses.
  virtual bool becomeFirstResponder();
  virtual bool canResignFirstResponder() const { return true; }
  // NO when it refuses; YES also when it was not the first responder.
  virtual bool resignFirstResponder();
  virtual bool isFirstResponder() const;

  // The process's first responder, if any (the text input of the UI driver).
  static std::shared_ptr<UIResponder> firstResponder();

 protected:
  // Forgets the first responder without telling it (test isolation).
  static void forgetFirstResponder();
};
