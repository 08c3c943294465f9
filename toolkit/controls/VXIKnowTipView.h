#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"

// A modal tip: a dimmed full-screen view holding a dark rounded box with a
// title, an optional "I know" check box with its text, and the buttons
// "确认" (confirm) and "取消" (cancel). Touches on the dimmed area stop there.
class VXIKnowTipView : public UIView {
 public:
  using FinishBlock = std::function<void(const std::shared_ptr<VXIKnowTipView>& tipView)>;

  NS_DECLARE_CLASS(VXIKnowTipView)

  void initWithFrame(const CGRect& frame) override;

  // A tip over the whole screen on the application's first window (nothing
  // shows without one), laid out for the title's width: the box is at least
  // 214 points wide and at most the screen less the side inset on each side,
  // the title cut to fit. An empty or absent `iKnowDesc` hides the check box
  // and its text. Confirm hands the tip to `successBlock`.
  static void showInViewWithTitle(const std::optional<std::string>& title, const std::optional<std::string>& iKnowDesc,
                                  FinishBlock successBlock);

  // Confirm: the block, if any, with the tip, then the tip goes.
  void ok();
  // Toggles the check box.
  void iKnow();
  // The tip goes without the block.
  void cancel();

  // Made on first use with their frames below, then kept.
  const std::shared_ptr<UIView>& boxImageView();
  const std::shared_ptr<UILabel>& titleLabel();
  const std::shared_ptr<UIButton>& iKnowBtn();
  const std::shared_ptr<UILabel>& iKnowLabel();
  const std::shared_ptr<UIButton>& okBtn();
  const std::shared_ptr<UIButton>& cancelBtn();

  const FinishBlock& finishBlock() const { return finishBlock_; }
  void setFinishBlock(FinishBlock block) { finishBlock_ = std::move(block); }

  CGRect boxImageViewRect() const { return boxImageViewRect_; }
  CGRect titleLabelRect() const { return titleLabelRect_; }
  CGRect iKnowBtnRect() const { return iKnowBtnRect_; }
  CGRect iKnowLabelRect() const { return iKnowLabelRect_; }
  CGRect okBtnRect() const { return okBtnRect_; }
  CGRect cancelBtnRect() const { return cancelBtnRect_; }

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  void fill(const std::optional<std::string>& title, const std::optional<std::string>& iKnowDesc);
  void layOutForTitle();
  void connectActions();

  CGRect boxImageViewRect_ = CGRectZero;
  CGRect titleLabelRect_ = CGRectZero;
  CGRect iKnowBtnRect_ = CGRectZero;
  CGRect iKnowLabelRect_ = CGRectZero;
  CGRect okBtnRect_ = CGRectZero;
  CGRect cancelBtnRect_ = CGRectZero;

  std::shared_ptr<UIView> boxImageView_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIButton> iKnowBtn_;
  std::shared_ptr<UILabel> iKnowLabel_;
  std::shared_ptr<UIButton> okBtn_;
  std::shared_ptr<UIButton> cancelBtn_;
  FinishBlock finishBlock_;
};
