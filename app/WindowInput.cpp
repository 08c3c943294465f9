/*
 * Turns desktop input into what the phone interface expects. Button calls pass straight to a
 * UITouchSource. Wheel calls hit-test the shared application and scroll, on each axis, the
 * innermost scroll view that can move that way. Keyboard and input-method calls go to the first
 * responder, but only when it is a text field in the key window. Every keyboard call looks that
 * field up again, so a focus change between two keys is seen at once.
 */
#include "app/WindowInput.h"

#include <cmath>

#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIResponder.h"
#include "platform/uikit/views/UIWindow.h"

namespace {

enum class Axis { Horizontal, Vertical };

// The innermost scroll view at or around `view` that a wheel may move along
// `axis`: one that can scroll that way and is not a pager.
std::shared_ptr<UIScrollView> wheelTarget(std::shared_ptr<UIView> view, Axis axis) {
  // Walks up from the hit view through its superviews, so a label inside a list still scrolls the
  // list; a null hit finds no target.
  for (; view; view = view->superview()) {
    auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
    // A pager is passed over, not stopped at: the walk goes on outward, so a vertical wheel over a
    // horizontal pager still moves a vertical list around it.
    if (!scrollView || scrollView->isPagingEnabled()) continue;
    bool scrolls = axis == Axis::Vertical ? scrollView->canScrollVertically() : scrollView->canScrollHorizontally();
    if (scrolls) return scrollView;
  }
  return nullptr;
}

bool scrollAlong(const std::shared_ptr<UIView>& hit, Axis axis, CGFloat distance) {
  // For a delta of (0, 12) only the vertical axis runs; the horizontal call returns false here.
  if (distance == 0 || !std::isfinite(distance)) return false;
  auto scrollView = wheelTarget(hit, axis);
  if (!scrollView) return false;
  return scrollView->scrollByWheel(axis == Axis::Vertical ? CGPointMake(0, distance) : CGPointMake(distance, 0));
}

}  // namespace

bool WindowInput::pointerDown(const CGPoint& point, std::size_t clickCount) {
  // A click count of zero is sent as one.
  return touches_.begin(point, clickCount == 0 ? 1 : clickCount);
}

bool WindowInput::pointerMoved(const CGPoint& point) { return touches_.move(point); }

bool WindowInput::pointerUp(const CGPoint& point) { return touches_.end(point); }

bool WindowInput::pointerCancelled() { return touches_.cancel(); }

bool WindowInput::wheel(const CGPoint& point, const CGPoint& delta) {
  // No scrolling while a finger is down, so the wheel never fights a drag.
  if (isPointerDown()) return false;
  auto hit = UIApplication::sharedApplication()->hitTest(point, nullptr);
  // Both axes run before their results are joined, so a diagonal touchpad delta can move two
  // different scroll views; joining them with || in one expression would skip the second axis.
  bool vertical = scrollAlong(hit, Axis::Vertical, delta.y);
  bool horizontal = scrollAlong(hit, Axis::Horizontal, delta.x);
  return vertical || horizontal;
}

bool WindowInput::insertText(const std::string& text) {
  auto field = focusedTextField();
  if (!field) return false;
  field->insertText(text);
  return true;
}

bool WindowInput::deleteBackward() {
  auto field = focusedTextField();
  if (!field) return false;
  field->deleteBackward();
  return true;
}

bool WindowInput::pressReturn() {
  auto field = focusedTextField();
  if (!field) return false;
  field->pressReturn();
  return true;
}

bool WindowInput::edit(Edit edit, bool extending) {
  auto field = focusedTextField();
  if (!field) return false;
  switch (edit) {
    case Edit::Left:
      field->moveLeft(extending);
      break;
    case Edit::Right:
      field->moveRight(extending);
      break;
    case Edit::Home:
      field->moveToBeginning(extending);
      break;
    case Edit::End:
      field->moveToEnd(extending);
      break;
    case Edit::DeleteForward:
      field->deleteForward();
      break;
    case Edit::SelectAll:
      field->selectAll();
      break;
    case Edit::Copy:
      field->copy();
      break;
    case Edit::Cut:
      field->cut();
      break;
    case Edit::Paste:
      field->paste();
      break;
  }
  return true;
}

bool WindowInput::setMarkedText(const std::string& text) {
  auto field = focusedTextField();
  if (!field) return false;
  field->setMarkedText(text);
  return true;
}

std::shared_ptr<UITextField> WindowInput::focusedTextField() const {
  auto field = std::dynamic_pointer_cast<UITextField>(UIResponder::firstResponder());
  auto keyWindow = UIApplication::sharedApplication()->keyWindow();
  // A focused field in a window that is not key gets no keys.
  return field && keyWindow && field->window() == keyWindow ? field : nullptr;
}

std::optional<CGRect> WindowInput::focusedTextFieldFrame() const {
  auto field = focusedTextField();
  if (!field) return std::nullopt;
  auto window = field->window();
  // The field's bounds go into its window's coordinates first, then the origin alone into screen
  // points, with the size kept from the window rectangle.
  CGRect inWindow = field->convertRectToView(field->bounds(), window);
  CGPoint origin = window->convertPointToWindow(inWindow.origin, nullptr);
  return CGRectMake(origin.x, origin.y, inWindow.size.width, inWindow.size.height);
}
