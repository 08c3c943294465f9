#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/views/UILabel.h"
#include "toolkit/controls/VXCell.h"

// One row of the more page: a title, a thin line along its bottom and the
// disclosure indicator. The title and line lie on the cell itself, so the
// indicator's band does not narrow them.
class VXSettingCell : public VXCell {
 public:
  NS_DECLARE_CLASS(VXSettingCell)

  static constexpr CGFloat cellHeight() { return 44; }

  void initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) override;

  // Made on first use and kept.
  const std::shared_ptr<UILabel>& titleLabel();
  const std::shared_ptr<UIView>& lineView();

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  CGRect titleLabelRect_ = CGRectZero;
  CGRect lineViewRect_ = CGRectZero;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIView> lineView_;
};
