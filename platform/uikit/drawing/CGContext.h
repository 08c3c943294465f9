#pragma once

#include "platform/uikit/geometry/CGGeometry.h"

// The context that views and layers draw into. It is opaque above the drawing
// rung: drawing code calls the functions below, and only the drawing, text,
// layer and rendering sources reach the Cairo context behind it
// (CairoContext.h).
struct CGContext;
using CGContextRef = CGContext*;

// The current context: a stack, so drawing code can make a context current for
// the views it calls and restore the previous one after.
CGContextRef UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CGContextRef context);
void UIGraphicsPopContext();

enum class CGLineCap { Butt, Round, Square };

void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context);
void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
void CGContextClipToRect(CGContextRef context, CGRect rect);

void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetLineWidth(CGContextRef context, CGFloat width);
void CGContextSetLineCap(CGContextRef context, CGLineCap cap);

void CGContextFillRect(CGContextRef context, CGRect rect);
void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextStrokePath(CGContextRef context);

// Everything drawn between the two is composited as one picture; the end
// darkens what was drawn by painting black at `darkening` on top of it only.
void CGContextBeginTransparencyLayer(CGContextRef context);
void CGContextEndTransparencyLayerDarkened(CGContextRef context, CGFloat darkening);
