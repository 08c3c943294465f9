#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/scrolling/UICollectionViewDataSource.h"
#include "platform/uikit/scrolling/UICollectionViewDelegateFlowLayout.h"
#include "screens/results/VXPanTypeSelectView.h"
#include "screens/results/VXPanTypeSelectViewControllerDelegate.h"

// The strip of the ten cloud-drive type names under the navigation bar. A tap
// selects an item and tells the delegate; setSelectIndex selects from outside
// without telling it, so the strip and a pager that follow each other never
// loop. Either way the selected item scrolls to the strip's centre.
class VXPanTypeSelectViewController : public UIViewController,
                                      public UICollectionViewDataSource,
                                      public UICollectionViewDelegateFlowLayout {
 public:
  // The reuse identifier of the strip's items.
  static constexpr const char* kCellIdentifier = "VXPanTypeSelectCell";

  NS_DECLARE_CLASS(VXPanTypeSelectViewController)

  // The view is mainView.
  void loadView() override;

  // Made on first use at (0, 64) across the screen, feeding its collection
  // view from this controller.
  const std::shared_ptr<VXPanTypeSelectView>& mainView();
  void setMainView(const std::shared_ptr<VXPanTypeSelectView>& mainView) { mainView_ = mainView; }

  std::shared_ptr<VXPanTypeSelectViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<VXPanTypeSelectViewControllerDelegate>& delegate) { delegate_ = delegate; }

  // The plain value; unlike setSelectIndex, setting it neither scrolls nor
  // redraws.
  std::int64_t selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(std::int64_t selectedIndex) { selectedIndex_ = selectedIndex; }
  // Centres item `index`, selects it and redraws the items; the delegate is
  // not told.
  void setSelectIndex(std::int64_t index);

  // The strip's data: ten items of VXPanTypeSelectCell::cellSize.
  std::int64_t numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView,
                                      std::int64_t section) override;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                               const NSIndexPath& indexPath) override;
  std::optional<CGSize> sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                               const std::shared_ptr<UICollectionViewFlowLayout>& layout,
                                               const NSIndexPath& indexPath) override;
  // A tap: centres and selects the item, then tells the delegate.
  void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                const NSIndexPath& indexPath) override;

 private:
  void centreAndSelect(const std::shared_ptr<UICollectionView>& collectionView, std::int64_t index);

  std::weak_ptr<VXPanTypeSelectViewControllerDelegate> delegate_;
  std::shared_ptr<VXPanTypeSelectView> mainView_;
  std::int64_t selectedIndex_ = 0;
};
