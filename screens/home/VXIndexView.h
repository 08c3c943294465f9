#pragma once

#include <memory>

#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/views/UIImageView.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"
#include "toolkit/controls/VXSearchBar.h"

// The home page's main view: the logo, the keyword field with the "搜索"
// button beside it, and the data-source line under them. The frames come from
// the main screen's bounds once, when the view is made, and never follow a
// later change of size.
class VXIndexView : public UIView {
 public:
  NS_DECLARE_CLASS(VXIndexView)

  void initWithFrame(const CGRect& frame) override;
  virtual void loadSetting();
  virtual void loadUI();

  // Each made on first read with its frame and kept.
  const std::shared_ptr<UIImageView>& logoImageView();
  const std::shared_ptr<VXSearchBar>& keyWorldTextField();
  const std::shared_ptr<UIButton>& searchBtn();
  const std::shared_ptr<UILabel>& selectSouceLabel();
  const std::shared_ptr<UIButton>& selectSouceBtn();

  const CGRect& logoImageViewRect() const { return logoImageViewRect_; }
  const CGRect& keyWorldTextFieldRect() const { return keyWorldTextFieldRect_; }
  const CGRect& searchBtnRect() const { return searchBtnRect_; }
  const CGRect& selectSouceLabelRect() const { return selectSouceLabelRect_; }
  const CGRect& selectSouceBtnRect() const { return selectSouceBtnRect_; }

  // The picture the logo shows (a file of the bundle).
  static constexpr const char* kLogoImageName = "Icon@2x";

 private:
  CGRect logoImageViewRect_ = CGRectZero;
  CGRect keyWorldTextFieldRect_ = CGRectZero;
  CGRect searchBtnRect_ = CGRectZero;
  CGRect selectSouceLabelRect_ = CGRectZero;
  CGRect selectSouceBtnRect_ = CGRectZero;

  std::shared_ptr<UIImageView> logoImageView_;
  std::shared_ptr<VXSearchBar> keyWorldTextField_;
  std::shared_ptr<UIButton> searchBtn_;
  std::shared_ptr<UILabel> selectSouceLabel_;
  std::shared_ptr<UIButton> selectSouceBtn_;
};
