/*
 * Implements the share sheet panel. Entries are collected by addButtonWithTitle; then one of the
 * two show methods lays out a grid of icon buttons with captions on view_, grows height_ and hands
 * a start and end frame to present. present puts the panel and a hide tap on the shared dimming
 * overlay window, makes the sheet hold itself in self_ and records it in shownSheets, so callers
 * may drop their reference. hide animates the panel away and resets self_; finishHiding takes the
 * recogniser and panel off the overlay when the animation ends. Buttons and captions are paired
 * through view tags: entry k has button tag k + 1 and caption tag k + 11.
 */
#include "toolkit/share-sheet/VXButtonActionSheet.h"

#include <cmath>
#include <limits>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/DimmingOverlayWindow.h"
#include "platform/uikit/controls/UIControl.h"
#include "platform/uikit/text/UIFont.h"
#include "toolkit/quick-setup/VXButton.h"
#include "toolkit/quick-setup/VXColor.h"
#include "toolkit/quick-setup/VXLabel.h"

NS_DEFINE_CLASS(VXButtonActionSheet, NSObject);

namespace {

constexpr CGFloat kButtonSide = 60;
constexpr CGFloat kButtonGap = 16;
constexpr CGFloat kSideMargin = 16;
constexpr CGFloat kTopSideMargin = 20;
constexpr CGFloat kTopInset = 10;  // the top variant's box stands this far in from each side
// Row step for showInView: 60 button + 10 gap + 12 caption = 82, which leaves 22 points before the
// next row.
constexpr CGFloat kRowPitch = 104;
// Row step for showInViewByTop: 92 - 82 leaves 10 points between a caption and the next row.
constexpr CGFloat kTopRowPitch = 92;
constexpr CGFloat kCaptionGap = 10;  // from the button's bottom to its caption
constexpr CGFloat kCaptionHeight = 12;
// Starting height_ with a title line: the title sits at y 10, is 12 high, and the first row starts
// at 37.
constexpr CGFloat kTitledHeight = 37;
constexpr CGFloat kUntitledHeight = 26;
constexpr CGFloat kCancelWidth = 288;
constexpr CGFloat kCancelHeight = 30;
constexpr CGFloat kCancelRise = 4;  // the cancel button starts this far above the grid's end
// Added after the cancel button. The button runs from 4 above the grid's end to 26 below it, so 50
// - 26 = 24 points remain beneath it.
constexpr CGFloat kCancelArea = 50;
constexpr long kCaptionTagOffset = 10;  // caption tag = button tag + 10
constexpr double kAnimationDuration = 0.3;

const char* const kCaptionHex = "ffffff";
const char* const kHighlightedCaptionHex = "6abfde";
const char* const kCancelTitleHex = "69b1db";

// A bundle image whose 5-point border keeps its size when stretched.
std::shared_ptr<UIImage> capInsetImageNamed(const char* name) {
  auto image = UIImage::imageNamed(std::string(name));
  // A missing image stays null instead of being resized.
  return image ? image->resizableImageWithCapInsets(UIEdgeInsetsMake(5, 5, 5, 5)) : nullptr;
}

// The bundle's text for "取消", the key itself when no table has it.
std::string cancelTitle() { return NSBundle::mainBundle().localizedStringForKey("取消", "", std::nullopt); }

std::size_t rowCount(std::size_t entries, long perRow) {
  auto n = static_cast<std::size_t>(perRow);
  // Ceiling division; for example, 7 entries at 4 per row gives (7 + 3) / 4 = 2 rows, and 0
  // entries gives 0. perRow must be positive; both callers return early when it is 0.
  return (entries + n - 1) / n;
}

std::shared_ptr<UILabel> makeLabel(const CGRect& frame) { return make<UILabel>(&UILabel::initWithFrame, frame); }

}  // namespace

std::shared_ptr<VXButtonActionSheet> VXButtonActionSheet::sheetWithTitle(Class sheetClass,
                                                                         const std::optional<std::string>& title) {
  // A null class returns nullptr before any instance is made.
  if (!sheetClass) return nullptr;
  return sheetClass->make<VXButtonActionSheet>(&VXButtonActionSheet::initWithTitle, title);
}

