#pragma once

#include <optional>
#include <string>

#include "platform/uikit/controls/UIControl.h"
#include "platform/uikit/text/UIFont.h"

// The back button of a navigation bar: a chevron and, unless it is empty,
// the title beside it, both in the bar's tint; dimmed while highlighted.
class UINavigationBackButton : public UIControl {
 public:
  static constexpr CGFloat kChevronWidth = 13;
  static constexpr CGFloat kTitleGap = 6;
  static constexpr CGFloat kTitleFontSize = 17;

  void initWithFrame(const CGRect& frame) override;

  NS_DECLARE_CLASS(UINavigationBackButton)

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::shared_ptr<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::shared_ptr<UIColor> color);

  // The chevron, and the title after a gap when there is one.
  CGSize sizeThatFits(const CGSize& size) const override;
  void drawRect(const CGRect& rect) override;

 protected:
  void controlStateDidChange() override;

 private:
  std::shared_ptr<UIFont> font() const { return UIFont::systemFontOfSize(kTitleFontSize); }

  std::string title_;
  std::shared_ptr<UIColor> tintColor_;
};
