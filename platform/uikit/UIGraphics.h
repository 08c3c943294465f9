#pragma once

#include <cairo.h>

// The current drawing context: a stack, so drawing code can make a context
// current for the views it calls and restore the previous one after.
cairo_t* UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(cairo_t* context);
void UIGraphicsPopContext();
