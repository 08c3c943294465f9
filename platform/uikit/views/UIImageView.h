#pragma once

#include <memory>
#include <string>

#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/views/UIView.h"

// Shows an image placed by the view's content mode; resizable images stretch by
// their nine slices. No interaction until turned on. "image" is observable.
class UIImageView : public UIView {
 public:
  void initWithFrame(const CGRect& frame) override;
  // The frame (0, 0) at the image's size.
  virtual void initWithImage(std::shared_ptr<UIImage> image);

  NS_DECLARE_CLASS(UIImageView)

  const std::shared_ptr<UIImage>& image() const { return image_; }
  virtual void setImage(std::shared_ptr<UIImage> image);
  // Shown instead of the image while highlighted, when set.
  const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<UIImage> image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  // Drawn darker, as a button shows its image while a finger is on it.
  bool isDarkened() const { return darkened_; }
  void setDarkened(bool darkened) { darkened_ = darkened; }

  // The image's size, or the current size without one.
  CGSize sizeThatFits(const CGSize& size) const override;

  void drawContentInContext(CGContextRef context) override;

  // Where an image of `imageSize` goes within `bounds` for `mode`.
  static CGRect rectForContentMode(UIViewContentMode mode, CGSize imageSize, const CGRect& bounds);
  // Draws `image` into `rect`, darkened by a third where it is opaque when asked.
  static void drawImage(CGContextRef context, const UIImage& image, const CGRect& rect, bool darkened);

 private:
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> highlightedImage_;
  bool highlighted_ = false;
  bool darkened_ = false;
};
