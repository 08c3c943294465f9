/*
 * Drives the interface headlessly with one TouchDriver finger and the focused text field. Each
 * gesture first finds the part of a view its window shows, then converts that part's middle to
 * screen points. scrollBy splits a long scroll into drags that keep the finger on the view and
 * waits for rest between them. scrollToEnd works out the translation and hands it to scrollBy.
 */
#include "app/HeadlessDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSString.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIResponder.h"
#include "platform/uikit/views/UIWindow.h"

namespace {

// `point` of `view` in screen points.
CGPoint onScreen(const std::shared_ptr<UIView>& view, const CGPoint& point) {
  auto window = view->window();
  return window->convertPointToWindow(view->convertPointToView(point, window), nullptr);
}

bool isShown(const std::shared_ptr<UIView>& view) {
  auto window = view ? view->window() : nullptr;
  return window && !window->isHidden();
}

// The part of the view's bounds that lies on its window.
CGRect visiblePart(const std::shared_ptr<UIView>& view) {
  auto window = view->window();
  return CGRectIntersection(view->bounds(), window->convertRectToView(window->bounds(), view));
}

// Room kept between a stroke's finger and the edge of the view.
constexpr CGFloat kStrokeMargin = 20;

}  // namespace

// The finger lets time pass through pass, so its frames run on the main run loop against the real
// clock.
HeadlessDriver::HeadlessDriver() : finger_(&HeadlessDriver::pass) {}

bool HeadlessDriver::tap(const std::shared_ptr<UIView>& view) {
  if (!isShown(view)) return false;
  CGRect shown = visiblePart(view);
  // A scroll-view parent may clip the view, so the point must also lie inside that parent's
  // bounds. Only the immediate superview is checked.
  if (auto clip = std::dynamic_pointer_cast<UIScrollView>(view->superview())) {
    shown = CGRectIntersection(shown, clip->convertRectToView(clip->bounds(), view));
  }
  // The result is empty when the view is off its window or scrolled out of its parent, and then no
  // touch is sent.
  if (CGRectIsEmpty(shown)) return false;
  CGPoint point = onScreen(view, CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown)));
  if (!finger_.touchDownOn(view, point)) return false;
  finger_.touchUp(point);
  return true;
}

bool HeadlessDriver::type(const std::string& text) {
  auto field = std::dynamic_pointer_cast<UITextField>(UIResponder::firstResponder());
  auto keyWindow = UIApplication::sharedApplication()->keyWindow();
  // Checked here too, since the field refuses such text without a word.
  if (!field || !keyWindow || field->window() != keyWindow || !NSString::isValidUTF8(text)) return false;
  field->insertText(text);
  TouchDriver::runPendingWork();
  return true;
}

bool HeadlessDriver::drag(const std::shared_ptr<UIScrollView>& scrollView, const CGPoint& translation) {
  if (!isShown(scrollView)) return false;
  CGRect shown = visiblePart(scrollView);
  if (CGRectIsEmpty(shown)) return false;
  // From the middle, clear of bars and banners along the edges.
  CGPoint from = onScreen(scrollView, CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown)));
  return finger_.stroke(scrollView, from, translation);
}

bool HeadlessDriver::scrollBy(const std::shared_ptr<UIScrollView>& scrollView, const CGPoint& translation,
                              double timeout, const std::function<bool()>& stop) {
  // A missing stop never holds.
  auto stopped = [&] { return stop && stop(); };
  if (!isShown(scrollView)) return false;
  // Strokes that keep the finger on the view: half its shown size at most.
  CGRect shown = visiblePart(scrollView);
  auto strokesAlong = [](CGFloat way, CGFloat extent) {
    // The finger may travel at most half the shown extent less the margin, and at least 1 point.
    // Example: height 600 with y -1000 gives 1000 / 280 ≈ 3.57, which becomes 4 strokes of -250.
    return std::abs(way) / std::max(extent / 2 - kStrokeMargin, CGFloat{1});
  };
  CGFloat longest =
      std::max(strokesAlong(translation.x, shown.size.width), strokesAlong(translation.y, shown.size.height));
  int strokes = std::max(1, static_cast<int>(std::ceil(longest)));
  CGPoint stroke = CGPointMake(translation.x / strokes, translation.y / strokes);
  for (int i = 0; i < strokes && !stopped(); ++i) {
    // Each stroke after the first waits until the previous one rests, or until stop holds. A
    // timeout fails the whole scroll.
    if (i > 0 && !waitUntil([&] { return scrollView->isAtRest() || stopped(); }, timeout)) return false;
    // The wait may have ended because stop held.
    if (stopped()) break;
    if (!drag(scrollView, stroke)) return false;
  }
  return true;
}

bool HeadlessDriver::scrollToEnd(const std::shared_ptr<UIScrollView>& scrollView, CGFloat overshoot, double timeout,
                                 const std::function<bool()>& stop) {
  if (!isShown(scrollView)) return false;
  CGFloat height = scrollView->bounds().size.height;
  // The content is never scrolled above zero. Example: content 2000, bounds 600 and overshoot 2
  // give a target of 1402.
  CGFloat target = std::max(scrollView->contentSize().height - height, CGFloat{0}) + overshoot;
  // The content follows the finger, so a negative y moves it up. From an offset of 0 the stroke is
  // y -1402.
  return scrollBy(scrollView, CGPointMake(0, scrollView->contentOffset().y - target), timeout, stop);
}

bool HeadlessDriver::waitUntil(const std::function<bool()>& done, double seconds) {
  return RunLoop::main().runUntil(done, seconds);
}

void HeadlessDriver::pass(double seconds) {
  // This condition never holds, so the loop runs for the full time.
  RunLoop::main().runUntil([] { return false; }, seconds);
}

bool HeadlessDriver::saveScreen(const std::string& path) {
  auto screen = ViewRenderer::renderScreen();
  return screen && ViewRenderer::writePNG(screen.get(), path);
}
