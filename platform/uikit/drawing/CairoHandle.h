#pragma once

#include <cairo.h>

#include <memory>

// Shared ownership of Cairo objects: one alias per Cairo type, and one
// `adoptCairo` overload per type that attaches that type's destroy function.
// Every owned Cairo object is held this way; a raw pointer only borrows.
using CairoSurfacePtr = std::shared_ptr<cairo_surface_t>;
using CairoContextPtr = std::shared_ptr<cairo_t>;

// Takes over the reference the creating call returned.
inline CairoSurfacePtr adoptCairo(cairo_surface_t* surface) { return {surface, cairo_surface_destroy}; }
inline CairoContextPtr adoptCairo(cairo_t* context) { return {context, cairo_destroy}; }
