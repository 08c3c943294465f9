/*
 * Lays out and fills one search-hit row. loadSetting fixes four frames from the screen width,
 * loadUI makes the title, description, link and separator through their lazy getters and adds
 * them, and loadResult later sets the three texts and colours the keyword. Keyword matching reads
 * the labels' attributed text as a byte search whose offset is turned into UTF-16 units, because
 * attribute ranges count UTF-16 units.
 */
#include "screens/results/VXResultCell.h"

#include "core/VXSearchResult.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/views/UILabel.h"
#include "toolkit/quick-setup/VXLabel.h"
#include "toolkit/quick-setup/VXView.h"

NS_DEFINE_CLASS(VXResultCell, VXCell);

namespace {

constexpr const char* kTitleHex = "313746";
constexpr const char* kTextHex = "aba0a2";
constexpr const char* kLineHex = "cccccc";
constexpr const char* kLinkPrefix = "链接：";

// The first occurrence of `keyWord` in `text`, in UTF-16 units, as a plain
// search finds it: case-sensitive, nothing for an empty keyword. Both are
// well-formed UTF-8, so a byte match starts and ends on characters.
NSRange firstRangeOfKeyword(const std::string& text, const std::string& keyWord) {
  if (keyWord.empty() || !NSString::isValidUTF8(keyWord)) return NSMakeRange(NSNotFound, 0);
  std::size_t at = text.find(keyWord);
  if (at == std::string::npos) return NSMakeRange(NSNotFound, 0);
  // The byte offset becomes the count of UTF-16 units before it: in "ab中c" the keyword "c" sits at
  // byte 5, "ab中" is 3 units long, so the range is (3, 1).
  return NSMakeRange(NSString::length(std::string_view(text).substr(0, at)), NSString::length(keyWord));
}

NSRange firstRangeOfKeyword(const UILabel& label, const std::string& keyWord) {
  auto text = label.attributedText();
  // A label without attributed text yields no range, so nothing in it is coloured.
  return text ? firstRangeOfKeyword(text->string(), keyWord) : NSMakeRange(NSNotFound, 0);
}

void colourRed(UILabel& label, NSRange range) {
  // A not-found range has length 0 and returns here; any other range was found in this label's
  // attributed text, so that text exists for the copy below.
  if (range.length == 0) return;
  auto text = label.attributedText()->mutableCopy();
  text->addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), range);
  label.setAttributedText(text);
}

}  // namespace

void VXResultCell::initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) {
  VXCell::initWithStyle(style, reuseIdentifier);
  loadSetting();
  loadUI();
}

void VXResultCell::loadSetting() {
  CGFloat width = UIScreen::mainScreen().bounds().size.width;
  // Each label keeps a 7-point margin on both sides; on a 375-point screen they are 361 points
  // wide.
  titleLabelRect_ = CGRectMake(7, 0, width - 14, 30);
  detailLabelRect_ = CGRectMake(7, 35, width - 14, 30);
  linkLabelRect_ = CGRectMake(7, 70, width - 14, 20);
  // The 1-point separator at y 89 ends exactly at 90, the row's stated height.
  lineViewRect_ = CGRectMake(0, 89, width, 1);
}

// On the cell itself, not its content view.
void VXResultCell::loadUI() {
  addSubview(titleLabel());
  addSubview(detailLabel());
  addSubview(linkLabel());
  addSubview(lineView());
}

const std::shared_ptr<UILabel>& VXResultCell::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = make<UILabel>(&UILabel::initWithFrame, titleLabelRect_);
    // The title shows placeholder text until loadResult replaces it.
    VXLabel::quicklySetFontPoint(titleLabel_, 14, kTitleHex, 0, std::string("title"));
  }
  return titleLabel_;
}

const std::shared_ptr<UILabel>& VXResultCell::detailLabel() {
  if (!detailLabel_) {
    detailLabel_ = make<UILabel>(&UILabel::initWithFrame, detailLabelRect_);
    VXLabel::quicklySetFontPoint(detailLabel_, 12, kTextHex, 0, NSLineBreakMode::ByWordWrapping);
    detailLabel_->setNumberOfLines(2);
    detailLabel_->setText("测试测试测试测试测试测试测试");
  }
  return detailLabel_;
}

const std::shared_ptr<UILabel>& VXResultCell::linkLabel() {
  if (!linkLabel_) {
    linkLabel_ = make<UILabel>(&UILabel::initWithFrame, linkLabelRect_);
    VXLabel::quicklySetFontPoint(linkLabel_, 12, kTextHex, 0, std::string(kPlaceholderLink));
  }
  return linkLabel_;
}

const std::shared_ptr<UIView>& VXResultCell::lineView() {
  if (!lineView_) {
    lineView_ = make<UIView>(&UIView::initWithFrame, lineViewRect_);
    VXView::setBackgroundColorHex(lineView_, kLineHex);
  }
  return lineView_;
}

void VXResultCell::loadResult(const std::shared_ptr<VXSearchResult>& result, const std::string& keyWord) {
  titleLabel()->setText(result ? result->title() : std::nullopt);
  detailLabel()->setText(result ? result->desc() : std::nullopt);
  // A hit without a URL shows the bare prefix.
  linkLabel()->setText(kLinkPrefix + (result ? result->url().value_or("") : std::string()));
  // Both ranges are found before either label is coloured.
  NSRange inTitle = firstRangeOfKeyword(*titleLabel(), keyWord);
  NSRange inDetail = firstRangeOfKeyword(*detailLabel(), keyWord);
  colourRed(*titleLabel(), inTitle);
  colourRed(*detailLabel(), inDetail);
}
