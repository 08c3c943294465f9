#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/URLImageView.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/scrolling/UITableViewCell.h"
#include "platform/uikit/views/UILabel.h"

// One 70-point row of the recommended apps: icon, name, a description of up
// to two lines and the "下载" button. Its views sit on the cell itself, each
// made by its getter on first use; W is the screen's width when a view is made.
class VXRecommendAppCell : public UITableViewCell {
 public:
  NS_DECLARE_CLASS(VXRecommendAppCell)

  void initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) override;
  // No selection look, a clear background, then the views in drawing order.
  void loadUI();

  void setAppName(const std::optional<std::string>& name);
  // The text, then the frame: a second line moves the label up to top 31.
  void setAppDesc(const std::optional<std::string>& desc);
  // Shows the placeholder, then the picture at that address, if it is one.
  void setAppIconURL(const std::optional<std::string>& url);
  // Formats "%fMB" for the size label, which the cell never has.
  void setAppSize(double megabytes);

  const std::shared_ptr<URLImageView>& appIcon();
  void setAppIcon(const std::shared_ptr<URLImageView>& icon) { appIcon_ = icon; }
  const std::shared_ptr<UILabel>& appNameLabel();
  void setAppNameLabel(const std::shared_ptr<UILabel>& label) { appNameLabel_ = label; }
  // Always nullptr: the row shows no size, whatever was stored.
  std::shared_ptr<UILabel> appSizeLabel() const { return nullptr; }
  void setAppSizeLabel(const std::shared_ptr<UILabel>& label) { appSizeLabel_ = label; }
  const std::shared_ptr<UILabel>& appDescLabel();
  void setAppDescLabel(const std::shared_ptr<UILabel>& label) { appDescLabel_ = label; }
  const std::shared_ptr<UIButton>& downloadButton();
  void setDownloadButton(const std::shared_ptr<UIButton>& button) { downloadButton_ = button; }
  // The separator along the bottom edge.
  const std::shared_ptr<UIView>& line();

 private:
  static CGFloat screenWidth();

  CGRect appDescLabelRect_ = CGRectZero;
  std::shared_ptr<UIView> line_;
  std::shared_ptr<URLImageView> appIcon_;
  std::shared_ptr<UILabel> appNameLabel_;
  std::shared_ptr<UILabel> appSizeLabel_;
  std::shared_ptr<UILabel> appDescLabel_;
  std::shared_ptr<UIButton> downloadButton_;
};
