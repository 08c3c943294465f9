#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/views/UIGestureRecognizerDelegate.h"
#include "platform/uikit/views/UIImageView.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"

// A panel of icon buttons, each with a caption under it, shown on the shared
// dimming overlay window. The caller adds the entries, shows the sheet and may
// drop its reference at once: a shown sheet holds itself until it has hidden.
// A tap on an entry runs the entry's block, then hides; a tap anywhere that is
// not a button hides without running anything. A sheet is shown once.
class VXButtonActionSheet : public NSObject, public UIGestureRecognizerDelegate {
 public:
  using Block = std::function<void()>;

  NS_DECLARE_CLASS(VXButtonActionSheet)

  // initWithTitle on a new instance of `sheetClass`; nullptr when that is no
  // sheet class.
  static std::shared_ptr<VXButtonActionSheet> sheetWithTitle(Class sheetClass, const std::optional<std::string>& title);
  // The same for the class it is called on (VXButtonActionSheet or a subclass).
  template <class T = VXButtonActionSheet>
  static std::shared_ptr<T> sheetWithTitle(const std::optional<std::string>& title) {
    return std::static_pointer_cast<T>(sheetWithTitle(T::staticClass(), title));
  }

  // The panel at the overlay's size with its background, and a title line
  // when `title` is present and not empty.
  virtual void initWithTitle(const std::optional<std::string>& title);

  // Appends an entry. A missing title or image leaves the entry without it;
  // a missing block makes a tap only hide the sheet.
  void addButtonWithTitle(const std::optional<std::string>& title, std::shared_ptr<UIImage> image, Block block);

  // Lays out the grid and the cancel button, then slides the panel up from
  // the bottom edge while the overlay fades in. `view` is not read.
  virtual void showInView(const std::shared_ptr<UIView>& view);
  // Lays out the grid without a cancel button in a box 10 points in from each
  // side, then drops it from above to the middle of the screen. A sheet
  // without entries is not shown this way: it would offer nothing to pick.
  virtual void showInViewByTop(const std::shared_ptr<UIView>& view);
  // Slides the panel down and fades the overlay out; at the end takes this
  // sheet's recogniser and panel off the overlay. Nothing when not shown.
  virtual void hide();

  // Button actions: touch-down colours the entry's caption, touch-up-inside
  // runs its block and hides.
  void buttonHighlightAtIndex(const std::shared_ptr<UIButton>& button);
  void buttonClickAtIndex(const std::shared_ptr<UIButton>& button);

  // Buttons a row in `width`: the most n with 60n + 16(n - 1) <= width.
  long buttonCountWithWidth(double width) const;
  // From one button's left edge to the next, spreading the row over `width`;
  // 0 when a row holds fewer than two buttons.
  double offsetWithWidth(double width) const;
  std::size_t buttonCount() const { return blocks_.size(); }

  // Touches on controls go to the controls, all others to the hide tap.
  std::optional<bool> shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& recognizer,
                                         const std::shared_ptr<UITouch>& touch) override;

  std::shared_ptr<UIView> view() const { return view_; }
  bool vignetteBackground() const { return vignetteBackground_; }
  void setVignetteBackground(bool vignette) { vignetteBackground_ = vignette; }
  std::shared_ptr<UIView> parentView() const { return parentView_.lock(); }
  void setParentView(const std::weak_ptr<UIView>& view) { parentView_ = view; }

 private:
  struct Entry {
    std::optional<std::string> title;
    std::shared_ptr<UIImage> image;
    Block block;
  };

  // The entry's button, its tag and actions set, at (x, y).
  std::shared_ptr<UIButton> makeEntryButton(std::size_t index, CGFloat x, CGFloat y);
  void addCancelButton(CGFloat panelWidth);
  // Puts the hide tap on the overlay, the panel at `start` on it, holds the
  // sheet, and animates the panel to `end` while the overlay fades in.
  void present(const CGRect& start, const CGRect& end);
  void finishHiding();
  // Sheets that hold themselves; the process reset lets go of those never hidden.
  static std::vector<std::weak_ptr<VXButtonActionSheet>>& shownSheets();

  std::vector<Entry> blocks_;
  double height_ = 0;
  std::shared_ptr<VXButtonActionSheet> self_;
  std::shared_ptr<UIImageView> view_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UITapGestureRecognizer> tapRecognizer_;
  bool vignetteBackground_ = false;
  std::weak_ptr<UIView> parentView_;
  bool laidOut_ = false;
};