void VXButtonActionSheet::initWithTitle(const std::optional<std::string>& title) {
  NSObject::init();
  // The panel starts at the overlay window's full bounds. The show methods use its width and x,
  // then replace its frame.
  CGRect bounds = DimmingOverlayWindow::sharedInstance()->bounds();
  view_ = make<UIImageView>(&UIImageView::initWithFrame, bounds);
  view_->setUserInteractionEnabled(true);
  view_->setImage(capInsetImageNamed("更多_bg.png"));
  blocks_.clear();
  // An empty title counts as none: height_ becomes 26 and titleLabel_ stays null, which
  // showInViewByTop checks before refitting it.
  if (title && !title->empty()) {
    titleLabel_ = makeLabel(CGRectMake(0, 10, bounds.size.width, kCaptionHeight));
    VXLabel::quicklySetFontPoint(titleLabel_, 12, kCaptionHex, 1, title);
    view_->addSubview(titleLabel_);
    height_ = kTitledHeight;
  } else {
    height_ = kUntitledHeight;
  }
}

void VXButtonActionSheet::addButtonWithTitle(const std::optional<std::string>& title, std::shared_ptr<UIImage> image,
                                             Block block) {
  // Only appends. Layout happens once, in a show method, so entries added after a show get no
  // button.
  blocks_.push_back({title, std::move(image), std::move(block)});
}

// Grid

long VXButtonActionSheet::buttonCountWithWidth(double width) const {
  // The negated comparison makes both NaN and any width under one button return 0, which the show
  // methods treat as "cannot lay out".
  if (!(width >= kButtonSide)) return 0;  // NaN included
  // 60n + 16(n - 1) <= width  <=>  n <= (width + 16) / 76
  double count = std::floor((width + kButtonGap) / (kButtonSide + kButtonGap));
  constexpr double kMost = static_cast<double>(std::numeric_limits<int>::max());
  // The count is clamped to INT_MAX before the cast, so a huge or infinite width cannot overflow
  // it. Example: width 288 gives floor(304 / 76) = 4.
  return static_cast<long>(std::min(count, kMost));
}

double VXButtonActionSheet::offsetWithWidth(double width) const {
  long count = buttonCountWithWidth(width);
  if (count < 2) return 0;  // one column: nothing to step over
  auto n = static_cast<double>(count);
  // The space left after n buttons is split into n - 1 gaps, and one button width is added.
  // Example: width 288 and n = 4 give (288 - 240) / 3 + 60 = 76, so buttons start at 0, 76, 152
  // and 228, and the last ends at 288.
  return (width - kButtonSide * n) / (n - 1) + kButtonSide;
}

std::shared_ptr<UIButton> VXButtonActionSheet::makeEntryButton(std::size_t index, CGFloat x, CGFloat y) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(x, y, kButtonSide, kButtonSide));
  // Tags start at 1, so no entry has tag 0; buttonClickAtIndex subtracts 1 to find the entry.
  button->setTag(static_cast<long>(index) + 1);
  button->setImage(blocks_[index].image, UIControlStateNormal);
  // The buttons hold the sheet weakly; only self_ keeps it alive while it is shown.
  std::weak_ptr<NSObject> target = self<VXButtonActionSheet>();
  button->addTarget(target, UIControlAction("buttonHighlightAtIndex:", &VXButtonActionSheet::buttonHighlightAtIndex),
                    UIControlEventTouchDown);
  button->addTarget(target, UIControlAction("buttonClickAtIndex:", &VXButtonActionSheet::buttonClickAtIndex),
                    UIControlEventTouchUpInside);
  return button;
}

void VXButtonActionSheet::addCancelButton(CGFloat panelWidth) {
  auto cancel = UIButton::buttonWithType(UIButtonType::Custom);
  // Centred horizontally, with its top 4 points above height_, which at this point is the end of
  // the grid rows.
  cancel->setFrame(CGRectMake((panelWidth - kCancelWidth) / 2, height_ - kCancelRise, kCancelWidth, kCancelHeight));
  cancel->setBackgroundImage(capInsetImageNamed("广场模块bg.png"), UIControlStateNormal);
  VXButton::quicklySetFontPoint(cancel, 14, kCancelTitleHex, 1, cancelTitle());
  cancel->addTarget(self<VXButtonActionSheet>(), UIControlAction("hide", &VXButtonActionSheet::hide),
                    UIControlEventTouchUpInside);
  view_->addSubview(cancel);
}

// Showing

