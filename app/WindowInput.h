#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/geometry/CGGeometry.h"
#include "platform/uikit/views/UITouchSource.h"

class UITextField;

// What a desktop window hears, handed to the interface as the phone would
// hear it: the left button is one finger, the wheel scrolls the scroll view
// under the pointer, and the keyboard types into the focused text field.
// Points are screen points. Each call sends at once and runs nothing; the
// run loop's turns do the rest.
class WindowInput {
 public:
  // The left button. False when nothing was sent: no window takes the
  // press, or no button is down.
  bool pointerDown(const CGPoint& point, std::size_t clickCount = 1);
  bool pointerMoved(const CGPoint& point);
  bool pointerUp(const CGPoint& point);
  // The window lost the pointer mid-press: the touch is cancelled.
  bool pointerCancelled();
  bool isPointerDown() const { return touches_.touch() != nullptr; }

  // Scrolls by `delta` points (positive y shows content further down). Each
  // axis moves the innermost scroll view under `point` that scrolls along it
  // and does not page, through UIScrollView::scrollByWheel: inside its range,
  // and pushed on at the end, pulled past it as a drag would (a pull table's
  // footer loads the next page). A pager's pages are turned by dragging,
  // never left between two. False when no offset changed; nothing scrolls
  // while the button is down.
  bool wheel(const CGPoint& point, const CGPoint& delta);

  // The editing keys a desktop keyboard gives a text field.
  enum class Edit { Left, Right, Home, End, DeleteForward, SelectAll, Copy, Cut, Paste };

  // The keyboard of the focused text field; false when there is none. The
  // field refuses text that is not UTF-8.
  bool insertText(const std::string& text);
  bool deleteBackward();
  bool pressReturn();
  // `extending` (Shift) moves only the selection's moving end.
  bool edit(Edit edit, bool extending = false);
  // The input method's composition, shown in the field until it commits
  // (insertText) or ends ("").
  bool setMarkedText(const std::string& text);

  // The first responder when it is a text field in the key window.
  std::shared_ptr<UITextField> focusedTextField() const;
  // Where that field lies on the screen, for the input method's window.
  std::optional<CGRect> focusedTextFieldFrame() const;

 private:
  UITouchSource touches_;
};
