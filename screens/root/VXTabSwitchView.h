#pragma once

#include <memory>

#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/views/UIView.h"

// The two tabs of the root container, "主页" and "更多", in a rounded box that
// stands in the navigation bar's title position. A tab is marked by its
// button's selected state.
//
// The box is laid out once, from the main screen's width, when the view is
// made: it stays centred on the screen's width whatever the view's own
// bounds are or later become.
class VXTabSwitchView : public UIView {
 public:
  NS_DECLARE_CLASS(VXTabSwitchView)

  void initWithFrame(const CGRect& frame) override;

  // Each made on first read and kept.
  const std::shared_ptr<UIView>& backgroundView();
  const std::shared_ptr<UIView>& lineView();
  const std::shared_ptr<UIButton>& indexBtn();
  const std::shared_ptr<UIButton>& settingBtn();

  const CGRect& backgroundViewRect() const { return backgroundViewRect_; }
  const CGRect& lineViewRect() const { return lineViewRect_; }
  const CGRect& indexBtnRect() const { return indexBtnRect_; }
  const CGRect& settingBtnRect() const { return settingBtnRect_; }

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  std::shared_ptr<UIButton> makeTabButton(const CGRect& frame, const char* title);

  CGRect backgroundViewRect_ = CGRectZero;
  CGRect lineViewRect_ = CGRectZero;
  CGRect indexBtnRect_ = CGRectZero;
  CGRect settingBtnRect_ = CGRectZero;
  std::shared_ptr<UIView> backgroundView_;
  std::shared_ptr<UIView> lineView_;
  std::shared_ptr<UIButton> indexBtn_;
  std::shared_ptr<UIButton> settingBtn_;
};
