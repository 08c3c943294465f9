#pragma once

#include <cstddef>
#include <memory>

#include "platform/uikit/scrolling/UICollectionViewCell.h"
#include "platform/uikit/views/UILabel.h"

// One item of the type strip: a cloud-drive type's name, white when selected
// and grey otherwise, on black.
class VXPanTypeSelectCell : public UICollectionViewCell {
 public:
  NS_DECLARE_CLASS(VXPanTypeSelectCell)

  // Every item has this size (60 x 40).
  static CGSize cellSize();

  void initWithFrame(const CGRect& frame) override;

  // Made with the title rectangle on first use and kept.
  const std::shared_ptr<UILabel>& titleLabel();
  void setTitleLabel(const std::shared_ptr<UILabel>& titleLabel) { titleLabel_ = titleLabel; }

  // Shows the name of `type` in the colour of its selection state.
  void setType(std::size_t type, bool isSelected);

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  CGRect titleLabelRect_ = CGRectZero;
  std::shared_ptr<UILabel> titleLabel_;
};