void VXButtonActionSheet::showInView(const std::shared_ptr<UIView>& /*view*/) {
  // A sheet is laid out once; a second show call, by either method, returns at once.
  if (laidOut_) return;
  CGFloat panelWidth = view_->frame().size.width;
  double gridWidth = panelWidth - 2 * kSideMargin;
  long perRow = buttonCountWithWidth(gridWidth);
  // A panel narrower than 92 points (60 + 2 * 16) is not shown. laidOut_ stays false, so a later
  // call may try again.
  if (perRow == 0) return;
  laidOut_ = true;
  double pitch = offsetWithWidth(gridWidth);
  auto n = static_cast<std::size_t>(perRow);
  for (std::size_t k = 0; k < blocks_.size(); ++k) {
    const std::size_t row = k / n;
    CGFloat x = kSideMargin + pitch * static_cast<double>(k % n);
    // Example with pitch 76, 4 per row and a title (height_ 37): entry 5 is in column 1, row 1, so
    // x = 16 + 76 = 92 and y = 37 + 104 = 141.
    CGFloat y = height_ + kRowPitch * static_cast<double>(row);
    view_->addSubview(makeEntryButton(k, x, y));
    // The caption is 80 wide, reaching 10 points past the button on each side.
    auto caption = makeLabel(CGRectMake(x - 10, y + kButtonSide + kCaptionGap, 80, kCaptionHeight));
    caption->setTag(static_cast<long>(k) + 1 + kCaptionTagOffset);
    VXLabel::quicklySetFontPoint(caption, 12, kCaptionHex, 1, blocks_[k].title);
    view_->addSubview(caption);
  }
  height_ += kRowPitch * static_cast<double>(rowCount(blocks_.size(), perRow));
  addCancelButton(panelWidth);
  height_ += kCancelArea;

  CGFloat screenHeight = DimmingOverlayWindow::sharedInstance()->bounds().size.height;
  CGRect frame = view_->frame();
  // The panel starts just below the overlay's bottom edge and ends with its own bottom on that
  // edge.
  present(CGRectMake(frame.origin.x, screenHeight, panelWidth, height_),
          CGRectMake(frame.origin.x, screenHeight - height_, panelWidth, height_));
}

void VXButtonActionSheet::showInViewByTop(const std::shared_ptr<UIView>& /*view*/) {
  if (laidOut_ || blocks_.empty()) return;
  CGRect frame = view_->frame();
  // Two 20-point margins and two 10-point insets come off the width. For example, 320 gives 260,
  // which holds floor(276 / 76) = 3 buttons at a pitch of (260 - 180) / 2 + 60 = 100.
  double gridWidth = frame.size.width - 2 * kTopSideMargin - 2 * kTopInset;
  long perRow = buttonCountWithWidth(gridWidth);
  if (perRow == 0) return;
  laidOut_ = true;
  // The panel itself narrows by 10 on each side and moves 10 right; the title line is refitted to
  // the new width.
  frame = CGRectMake(frame.origin.x + kTopInset, frame.origin.y, frame.size.width - 2 * kTopInset, frame.size.height);
  view_->setFrame(frame);
  if (titleLabel_) titleLabel_->setFrame(CGRectMake(0, 10, frame.size.width, kCaptionHeight));
  double pitch = offsetWithWidth(gridWidth);
  auto n = static_cast<std::size_t>(perRow);
  // Rows stand 6 points above the title height: 20 from the top untitled,
  // 9 below the title otherwise, and 16 clear of the bottom either way.
  CGFloat firstRow = height_ - 6;
  for (std::size_t k = 0; k < blocks_.size(); ++k) {
    const std::size_t row = k / n;
    CGFloat x = kTopSideMargin + pitch * static_cast<double>(k % n);
    CGFloat y = firstRow + kTopRowPitch * static_cast<double>(row);
    view_->addSubview(makeEntryButton(k, x, y));
    // This caption is only as wide as its button, unlike the 80-point caption of showInView.
    auto caption = makeLabel(CGRectMake(x, y + kButtonSide + kCaptionGap, kButtonSide, kCaptionHeight));
    caption->setTag(static_cast<long>(k) + 1 + kCaptionTagOffset);
    caption->setText(blocks_[k].title);
    caption->setFont(UIFont::boldSystemFontOfSize(12));
    caption->setTextColor(UIColor::whiteColor());
    caption->setTextAlignment(NSTextAlignment::Center);
    caption->setBackgroundColor(UIColor::clearColor());
    view_->addSubview(caption);
  }
  height_ += kTopRowPitch * static_cast<double>(rowCount(blocks_.size(), perRow));

  CGFloat screenHeight = DimmingOverlayWindow::sharedInstance()->bounds().size.height;
  present(CGRectMake(frame.origin.x, -screenHeight, frame.size.width, height_),
          CGRectMake(frame.origin.x, (screenHeight - height_) / 2, frame.size.width, height_));
}

