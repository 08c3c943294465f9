/*
 * A rendering fixture. Views made with makeView or addView go under the white canvas. render draws
 * the canvas through ViewRenderer at a chosen scale, and expectProbes checks listed points of that
 * rendering with hasColor's default slack.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/drawing/CairoHandle.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/views/UIView.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"

// PlatformTest with a 100 x 100 white view to draw on, rendered at scale 1 so
// that pixels are points, and quick ways to add coloured views to it.
class RenderTest : public PlatformTest {
 protected:
  static std::shared_ptr<UIView> makeView(const CGRect& frame, const std::shared_ptr<UIColor>& background = nullptr) {
    auto view = make<UIView>(&UIView::initWithFrame, frame);
    view->setBackgroundColor(background);
    return view;
  }

  static std::shared_ptr<UIView> addView(const std::shared_ptr<UIView>& parent, const CGRect& frame,
                                         const std::shared_ptr<UIColor>& background = nullptr) {
    auto view = makeView(frame, background);
    parent->addSubview(view);
    return view;
  }

  static std::shared_ptr<UIColor> red() { return UIColor::redColor(); }
  // Full green from its components, to match kGreen.
  static std::shared_ptr<UIColor> green() { return UIColor::colorWithRed(0, 1, 0, 1); }
  static std::shared_ptr<UIColor> blue() { return UIColor::blueColor(); }
  static std::shared_ptr<UIColor> white() { return UIColor::whiteColor(); }

  // Built anew with each fixture. Probe coordinates are pixels, so at scale 2 a point at (10, 10)
  // is probed at (20, 20).
  std::shared_ptr<UIView> canvas = makeView(CGRectMake(0, 0, 100, 100), white());

  CairoSurfacePtr render(CGFloat scale = 1) { return ViewRenderer::renderToSurface(canvas, scale); }

  void expectProbes(const std::vector<Probe>& probes, CGFloat scale = 1) {
    CairoSurfacePtr surface = render(scale);
    // A failed render returns here, so no probe reads a null surface; probes use EXPECT, so one
    // failing probe does not stop the rest.
    ASSERT_TRUE(surface);
    for (const Probe& probe : probes) EXPECT_TRUE(hasColor(surface.get(), probe.x, probe.y, probe.expected));
  }
};
