#include "tests/support/UIDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controllers/UINavigationBar.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/scrolling/UICollectionView.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/scrolling/UIScrollViewPanGestureRecognizer.h"
#include "platform/uikit/scrolling/UITableView.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UIWindow.h"

bool UIDriver::tap(const CGPoint& point, std::size_t count) {
  for (std::size_t tapCount = 1; tapCount <= count; ++tapCount) {
    if (!touchDown(point, tapCount)) return false;
    touchUp(point);
  }
  return true;
}

bool UIDriver::touchDown(const CGPoint& point, std::size_t tapCount) {
  touchCancel();
  return afterSending(touches_.begin(point, tapCount));
}

bool UIDriver::touchMove(const CGPoint& point) { return afterSending(touches_.move(point)); }

bool UIDriver::touchUp(const CGPoint& point) { return afterSending(touches_.end(point)); }

bool UIDriver::touchCancel() { return afterSending(touches_.cancel()); }

bool UIDriver::drag(const CGPoint& from, const CGPoint& translation, const CGPoint& releaseVelocity,
                    std::size_t steps) {
  steps = std::max<std::size_t>(steps, 2);
  CGPoint to = CGPointMake(from.x + translation.x, from.y + translation.y);
  CGPoint lastMove =
      CGPointMake(releaseVelocity.x * CADisplayLink::kFrameInterval, releaseVelocity.y * CADisplayLink::kFrameInterval);
  CGPoint approach = CGPointMake(translation.x - lastMove.x, translation.y - lastMove.y);
  if (!touchDown(from)) return false;
  for (std::size_t step = 1; step < steps; ++step) {
    double part = static_cast<double>(step) / static_cast<double>(steps - 1);
    advance(CADisplayLink::kFrameInterval);
    touchMove(CGPointMake(from.x + approach.x * part, from.y + approach.y * part));
  }
  advance(CADisplayLink::kFrameInterval);
  touchMove(to);
  return touchUp(to);
}

std::shared_ptr<UIView> UIDriver::touchedView() const {
  auto touch = touches_.touch();
  return touch ? touch->view() : nullptr;
}

bool UIDriver::type(const std::string& text) {
  auto field = focusedTextField();
  if (!field) return false;
  field->insertText(text);
  return afterSending(true);
}

bool UIDriver::deleteBackward() {
  auto field = focusedTextField();
  if (!field) return false;
  field->deleteBackward();
  return afterSending(true);
}

bool UIDriver::pressReturn() {
  auto field = focusedTextField();
  if (!field) return false;
  field->pressReturn();
  return afterSending(true);
}

std::shared_ptr<UITextField> UIDriver::focusedTextField() const {
  auto field = std::dynamic_pointer_cast<UITextField>(UIResponder::firstResponder());
  auto keyWindow = UIApplication::sharedApplication()->keyWindow();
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

void UIDriver::runPendingWork() { RunLoop::main().runUntilIdle(); }

bool UIDriver::afterSending(bool sent) {
  if (sent) runPendingWork();
  return sent;
}

std::optional<CGPoint> UIDriver::middleOnScreen(const std::shared_ptr<UIView>& view) {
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
  CGRect shown = CGRectIntersection(cell->frame(), collectionView->bounds());
  if (CGRectIsEmpty(shown)) return false;
  CGPoint centre = CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown));
  return tap(window->convertPointToWindow(collectionView->convertPointToView(centre, nullptr), nullptr));
}

bool UIDriver::swipe(const CGPoint& from, const CGPoint& translation) {
  constexpr double kDuration = 0.1;
  constexpr std::size_t kSteps = 6;  // 0.1 s of frames
  return drag(from, translation, CGPointMake(translation.x / kDuration, translation.y / kDuration), kSteps);
}

bool UIDriver::scrollToEnd(const std::shared_ptr<UIScrollView>& scrollView, CGFloat overshoot) {
  auto window = scrollView ? scrollView->window() : nullptr;
  if (!window || window->isHidden()) return false;
  CGRect bounds = scrollView->bounds();
  CGFloat target = std::max(scrollView->contentSize().height - bounds.size.height, CGFloat{0}) + overshoot;
  CGFloat finger = scrollView->contentOffset().y - target;  // the content follows the finger
  CGPoint from = window->convertPointToWindow(
      scrollView->convertPointToView(CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)), window), nullptr);
  if (!touchDown(from)) return false;
  auto touched = touchedView();
  if (!touched || !touched->isDescendantOfView(scrollView)) {
    touchCancel();
    return false;
  }
  // A finger must move past the drag threshold before the drag begins; a
  // short way goes beyond the end first and comes back.
  constexpr CGFloat kDetour = 2 * UIScrollViewPanGestureRecognizer::kDragThreshold;
  if (std::abs(finger) <= UIScrollViewPanGestureRecognizer::kDragThreshold) {
    advance(CADisplayLink::kFrameInterval);
    touchMove(CGPointMake(from.x, from.y + (finger > 0 ? finger + kDetour : finger - kDetour)));
  }
  constexpr int kSteps = 10;
  for (int step = 1; step <= kSteps; ++step) {
    advance(CADisplayLink::kFrameInterval);
    touchMove(CGPointMake(from.x, from.y + finger * step / kSteps));
  }
  advance(CADisplayLink::kFrameInterval);
  CGPoint end = CGPointMake(from.x, from.y + finger);
  touchMove(end);  // held still: zero velocity at release
  return touchUp(end);
}

bool UIDriver::tapRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
  runPendingWork();
  auto window = table ? table->window() : nullptr;
  if (!window || !table->cellForRowAtIndexPath(indexPath)) return false;
  CGRect shown = CGRectIntersection(table->rectForRowAtIndexPath(indexPath), table->bounds());
  CGPoint inWindow = table->convertPointToView({CGRectGetMidX(shown), CGRectGetMidY(shown)}, window);
  return tap(window->convertPointToWindow(inWindow, nullptr));
}

namespace {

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
  return bar && tapView(bar->backButton());
}
