/*
 * Passes touch phases a responder does not handle along the responder chain. It also keeps one
 * process-wide first responder, held weakly in a function-local static. becomeFirstResponder asks
 * the current holder to resign before taking over, so a refusal at either step leaves the old
 * holder in place.
 */
#include "platform/uikit/views/UIResponder.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(UIResponder, NSObject);

namespace {

std::weak_ptr<UIResponder>& currentFirstResponder() {
  // Held weakly, so a destroyed first responder just leaves none.
  static std::weak_ptr<UIResponder> responder;
  return responder;
}

}  // namespace

void UIResponder::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  // With no next responder, the touches go no further.
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

bool UIResponder::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // When the current holder refuses to resign, this one does not take over.
  if (auto current = firstResponder(); current && !current->resignFirstResponder()) return false;
  currentFirstResponder() = self<UIResponder>();
  return true;
}

bool UIResponder::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  currentFirstResponder().reset();
  return true;
}

// Compares addresses; once the holder has expired, nothing matches.
bool UIResponder::isFirstResponder() const { return currentFirstResponder().lock().get() == this; }

std::shared_ptr<UIResponder> UIResponder::firstResponder() { return currentFirstResponder().lock(); }

// Clears the slot without calling resignFirstResponder, so canResignFirstResponder is never asked.
void UIResponder::forgetFirstResponder() { currentFirstResponder().reset(); }
