#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/scrolling/UICollectionView.h"
#include "platform/uikit/scrolling/UICollectionViewDataSource.h"
#include "platform/uikit/scrolling/UICollectionViewDelegateFlowLayout.h"
#include "toolkit/pager/VXSwitchCell.h"
#include "toolkit/pager/VXSwitchViewControllerDelegate.h"

// A screen of full-page child controllers side by side in a horizontal,
// paging collection view (the pager). Subclasses supply the pages by
// overriding the VXSwitchViewControllerDelegate members, which the container
// sends to itself, and hear where the pager came to rest through
// switchViewControllerDidStopAtIndex.
//
// It keeps no page controllers: each time a cell is configured, it asks for
// that page's controller again and makes it a child. A child stays attached
// until the cell showing it is configured again; one whose view has moved to
// another cell meanwhile stays attached there.
class VXSwitchViewController : public UIViewController,
                               public UICollectionViewDataSource,
                               public UICollectionViewDelegateFlowLayout,
                               public VXSwitchViewControllerDelegate {
 public:
  // The reuse identifier of the pages' cells.
  static constexpr const char* kCellIdentifier = "cell";

  NS_DECLARE_CLASS(VXSwitchViewController)

  // A white view holding the pager, which is told to reload.
  void viewDidLoad() override;

  // Kept for subclasses; the container itself never reads it.
  std::vector<std::shared_ptr<UIViewController>>& viewControllers() { return viewControllers_; }

  // Built on first read with the frame rectOfView and added to the view. It
  // is stored before the rest of its set-up, so a read meanwhile (the view
  // loading) gets it.
  const std::shared_ptr<UICollectionView>& switchBackgroundView();

  // The item under the middle of the main screen (its size, not the pager's)
  // in the pager's content; 0 where there is none.
  std::int64_t showingIndex();
  // Moves the left edge of page `index` to the pager's left edge. Unanimated
  // the stop is reported at once; animated, once when the animation ends
  // (and not at all when the pager is already there).
  void setShowingIndex(std::int64_t index) { setShowingIndex(index, false); }
  void setShowingIndex(std::int64_t index, bool animate);
  // switchViewControllerDidStopAtIndex(showingIndex()).
  void switchViewControllerDidStop();

  // The container's own answers: no pages, the controller's view, the whole
  // main screen, and nothing done on a stop.
  std::shared_ptr<UIViewController> switchViewControllerDidGetViewControllerAtIndex(std::uint64_t index) override;
  std::int64_t numberOfSwitchViewController() override { return 0; }
  std::shared_ptr<UIView> viewWithSwithViewController(const std::shared_ptr<UIViewController>& controller) override;
  CGRect rectOfView() override;
  void switchViewControllerDidStopAtIndex(std::int64_t /*index*/) override {}

  // The pager's data source: one section of numberOfSwitchViewController pages.
  std::optional<std::int64_t> numberOfSectionsInCollectionView(
      const std::shared_ptr<UICollectionView>& collectionView) override;
  std::int64_t numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView,
                                      std::int64_t section) override;
  // Clears a dequeued cell, detaches the controller it showed if that one's
  // view is still in it, then attaches the page's controller and shows its
  // view at the content view's origin, keeping its size.
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                               const NSIndexPath& indexPath) override;

  // Pages of rectOfView's size with no section insets.
  std::optional<CGSize> sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                               const std::shared_ptr<UICollectionViewFlowLayout>& layout,
                                               const NSIndexPath& indexPath) override;
  std::optional<UIEdgeInsets> insetForSectionAtIndex(const std::shared_ptr<UICollectionView>& collectionView,
                                                     const std::shared_ptr<UICollectionViewFlowLayout>& layout,
                                                     std::int64_t section) override;

  // Stops: the end of a drag without deceleration, the end of deceleration
  // and the end of a scroll animation. A drag released past either end tells
  // a subclass that answers the drag messages first.
  void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;
  void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>& scrollView) override;

 private:
  std::shared_ptr<UICollectionView> makePager(const CGRect& frame);
  // Takes the previous page out of `cell`: its content views, and its
  // controller as a child when that controller's view was still there.
  static void clearCell(const std::shared_ptr<VXSwitchCell>& cell);
  void attachPage(const std::shared_ptr<VXSwitchCell>& cell, std::uint64_t index);

  std::vector<std::shared_ptr<UIViewController>> viewControllers_;
  std::shared_ptr<UICollectionView> switchBackgroundView_;
};
