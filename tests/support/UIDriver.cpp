/*
 * Drives the interface as a person would. Touches go through a finger object whose waits advance
 * the main run loop. Typing goes to the focused text field of the key window. The helpers turn a
 * view, cell, row or scroll target into a window point before tapping or dragging. Each keyboard
 * action runs pending work so its effects are in place on return.
 */
#include "tests/support/UIDriver.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controllers/UINavigationBar.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/scrolling/UICollectionView.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/scrolling/UITableView.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"

// The finger waits by advancing the main run loop by the given seconds, so a gesture's timing runs
// on the loop's clock.
UIDriver::UIDriver() : finger_([](double seconds) { RunLoop::main().advance(seconds); }) {}

bool UIDriver::tap(const CGPoint& point, std::size_t count) { return finger_.tap(point, count); }

bool UIDriver::touchDown(const CGPoint& point, std::size_t tapCount) { return finger_.touchDown(point, tapCount); }

bool UIDriver::touchMove(const CGPoint& point) { return finger_.touchMove(point); }

bool UIDriver::touchUp(const CGPoint& point) { return finger_.touchUp(point); }

bool UIDriver::touchCancel() { return finger_.touchCancel(); }

bool UIDriver::drag(const CGPoint& from, const CGPoint& translation, const CGPoint& releaseVelocity,
                    std::size_t steps) {
  return finger_.drag(from, translation, releaseVelocity, steps);
}

std::shared_ptr<UIView> UIDriver::touchedView() const { return finger_.touchedView(); }

bool UIDriver::type(const std::string& text) {
  auto field = focusedTextField();
  if (!field) return false;
  field->insertText(text);
  runPendingWork();
  return true;
}

bool UIDriver::deleteBackward() {
  auto field = focusedTextField();
  if (!field) return false;
  field->deleteBackward();
  runPendingWork();
  return true;
}

bool UIDriver::pressReturn() {
  auto field = focusedTextField();
  if (!field) return false;
  field->pressReturn();
  runPendingWork();
  return true;
}

std::shared_ptr<UITextField> UIDriver::focusedTextField() const {
  auto field = std::dynamic_pointer_cast<UITextField>(UIResponder::firstResponder());
  auto keyWindow = UIApplication::sharedApplication()->keyWindow();
  // Only a first responder in the key window counts; a field focused in a window that is not key
  // gets no text, and the action returns false.
  return field && keyWindow && field->window() == keyWindow ? field : nullptr;
}

bool UIDriver::renderPNG(const std::string& path, CGFloat scale) const {
  auto keyWindow = UIApplication::sharedApplication()->keyWindow();
  return keyWindow && ViewRenderer::renderPNG(keyWindow, path, scale);
}

bool UIDriver::renderScreenPNG(const std::string& path, CGFloat scale) const {
  auto screen = ViewRenderer::renderScreen(scale);
  return screen && ViewRenderer::writePNG(screen.get(), path);
}

void UIDriver::advance(double seconds) { RunLoop::main().advance(seconds); }

void UIDriver::runPendingWork() { TouchDriver::runPendingWork(); }

std::optional<CGPoint> UIDriver::middleOnScreen(const std::shared_ptr<UIView>& view) {
  // A view outside any window has no place to tap, so nothing is touched.
  auto window = view ? view->window() : nullptr;
  if (!window) return std::nullopt;
  CGRect bounds = view->bounds();
  CGPoint middle = CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds));
  return window->convertPointToWindow(view->convertPointToView(middle, window), nullptr);
}

bool UIDriver::tapView(const std::shared_ptr<UIView>& view) {
  auto middle = middleOnScreen(view);
  return middle && tap(*middle);
}

bool UIDriver::tapItem(const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
  auto cell = collectionView ? collectionView->cellForItemAtIndexPath(indexPath) : nullptr;
  auto window = collectionView ? collectionView->window() : nullptr;
  if (!cell || !window) return false;
  // Taps the middle of the cell's visible part, so a half-hidden cell is hit on its shown half. A
  // cell entirely outside the bounds is not tapped.
  CGRect shown = CGRectIntersection(cell->frame(), collectionView->bounds());
  if (CGRectIsEmpty(shown)) return false;
  CGPoint centre = CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown));
  return tap(window->convertPointToWindow(collectionView->convertPointToView(centre, nullptr), nullptr));
}

bool UIDriver::swipe(const CGPoint& from, const CGPoint& translation) {
  constexpr double kDuration = 0.1;
  constexpr std::size_t kSteps = 6;  // 0.1 s of frames
  // Release velocity is translation per 0.1 s: a translation of (0, -300) releases at (0, -3000)
  // points per second.
  return drag(from, translation, CGPointMake(translation.x / kDuration, translation.y / kDuration), kSteps);
}

bool UIDriver::scrollToEnd(const std::shared_ptr<UIScrollView>& scrollView, CGFloat overshoot) {
  auto window = scrollView ? scrollView->window() : nullptr;
  if (!window || window->isHidden()) return false;
  CGRect bounds = scrollView->bounds();
  // Example: content 1000 high in bounds 400 with overshoot 0 gives a target of 600. From offset
  // 100 the finger then moves by 100 − 600 = −500, upward. Content shorter than the bounds gives
  // the overshoot alone.
  CGFloat target = std::max(scrollView->contentSize().height - bounds.size.height, CGFloat{0}) + overshoot;
  CGFloat finger = scrollView->contentOffset().y - target;  // the content follows the finger
  CGPoint from = window->convertPointToWindow(
      scrollView->convertPointToView(CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)), window), nullptr);
  return finger_.stroke(scrollView, from, CGPointMake(0, finger));
}

bool UIDriver::tapRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
  // Pending work runs first so the table is up to date before its cell is looked up.
  runPendingWork();
  auto window = table ? table->window() : nullptr;
  // A row that has no cell gives false without a tap.
  if (!window || !table->cellForRowAtIndexPath(indexPath)) return false;
  CGRect shown = CGRectIntersection(table->rectForRowAtIndexPath(indexPath), table->bounds());
  CGPoint inWindow = table->convertPointToView({CGRectGetMidX(shown), CGRectGetMidY(shown)}, window);
  return tap(window->convertPointToWindow(inWindow, nullptr));
}

namespace {

// Depth first in subview order, so with several bars the first one found in the tree wins.
std::shared_ptr<UINavigationBar> findNavigationBar(const std::shared_ptr<UIView>& view) {
  if (auto bar = std::dynamic_pointer_cast<UINavigationBar>(view)) return bar;
  for (const auto& subview : view->subviews()) {
    if (auto bar = findNavigationBar(subview)) return bar;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<UINavigationBar> UIDriver::navigationBar() const {
  auto keyWindow = UIApplication::sharedApplication()->keyWindow();
  return keyWindow ? findNavigationBar(keyWindow) : nullptr;
}

bool UIDriver::tapBackButton() {
  auto bar = navigationBar();
  // False when the key window has no navigation bar or its back button has no window.
  return bar && tapView(bar->backButton());
}
