#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoopHandle.h"
#include "platform/uikit/views/UIWindow.h"

class UIActivityIndicatorView;
class UILabel;

// None lets every touch through; Black dims the whole screen at 50 % and
// takes every touch while the overlay shows.
enum class StatusOverlayMaskType { None = 1, Black = 3 };

enum class StatusOverlayKind { Status, Error };

// The process-wide status display: a rounded dark box with a text (and a
// spinner for a status) in the middle of the screen, in its own window at the
// status bar's level, so it lies over the navigation bar too. It never takes
// the key. A show replaces what is shown and cancels a pending self-hide; an
// error hides itself errorDuration seconds later on the clock; dismiss hides
// at once. Main thread only.
class StatusOverlay : public UIWindow {
 public:
  struct Call {
    enum class Kind { ShowStatus, ShowError, Dismiss };
    Kind kind;
    std::optional<std::string> text;  // none for Dismiss
    StatusOverlayMaskType mask = StatusOverlayMaskType::None;
    bool operator==(const Call&) const = default;
  };

  static constexpr double kErrorDuration = 1.5;

  static void showWithStatus(const std::optional<std::string>& text,
                             StatusOverlayMaskType mask = StatusOverlayMaskType::None);
  static void showErrorWithStatus(const std::optional<std::string>& text,
                                  StatusOverlayMaskType mask = StatusOverlayMaskType::None);
  static void dismiss();

  // Made on first use, hidden; its frame follows the screen at each show.
  static std::shared_ptr<StatusOverlay> sharedInstance();
  // Whether the overlay shows now; false when it was never made.
  static bool isVisible();
  // Every show and dismiss since the last process reset, in order.
  static const std::vector<Call>& calls();

  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(StatusOverlay)

  StatusOverlayKind kind() const { return kind_; }
  const std::optional<std::string>& text() const { return text_; }
  StatusOverlayMaskType maskType() const { return mask_; }
  // Whether touches on the screen end here instead of reaching the windows below.
  bool blocksTouches() const { return !isHidden() && mask_ == StatusOverlayMaskType::Black; }

  // Nothing under the box is hit without a mask, so touches pass to the windows below.
  std::shared_ptr<UIView> hitTest(const CGPoint& point, const std::shared_ptr<UIEvent>& event) override;
  void layoutSubviews() override;

 private:
  void show(StatusOverlayKind kind, const std::optional<std::string>& text, StatusOverlayMaskType mask);
  void hide();
  void cancelSelfHide();

  std::shared_ptr<UIView> box_;
  std::shared_ptr<UILabel> label_;
  std::shared_ptr<UIActivityIndicatorView> spinner_;
  StatusOverlayKind kind_ = StatusOverlayKind::Status;
  std::optional<std::string> text_;
  StatusOverlayMaskType mask_ = StatusOverlayMaskType::None;
  RunLoopHandle selfHide_;
};
