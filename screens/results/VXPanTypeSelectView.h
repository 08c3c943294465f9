#pragma once

#include <memory>

#include "platform/uikit/scrolling/UICollectionView.h"
#include "platform/uikit/views/UIView.h"

// The type strip's view: one horizontal collection view of the type names,
// as wide as the screen and as high as an item.
class VXPanTypeSelectView : public UIView {
 public:
  NS_DECLARE_CLASS(VXPanTypeSelectView)

  void initWithFrame(const CGRect& frame) override;

  // Made on first use with the collection rectangle and kept; loadUI adds it
  // to this view.
  const std::shared_ptr<UICollectionView>& panTypeCollectView();

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  CGRect panTypeCollectViewRect_ = CGRectZero;
  std::shared_ptr<UICollectionView> panTypeCollectView_;
};
