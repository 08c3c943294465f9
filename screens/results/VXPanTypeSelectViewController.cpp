/*
 * Runs the type strip: mainView builds the strip view and wires its collection view back to this
 * controller as data source and delegate. centreAndSelect is the one path that moves the
 * selection, and both taps and setSelectIndex use it. The selection lives only in selectedIndex_;
 * reloading the items makes cellForItemAtIndexPath recolour each one against it.
 */
#include "screens/results/VXPanTypeSelectViewController.h"

#include <cstddef>

#include "core/VXEndpoints.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "screens/results/VXPanTypeSelectCell.h"

NS_DEFINE_CLASS(VXPanTypeSelectViewController, UIViewController);

namespace {

// The strip lies just below the status and navigation bars.
constexpr CGFloat kStripTop = 64;

}  // namespace

void VXPanTypeSelectViewController::loadView() { setView(mainView()); }

const std::shared_ptr<VXPanTypeSelectView>& VXPanTypeSelectViewController::mainView() {
  if (mainView_) return mainView_;
  CGFloat width = UIScreen::mainScreen().bounds().size.width;
  auto strip = make<VXPanTypeSelectView>(&VXPanTypeSelectView::initWithFrame,
                                         CGRectMake(0, kStripTop, width, VXPanTypeSelectCell::cellSize().height));
  const auto& items = strip->panTypeCollectView();
  // Both links are weak pointers, so the collection view does not keep this controller alive.
  items->setDelegate(std::weak_ptr<UIScrollViewDelegate>(self<VXPanTypeSelectViewController>()));
  items->setDataSource(std::weak_ptr<UICollectionViewDataSource>(self<VXPanTypeSelectViewController>()));
  // Registered before the strip can ask for items, so every dequeue under this identifier finds
  // the class.
  items->registerClass(VXPanTypeSelectCell::staticClass(), kCellIdentifier);
  // Stored only once fully wired, so later calls return the same configured strip.
  mainView_ = strip;
  return mainView_;
}

void VXPanTypeSelectViewController::setSelectIndex(std::int64_t index) {
  centreAndSelect(mainView()->panTypeCollectView(), index);
}

void VXPanTypeSelectViewController::didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                             const NSIndexPath& indexPath) {
  // The selection changes before the delegate hears, so selectedIndex_ already equals the tapped
  // row when it is told; with no live delegate the tap only moves the strip.
  centreAndSelect(collectionView, indexPath.row);
  if (auto listener = delegate()) listener->panTypeSelectViewControllerDidSelected(selectedIndex_);
}

void VXPanTypeSelectViewController::centreAndSelect(const std::shared_ptr<UICollectionView>& collectionView,
                                                    std::int64_t index) {
  collectionView->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(index, 0),
                                          UICollectionViewScrollPosition::CenteredHorizontally, true);
  // Reloading after the index changes redraws each visible item, so the old one turns grey and the
  // new one white.
  selectedIndex_ = index;
  collectionView->reloadData();
}

// The strip's data

std::int64_t VXPanTypeSelectViewController::numberOfItemsInSection(
    const std::shared_ptr<UICollectionView>& /*collectionView*/, std::int64_t /*section*/) {
  return static_cast<std::int64_t>(VXEndpoints::kPanTypeCount);
}

std::shared_ptr<UICollectionViewCell> VXPanTypeSelectViewController::cellForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) {
  auto item = std::dynamic_pointer_cast<VXPanTypeSelectCell>(
      collectionView->dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
  // A dequeued cell of another class yields no item.
  if (!item) return nullptr;
  std::int64_t type = indexPath.row;
  item->setType(static_cast<std::size_t>(type), type == selectedIndex_);
  return item;
}

std::optional<CGSize> VXPanTypeSelectViewController::sizeForItemAtIndexPath(
    const std::shared_ptr<UICollectionView>& /*collectionView*/,
    const std::shared_ptr<UICollectionViewFlowLayout>& /*layout*/, const NSIndexPath& /*indexPath*/) {
  return VXPanTypeSelectCell::cellSize();
}
