/*
 * Lays out one recommended-app row and fills it from an app's fields. loadUI, called from
 * initWithStyle, adds each view in drawing order. Each getter builds its view once, placing it
 * from the screen width W at that moment. setAppDesc reshapes the rect that the description
 * label's getter stored: it measures the text, so one-line and two-line descriptions get different
 * tops and heights. The icon shows a placeholder under a rounded-corner mask until its picture
 * loads from the URL.
 */
#include "screens/apps/VXRecommendAppCell.h"

#include <cstdio>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSURL.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "toolkit/quick-setup/VXColor.h"

NS_DEFINE_CLASS(VXRecommendAppCell, UITableViewCell);

namespace {

// The description's top when it takes one line; two lines start 6 points higher, at
// kTwoLinesDescTop.
constexpr CGFloat kDescTop = 37;
constexpr CGFloat kTwoLinesDescTop = 31;
// Taller than one 12-point line: the text wrapped onto a second one.
constexpr CGFloat kOneLineLimit = 20;
// Room for two lines; a third is never measured or shown.
constexpr CGFloat kDescHeightLimit = 35;

// Makes the button image stretchable while its 5-point edges keep their shape. Returns nullptr
// when no image has that name.
std::shared_ptr<UIImage> buttonBackground(const std::string& name) {
  auto image = UIImage::imageNamed(name);
  return image ? image->resizableImageWithCapInsets(UIEdgeInsetsMake(5, 5, 5, 5)) : nullptr;
}

}  // namespace

// Read fresh on each call, so each view takes the width at the moment its getter first builds it.
CGFloat VXRecommendAppCell::screenWidth() { return UIScreen::mainScreen().bounds().size.width; }

void VXRecommendAppCell::initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) {
  UITableViewCell::initWithStyle(style, reuseIdentifier);
  loadUI();
}

void VXRecommendAppCell::loadUI() {
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  setBackgroundColor(UIColor::clearColor());
  addSubview(appIcon());
  addSubview(appNameLabel());
  addSubview(appSizeLabel());
  addSubview(appDescLabel());
  addSubview(downloadButton());
  addSubview(line());
}

void VXRecommendAppCell::setAppName(const std::optional<std::string>& name) { appNameLabel()->setText(name); }

void VXRecommendAppCell::setAppDesc(const std::optional<std::string>& desc) {
  // Calling the getter first makes sure appDescLabelRect_ has been set, with its x of 64 and its
  // width of W-134, before the top and height change below.
  const auto& label = appDescLabel();
  label->setText(desc);
  CGSize measured =
      NSString::sizeWithFont(label->text(), label->font(), CGSizeMake(label->frame().size.width, kDescHeightLimit),
                             NSLineBreakMode::ByWordWrapping);
  // Example: two wrapped lines measure about 28 points, which is over 20, so the label gets top 31
  // and height 28. A single line of about 14 points keeps top 37 and height 14. Anything taller is
  // cut off at 35.
  appDescLabelRect_.origin.y = measured.height > kOneLineLimit ? kTwoLinesDescTop : kDescTop;
  appDescLabelRect_.size.height = measured.height;
  label->setFrame(appDescLabelRect_);
}

void VXRecommendAppCell::setAppIconURL(const std::optional<std::string>& url) {
  // When the string is not a valid URL, the image URL is cleared, so only the placeholder shows.
  auto parsed = NSURL::URLWithString(url);
  appIcon()->setImageURL(parsed ? std::optional<std::string>(parsed->absoluteString()) : std::nullopt);
}

void VXRecommendAppCell::setAppSize(double megabytes) {
  auto label = appSizeLabel();
  if (!label) return;
  char text[64];
  std::snprintf(text, sizeof text, "%fMB", megabytes);
  label->setText(std::string(text));
}

const std::shared_ptr<URLImageView>& VXRecommendAppCell::appIcon() {
  if (appIcon_) return appIcon_;
  // The placeholder shows until the picture at the URL arrives.
  appIcon_ = make<URLImageView>(&URLImageView::initWithPlaceholderImage, UIImage::imageNamed("camera_bg_2.png"));
  // The icon is a 44-point square 10 points in from the left, so the text column starts at 10 + 44
  // + 10 = 64.
  appIcon_->setFrame(CGRectMake(10, 13, 44, 44));
  // The rounded-corner mask lies over the picture.
  auto mask = make<UIImageView>(&UIImageView::initWithImage, UIImage::imageNamed("4号圆角屏蔽.png"));
  mask->setFrame(appIcon_->bounds());
  appIcon_->addSubview(mask);
  return appIcon_;
}

const std::shared_ptr<UILabel>& VXRecommendAppCell::appNameLabel() {
  if (appNameLabel_) return appNameLabel_;
  // Width W-134 ends at W-70, which leaves 10 points before the button that starts at W-60.
  appNameLabel_ = make<UILabel>(&UILabel::initWithFrame, CGRectMake(64, 13, screenWidth() - 134, 14));
  appNameLabel_->setFont(UIFont::boldSystemFontOfSize(14));
  appNameLabel_->setTextColor(VXColor::colorWithHex("595856"));
  appNameLabel_->setBackgroundColor(UIColor::clearColor());
  return appNameLabel_;
}

const std::shared_ptr<UILabel>& VXRecommendAppCell::appDescLabel() {
  if (appDescLabel_) return appDescLabel_;
  // The rect is kept so that setAppDesc can later change only the top and height, keeping x and
  // width.
  appDescLabelRect_ = CGRectMake(64, kDescTop, screenWidth() - 134, 12);
  appDescLabel_ = make<UILabel>(&UILabel::initWithFrame, appDescLabelRect_);
  appDescLabel_->setFont(UIFont::systemFontOfSize(12));
  appDescLabel_->setTextColor(VXColor::colorWithHex("acb0b2"));
  appDescLabel_->setBackgroundColor(UIColor::clearColor());
  // The two-line cap matches kDescHeightLimit, the height setAppDesc measures against.
  appDescLabel_->setNumberOfLines(2);
  appDescLabel_->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
  return appDescLabel_;
}

const std::shared_ptr<UIButton>& VXRecommendAppCell::downloadButton() {
  if (downloadButton_) return downloadButton_;
  downloadButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  // The button is 50 wide at W-60, which leaves a 10-point right margin. Top 20 plus height 30
  // leaves 20 below it in the 70-point row.
  downloadButton_->setFrame(CGRectMake(screenWidth() - 60, 20, 50, 30));
  downloadButton_->setTitle("下载", UIControlStateNormal);
  downloadButton_->setBackgroundImage(buttonBackground("button1.png"), UIControlStateNormal);
  downloadButton_->setBackgroundImage(buttonBackground("button1_h.png"), UIControlStateHighlighted);
  downloadButton_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(14));
  downloadButton_->setTitleColor(VXColor::colorWithHex("f2f2f2"), UIControlStateNormal);
  return downloadButton_;
}

const std::shared_ptr<UIView>& VXRecommendAppCell::line() {
  if (line_) return line_;
  // The line is 1 point tall at y 69, so it takes the last point of the 70-point row.
  line_ = make<UIView>(&UIView::initWithFrame, CGRectMake(0, 69, screenWidth(), 1));
  line_->setBackgroundColor(UIColor::colorWithRed(0.85, 0.86, 0.87, 1));
  return line_;
}
