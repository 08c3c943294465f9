#pragma once

#include <memory>
#include <optional>
#include <string>

#include "toolkit/controls/VXCell.h"

class UILabel;
class UIView;
class VXSearchResult;

// One search hit as a row of 90 points: title, two lines of description and
// the link, with the first occurrence of the keyword in the title and in the
// description shown in red. Frames and subviews are made once, when the row
// is made; filling it only sets texts and colours.
class VXResultCell : public VXCell {
 public:
  NS_DECLARE_CLASS(VXResultCell)

  static constexpr const char* kCellIdentifier = "VXResultCell";
  // Shown until the row is first filled.
  static constexpr const char* kPlaceholderLink = "https://www.baidu.com";

  static double cellHeight() { return 90; }

  void initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) override;

  // Made with their frames on first use and kept.
  const std::shared_ptr<UILabel>& titleLabel();
  const std::shared_ptr<UILabel>& detailLabel();
  const std::shared_ptr<UILabel>& linkLabel();
  const std::shared_ptr<UIView>& lineView();

  // Shows the hit; an absent hit or field shows as empty text. The keyword is
  // sought case-sensitively; an empty one colours nothing.
  void loadResult(const std::shared_ptr<VXSearchResult>& result, const std::string& keyWord);

 protected:
  // Set-up: loadSetting fixes values and frames before any view is made; loadUI then makes and adds the views.
  virtual void loadSetting();
  virtual void loadUI();

 private:
  CGRect titleLabelRect_ = CGRectZero;
  CGRect detailLabelRect_ = CGRectZero;
  CGRect linkLabelRect_ = CGRectZero;
  CGRect lineViewRect_ = CGRectZero;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UILabel> detailLabel_;
  std::shared_ptr<UILabel> linkLabel_;
  std::shared_ptr<UIView> lineView_;
};
