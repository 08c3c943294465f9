/*
 * Keeps a process-wide stack of cairo contexts, where the most recently pushed context is the
 * current one.
 */
#include "platform/uikit/UIGraphics.h"

#include <vector>

namespace {

std::vector<cairo_t*>& contextStack() {
  static std::vector<cairo_t*> stack;
  return stack;
}

}  // namespace

// When nothing has been pushed, the result is nullptr.
cairo_t* UIGraphicsGetCurrentContext() { return contextStack().empty() ? nullptr : contextStack().back(); }

void UIGraphicsPushContext(cairo_t* context) { contextStack().push_back(context); }

void UIGraphicsPopContext() {
  // Popping an empty stack does nothing.
  if (!contextStack().empty()) contextStack().pop_back();
}
