#pragma once

#include <memory>
#include <string>

#include "platform/uikit/views/UIView.h"

enum class UIActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

// The spinning wheel: twelve spokes, the brightest turning once a second while
// it animates. Hidden while stopped unless hidesWhenStopped is off; it starts
// stopped. No interaction.
class UIActivityIndicatorView : public UIView {
 public:
  // The White style.
  void initWithFrame(const CGRect& frame) override;
  // The style's own size (37 points for WhiteLarge, 20 for the others) at (0, 0).
  virtual void initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style);

  NS_DECLARE_CLASS(UIActivityIndicatorView)

  UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  // Also sets the style's colour.
  void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
  // Grey for Gray, white for the others.
  const std::shared_ptr<UIColor>& color() const { return color_; }
  void setColor(std::shared_ptr<UIColor> color) { color_ = std::move(color); }

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  // The style's size, whatever `size` is.
  CGSize sizeThatFits(const CGSize& size) const override;

  void drawContentInContext(CGContextRef context) override;
  // The leading spoke moves with the clock while it animates.
  std::optional<bool> drawsWithTheClock() const override { return animating_; }

 private:
  static CGSize sizeOfStyle(UIActivityIndicatorViewStyle style);
  // Which spoke is brightest now.
  int leadingSpoke() const;

  UIActivityIndicatorViewStyle style_ = UIActivityIndicatorViewStyle::White;
  std::shared_ptr<UIColor> color_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
  double startTime_ = 0;
};
