/*
 * Implements the paging container. viewDidLoad adds the pager, which switchBackgroundView builds
 * on first read: a horizontal, gapless, paging collection view with this controller as its
 * delegate and data source. For the page count and for each configured cell's controller, the data
 * source asks the delegate members that subclasses override; it detaches the cell's earlier page
 * before placing the new controller's view. The scroll-end callbacks and an unanimated
 * setShowingIndex all lead to switchViewControllerDidStop, which passes showingIndex to
 * switchViewControllerDidStopAtIndex.
 */
#include "toolkit/pager/VXSwitchViewController.h"

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "toolkit/pager/HorizontalFlowLayout.h"

NS_DEFINE_CLASS(VXSwitchViewController, UIViewController);

void VXSwitchViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::whiteColor());
  view()->addSubview(switchBackgroundView());
  // The first read builds the pager and adds it to the view; reloadData then fills it from
  // numberOfSwitchViewController.
  switchBackgroundView()->reloadData();
}

// The pager

const std::shared_ptr<UICollectionView>& VXSwitchViewController::switchBackgroundView() {
  if (switchBackgroundView_) return switchBackgroundView_;
  CGRect frame = rectOfView();
  // A subclass's rectOfView that loads the view has built the pager already.
  if (switchBackgroundView_) return switchBackgroundView_;
  auto pager = makePager(frame);
  pager->registerClass(VXSwitchCell::staticClass(), kCellIdentifier);
  pager->setBackgroundColor(UIColor::whiteColor());
  // Delegate and data source are held weakly, so the pager does not keep this controller alive.
  pager->setDelegate(std::weak_ptr<UIScrollViewDelegate>(self<VXSwitchViewController>()));
  pager->setDataSource(std::weak_ptr<UICollectionViewDataSource>(self<VXSwitchViewController>()));
  // Paging stops at multiples of the pager's width, which matches the page width since both come
  // from rectOfView.
  pager->setPagingEnabled(true);
  pager->setShowsHorizontalScrollIndicator(false);
  pager->setShowsVerticalScrollIndicator(false);
  view()->addSubview(pager);
  return switchBackgroundView_;
}

std::shared_ptr<UICollectionView> VXSwitchViewController::makePager(const CGRect& frame) {
  // The stored pager is the one every later read returns; its layout has no spacing, so with zero
  // insets page n starts at n times the page width.
  switchBackgroundView_ = make<UICollectionView, const CGRect&, std::shared_ptr<UICollectionViewFlowLayout>>(
      &UICollectionView::initWithFrame, frame, makeHorizontalFlowLayout());
  return switchBackgroundView_;
}

// Where the pager is

std::int64_t VXSwitchViewController::showingIndex() {
  const auto& pager = switchBackgroundView();
  // Example: screen 375 wide, offset x 750, pages 375 wide: the point x 937.5 lies in item 2.
  CGSize screen = UIScreen::mainScreen().bounds().size;
  CGPoint offset = pager->contentOffset();
  auto indexPath =
      pager->indexPathForItemAtPoint(CGPointMake(offset.x + screen.width / 2, offset.y + screen.height / 2));
  // Also 0 when the point hits no item, e.g. an empty pager.
  return indexPath ? indexPath->item() : 0;
}

void VXSwitchViewController::setShowingIndex(std::int64_t index, bool animate) {
  switchBackgroundView()->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(index, 0),
                                                  UICollectionViewScrollPosition::Left, animate);
  // An animated move is reported from scrollViewDidEndScrollingAnimation instead.
  if (!animate) switchViewControllerDidStop();
}

void VXSwitchViewController::switchViewControllerDidStop() { switchViewControllerDidStopAtIndex(showingIndex()); }

// The container's own answers

std::shared_ptr<UIViewController> VXSwitchViewController::switchViewControllerDidGetViewControllerAtIndex(
    std::uint64_t /*index*/) {
  return nullptr;
}

std::shared_ptr<UIView> VXSwitchViewController::viewWithSwithViewController(
    const std::shared_ptr<UIViewController>& controller) {
  // A nullptr controller gives no view.
  return controller ? controller->view() : nullptr;
}

