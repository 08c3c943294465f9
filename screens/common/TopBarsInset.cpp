/*
 * Pushes a scroll view's content down by the height of the top bars, only when the controller sits
 * directly in a navigation controller with translucent bars, extends under the top edge and
 * adjusts insets automatically. If any of these fails, or either pointer is null, nothing changes.
 */
#include "screens/common/TopBarsInset.h"

#include "platform/uikit/controllers/UINavigationController.h"
#include "platform/uikit/scrolling/UIScrollView.h"

void startBelowTopBars(const UIViewController& controller, const std::shared_ptr<UIScrollView>& scrollView) {
  auto navigation = controller.navigationController();
  if (!scrollView || !navigation || controller.parentViewController() != navigation ||
      !navigation->navigationBar()->isTranslucent() || !(controller.edgesForExtendedLayout() & UIRectEdgeTop) ||
      !controller.automaticallyAdjustsScrollViewInsets()) {
    return;
  }
  UIEdgeInsets inset = scrollView->contentInset();
  // This adds to the existing inset, so each call shifts the content again. For example, an inset
  // of 0 becomes kTopBarsHeight, and a second call doubles it.
  inset.top += UINavigationController::kTopBarsHeight;
  scrollView->setContentInset(inset);
  // Scrolling to minus the new top inset shows the first row right under the bars instead of
  // hidden behind them.
  scrollView->setContentOffset(CGPointMake(0, -inset.top));
}
