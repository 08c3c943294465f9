#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSKeyValueObserving.h"
#include "platform/uikit/controls/UIControl.h"
#include "platform/uikit/views/UIImageView.h"
#include "platform/uikit/views/UILabel.h"

// Where the image stands relative to the text. Other values of the underlying
// int are kept but lay nothing out.
enum class ImagePosition : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// An image and a line of text side by side or stacked, `padding` apart.
//
// The control lays both parts out again whenever the label's text, attributed
// text or font, the image view's image or its own frame is set (a bounds
// change alone does not), and whenever the position, padding or automatic
// image size is set.
//
// Beside each other (Left, Right) the parts are placed by the label's text
// alignment: left, centred together, or flush right; the shorter one is
// centred vertically on the taller one and the text is cut to the room left
// by the image. A word-wrapping label takes the height of its text wrapped at
// its own width. Stacked (Top, Bottom) the label spans the full width and the
// image is centred above or below it.
class VXImageLabel : public UIControl {
 public:
  NS_DECLARE_CLASS(VXImageLabel)

  // Makes the label, then the image view above it, and starts observing.
  void initWithFrame(const CGRect& frame) override;

  // The parts are made on first use: zero frame, clear background, added as
  // subviews (the image view directly above the label) and observed.
  // Replacing one takes the old part out of the control and stops observing
  // it, adds and observes the new one in the same place and lays out. nullptr
  // drops the part; the next use makes a fresh one.
  std::shared_ptr<UILabel> textLabel();
  void setTextLabel(std::shared_ptr<UILabel> label);
  std::shared_ptr<UIImageView> imageView();
  void setImageView(std::shared_ptr<UIImageView> imageView);

  ImagePosition imagePostion() const { return imagePostion_; }
  void setImagePostion(ImagePosition position);
  // Points between image and text.
  CGFloat padding() const { return padding_; }
  void setPadding(CGFloat padding);
  // Yes: the image part takes its image's size (0 x 0 without one). No: it
  // keeps the size of the image view's bounds.
  bool isAutoImageSize() const { return isAutoImageSize_; }
  void setIsAutoImageSize(bool isAutoImageSize);

  // Position, the named bundle image, padding, then the label's system font,
  // colour ("rrggbb", raising "Error Color" otherwise, as VXLabel does),
  // alignment code (0 left, 1 centre, 2 right) and tail truncation; then lays
  // out with all of them.
  void quicklySetFontPoint(CGFloat fontPoint, const std::optional<std::string>& textColorHex, int textAlignment,
                           const std::optional<std::string>& imageName, ImagePosition imagePosition, long padding);
  // The same with a fixed image size instead of an image: the image view gets
  // that size and keeps it (automatic size off). `imageURL` is not loaded; the
  // caller sets the image.
  void quicklySetFontPoint(CGFloat fontPoint, const std::optional<std::string>& textColorHex, int textAlignment,
                           const std::optional<std::string>& imageURL, CGSize imageSize, ImagePosition imagePosition,
                           long padding);

  // Places both parts for the current values; a position outside the four
  // leaves them where they are.
  void layoutImageAndText();

 private:
  // Text and image sizes that one layout works from.
  struct Measures {
    CGFloat textWidth, textHeight, imageWidth, imageHeight, width;
  };

  Measures measure();
  void layoutBeside(Measures m);
  void layoutAbove(const Measures& m);
  void layoutBelow(const Measures& m);
  NSKeyValueObservation observeForLayout(const std::shared_ptr<NSObject>& object, const char* key);
  // Takes an outgoing part out of this control.
  void leave(const std::shared_ptr<UIView>& part);
  void adoptTextLabel(std::shared_ptr<UILabel> label);
  void adoptImageView(std::shared_ptr<UIImageView> imageView);

  std::shared_ptr<UILabel> textLabel_;
  std::shared_ptr<UIImageView> imageView_;
  ImagePosition imagePostion_ = ImagePosition::Left;
  CGFloat padding_ = 0;
  bool isAutoImageSize_ = true;
  // Tokens end their observations when replaced or destroyed, so teardown has
  // no step that can fail.
  std::array<NSKeyValueObservation, 3> textLabelObservations_;
  NSKeyValueObservation imageObservation_;
  NSKeyValueObservation frameObservation_;
};