CGRect VXSwitchViewController::rectOfView() {
  CGSize screen = UIScreen::mainScreen().bounds().size;
  return CGRectMake(0, 0, screen.width, screen.height);
}

// Pages

std::optional<std::int64_t> VXSwitchViewController::numberOfSectionsInCollectionView(
    const std::shared_ptr<UICollectionView>& /*collectionView*/) {
  return 1;
}

std::int64_t VXSwitchViewController::numberOfItemsInSection(const std::shared_ptr<UICollectionView>& /*collectionView*/,
                                                            std::int64_t /*section*/) {
  return numberOfSwitchViewController();
}

std::shared_ptr<UICollectionViewCell> VXSwitchViewController::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<VXSwitchCell>(
      collectionView->dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
  // Only VXSwitchCell cells are configured; any other cell yields nullptr.
  if (!cell) return nullptr;
  cell->sizeToFit();
  // Clearing must come before attaching, or the new page's view would be removed along with the
  // old ones.
  clearCell(cell);
  attachPage(cell, static_cast<std::uint64_t>(indexPath.item()));
  return cell;
}

void VXSwitchViewController::clearCell(const std::shared_ptr<VXSwitchCell>& cell) {
  // The cell holds its controller weakly, so this is nullptr once that controller is gone.
  auto previous = cell->thisViewController();
  // A controller asked for again by another page's cell has taken its view
  // there and stays that cell's child.
  bool previousShownHere = previous && previous->isViewLoaded() && previous->view()->isDescendantOfView(cell);
  // A copy of the list, so removing views does not change the list being walked.
  auto shown = cell->contentView()->subviews();
  for (const auto& view : shown) view->removeFromSuperview();
  if (previousShownHere) previous->removeFromParentViewController();
}

void VXSwitchViewController::attachPage(const std::shared_ptr<VXSwitchCell>& cell, std::uint64_t index) {
  auto controller = switchViewControllerDidGetViewControllerAtIndex(index);
  // This is stored even when it is nullptr, so a later clearCell on this cell finds nothing to
  // detach.
  cell->setThisViewController(controller);
  // A subclass that gives no controller leaves the page empty.
  if (!controller) return;
  // The controller becomes a child even when it then gives no view.
  addChildViewController(controller);
  auto view = viewWithSwithViewController(controller);
  if (!view) return;
  // The view is placed at (0, 0) and keeps its size: a 375 x 667 view exactly fills a page of that
  // size.
  view->setFrame({CGPointZero, view->frame().size});
  cell->contentView()->addSubview(view);
}

std::optional<CGSize> VXSwitchViewController::sizeForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& /*collectionView*/,
    const std::shared_ptr<UICollectionViewFlowLayout>& /*layout*/, const NSIndexPath& /*indexPath*/) {
  // Every item has the same size, so all pages are alike.
  return rectOfView().size;
}

std::optional<UIEdgeInsets> VXSwitchViewController::insetForSectionAtIndex(
    const std::shared_ptr<UICollectionView>& /*collectionView*/,
    const std::shared_ptr<UICollectionViewFlowLayout>& /*layout*/, std::int64_t /*section*/) {
  return UIEdgeInsetsZero;
}

// Stops

void VXSwitchViewController::scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& /*scrollView*/,
                                                      bool willDecelerate) {
  const auto& pager = switchBackgroundView();
  CGFloat x = pager->contentOffset().x;
  // A negative x means the drag was released past the first page's left edge.
  if (x < 0) switchViewControllerDidDragLeft();
  // Example: bounds 375 wide, content 1125 (three pages), x 800: 800 + 375 = 1175 > 1125, past the
  // last page.
  if (x + pager->bounds().size.width > pager->contentSize().width) switchViewControllerDidDragRight();
  // With deceleration the stop comes from scrollViewDidEndDecelerating, so each drag reports its
  // stop once.
  if (!willDecelerate) switchViewControllerDidStop();
}

void VXSwitchViewController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& /*scrollView*/) {
  switchViewControllerDidStop();
}

void VXSwitchViewController::scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>& /*scrollView*/) {
  // Reached after an animated setShowingIndex and any other animated scroll of the pager.
  switchViewControllerDidStop();
}