void VXButtonActionSheet::present(const CGRect& start, const CGRect& end) {
  auto overlay = DimmingOverlayWindow::sharedInstance();
  auto self = this->self<VXButtonActionSheet>();
  // A tap anywhere on the overlay hides the sheet. The sheet is also the delegate, so touches on
  // controls do not trigger it.
  tapRecognizer_ = make<UITapGestureRecognizer>(&UITapGestureRecognizer::initWithTarget, self,
                                                UIGestureRecognizer::Action("hide", &VXButtonActionSheet::hide));
  tapRecognizer_->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(self));
  overlay->addGestureRecognizer(tapRecognizer_);
  view_->setFrame(start);
  overlay->addView(view_);
  // This strong self-reference keeps the sheet alive after the caller lets go; hide releases it.
  self_ = self;
  auto& sheets = shownSheets();
  // Expired entries are pruned before the push, so the list keeps only sheets that are still
  // alive.
  std::erase_if(sheets, [](const auto& weak) { return weak.expired(); });
  sheets.push_back(self);
  // The lambda captures a raw this; self_, set above, keeps the sheet alive during the animation.
  UIView::animateWithDuration(kAnimationDuration, [this, overlay, end] {
    view_->setFrame(end);
    overlay->setAlpha(1);
  });
}

std::vector<std::weak_ptr<VXButtonActionSheet>>& VXButtonActionSheet::shownSheets() {
  static std::vector<std::weak_ptr<VXButtonActionSheet>> sheets;
  // Registered once, on the first call. On reset, the list is moved out first, and each live sheet
  // then drops its self-reference while the loop walks the moved-out copy.
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Interface, [] {
    auto held = std::move(sheets);
    sheets.clear();
    for (const auto& weak : held) {
      if (auto sheet = weak.lock()) sheet->self_.reset();
    }
  });
  return sheets;
}

// Hiding

void VXButtonActionSheet::hide() {
  // Only a sheet that is shown hides. Once self_ is cleared, a second hide does nothing.
  if (!self_) return;
  // Both lambdas capture this strong reference, which keeps the sheet alive until finishHiding,
  // since self_ is reset below.
  auto self = this->self<VXButtonActionSheet>();
  UIView::animateWithDuration(
      kAnimationDuration,
      [self] {
        auto overlay = DimmingOverlayWindow::sharedInstance();
        overlay->setAlpha(0);
        CGRect frame = self->view_->frame();
        // Moves the panel's top to the overlay's bottom edge in both show variants, so the
        // dropped-in top variant also leaves downward.
        frame.origin.y = overlay->bounds().size.height;
        self->view_->setFrame(frame);
      },
      [self](bool /*finished*/) { self->finishHiding(); });
  self_.reset();
}

void VXButtonActionSheet::finishHiding() {
  auto overlay = DimmingOverlayWindow::sharedInstance();
  if (tapRecognizer_) overlay->removeGestureRecognizer(tapRecognizer_);
  tapRecognizer_.reset();
  overlay->removeView(view_);
}

// Touches

std::optional<bool> VXButtonActionSheet::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& /*recognizer*/,
                                                            const std::shared_ptr<UITouch>& touch) {
  auto view = touch ? touch->view() : nullptr;
  // Returns false when the touched view is a UIControl, so button taps reach the button instead of
  // hiding the sheet; a missing touch or view gives true.
  return !(view && view->isKindOfClass(UIControl::staticClass()));
}

void VXButtonActionSheet::buttonHighlightAtIndex(const std::shared_ptr<UIButton>& button) {
  if (!button) return;
  // Button tag k + 1 plus 10 gives caption tag k + 11.
  auto caption = std::dynamic_pointer_cast<UILabel>(view_->viewWithTag(button->tag() + kCaptionTagOffset));
  if (caption) caption->setTextColor(VXColor::colorWithHex(kHighlightedCaptionHex));
}

void VXButtonActionSheet::buttonClickAtIndex(const std::shared_ptr<UIButton>& button) {
  if (!button) return;
  long index = button->tag() - 1;
  // Tags outside 1 to the number of entries are ignored, for example a button with tag 0.
  if (index < 0 || static_cast<std::size_t>(index) >= blocks_.size()) return;
  auto self = this->self<VXButtonActionSheet>();  // the block may drop the last outside reference
  // A null block is skipped; the sheet hides either way.
  if (blocks_[static_cast<std::size_t>(index)].block) blocks_[static_cast<std::size_t>(index)].block();
  hide();
}
