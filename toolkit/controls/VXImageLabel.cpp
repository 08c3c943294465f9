/*
 * Lays out an image view and a text label inside a control, with the image left of, right of,
 * above or below the text. The setters for position, padding and auto sizing each lay out again at
 * once. Observations on the control's frame, the label's text, attributed text and font, and the
 * image view's image also trigger a new layout. layoutImageAndText measures both parts and passes
 * the numbers to one of three routines chosen by the position.
 */
#include "toolkit/controls/VXImageLabel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/text/NSStringDrawing.h"
#include "toolkit/quick-setup/VXLabel.h"

NS_DEFINE_CLASS(VXImageLabel, UIControl);

namespace {

// The height a wrapped text may take.
constexpr CGFloat kWrappedTextMaxHeight = 999;

template <class T>
std::shared_ptr<T> makePart() {
  auto part = make<T>(&T::initWithFrame, CGRectZero);
  part->setBackgroundColor(UIColor::clearColor());
  return part;
}

}  // namespace

void VXImageLabel::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  // The parts are made before the frame observation and before setIsAutoImageSize, because the
  // layout that call triggers needs both parts to exist.
  textLabel();
  imageView();
  frameObservation_ = observeForLayout(self<NSObject>(), "frame");
  setIsAutoImageSize(true);
}

// Parts

std::shared_ptr<UILabel> VXImageLabel::textLabel() {
  if (!textLabel_) adoptTextLabel(makePart<UILabel>());
  return textLabel_;
}

std::shared_ptr<UIImageView> VXImageLabel::imageView() {
  if (!imageView_) adoptImageView(makePart<UIImageView>());
  return imageView_;
}

void VXImageLabel::setTextLabel(std::shared_ptr<UILabel> label) {
  // Setting the same part again is ignored, so its observations and subview order stay as they
  // are.
  if (label == textLabel_) return;
  adoptTextLabel(std::move(label));
  // After a null is set, the next textLabel() read makes a fresh part.
  if (textLabel_) layoutImageAndText();
}

void VXImageLabel::setImageView(std::shared_ptr<UIImageView> imageView) {
  if (imageView == imageView_) return;
  adoptImageView(std::move(imageView));
  if (imageView_) layoutImageAndText();
}

void VXImageLabel::leave(const std::shared_ptr<UIView>& part) {
  // A part moved elsewhere meanwhile stays where it is.
  if (part && part->superview().get() == this) part->removeFromSuperview();
}

void VXImageLabel::adoptTextLabel(std::shared_ptr<UILabel> label) {
  leave(textLabel_);
  textLabel_ = std::move(label);
  // The label stays below the image view.
  if (textLabel_) insertSubviewBelowSubview(textLabel_, imageView_);
  textLabelObservations_ = {observeForLayout(textLabel_, "text"), observeForLayout(textLabel_, "attributedText"),
                            observeForLayout(textLabel_, "font")};
}

void VXImageLabel::adoptImageView(std::shared_ptr<UIImageView> imageView) {
  leave(imageView_);
  imageView_ = std::move(imageView);
  // The image view goes above the label, so the image is drawn over the text wherever their frames
  // overlap.
  if (imageView_) insertSubviewAboveSubview(imageView_, textLabel_);
  imageObservation_ = observeForLayout(imageView_, "image");
}

NSKeyValueObservation VXImageLabel::observeForLayout(const std::shared_ptr<NSObject>& object, const char* key) {
  // Weak: the control owns the token, so a strong capture would keep it alive.
  std::weak_ptr<VXImageLabel> weak = self<VXImageLabel>();
  return observe(object, key, [weak] {
    if (auto control = weak.lock()) control->layoutImageAndText();
  });
}

// Values that lay out

void VXImageLabel::setImagePostion(ImagePosition position) {
  imagePostion_ = position;
  layoutImageAndText();
}

void VXImageLabel::setPadding(CGFloat padding) {
  padding_ = padding;
  layoutImageAndText();
}

void VXImageLabel::setIsAutoImageSize(bool isAutoImageSize) {
  isAutoImageSize_ = isAutoImageSize;
  layoutImageAndText();
}

// Quick set-ups

void VXImageLabel::quicklySetFontPoint(CGFloat fontPoint, const std::optional<std::string>& textColorHex,
                                       int textAlignment, const std::optional<std::string>& imageName,
                                       ImagePosition imagePosition, long padding) {
  setImagePostion(imagePosition);
  imageView()->setImage(UIImage::imageNamed(imageName));
  setPadding(static_cast<CGFloat>(padding));
  VXLabel::quicklySetFontPoint(textLabel(), fontPoint, textColorHex, textAlignment);
  // Each setter above has already laid out again; this final pass picks up the new font and
  // alignment that the label set-up applied.
  layoutImageAndText();
}

void VXImageLabel::quicklySetFontPoint(CGFloat fontPoint, const std::optional<std::string>& textColorHex,
                                       int textAlignment, const std::optional<std::string>& /*imageURL*/,
                                       CGSize imageSize, ImagePosition imagePosition, long padding) {
  // The image view gets only the given size here. Turning auto sizing off right after makes
  // measure read that size from the view's bounds rather than from an image.
  imageView()->setFrame({CGPointZero, imageSize});
  setIsAutoImageSize(false);
  setImagePostion(imagePosition);
  setPadding(static_cast<CGFloat>(padding));
  VXLabel::quicklySetFontPoint(textLabel(), fontPoint, textColorHex, textAlignment);
  layoutImageAndText();
}

// Layout

VXImageLabel::Measures VXImageLabel::measure() {
  auto label = textLabel();
  auto image = imageView();
  CGSize text = NSString::sizeWithFont(label->text(), label->font());
  // With auto sizing, the image's own size is used, or zero when there is no image; otherwise the
  // view's current bounds are used.
  CGSize picture = !isAutoImageSize_ ? image->bounds().size : image->image() ? image->image()->size() : CGSizeZero;
  return {text.width, text.height, picture.width, picture.height, bounds().size.width};
}

void VXImageLabel::layoutImageAndText() {
  switch (imagePostion_) {
    case ImagePosition::Left:
    case ImagePosition::Right:
      return layoutBeside(measure());
    case ImagePosition::Top:
      return layoutAbove(measure());
    case ImagePosition::Bottom:
      return layoutBelow(measure());
  }
}

void VXImageLabel::layoutBeside(Measures m) {
  CGFloat p = padding_;
  // The text gets what the image and padding leave, never less than nothing.
  m.textWidth = std::max<CGFloat>(0, std::min(m.textWidth, m.width - m.imageWidth - p));
  CGFloat tw = m.textWidth, iw = m.imageWidth, w = m.width;
  // With a 40-point text on that width, centring starts at (100 − 20 − 40 − 5) / 2 = 17.5, so
  // image left puts the image at 17.5 and the text at 42.5.
  CGFloat centredStart = (w - iw - tw - p) / 2;
  bool imageLeft = imagePostion_ == ImagePosition::Left;
  CGFloat imageX, labelX;
  switch (textLabel_->textAlignment()) {
    case NSTextAlignment::Right:
      imageX = imageLeft ? w - tw - p - iw : w - iw;
      labelX = imageLeft ? w - tw : w - iw - p - tw;
      break;
    case NSTextAlignment::Center:
      imageX = imageLeft ? centredStart : centredStart + tw + p;
      labelX = imageLeft ? centredStart + iw + p : centredStart;
      break;
    // Any other alignment packs from x 0; with the image left and the numbers above, the image
    // goes at 0 and the text at 25.
    default:
      imageX = imageLeft ? 0 : tw + p;
      labelX = imageLeft ? iw + p : 0;
      break;
  }
  // The shorter part is centred on the taller one.
  CGFloat offset = std::abs(m.textHeight - m.imageHeight) / 2;
  bool textTaller = m.textHeight > m.imageHeight;
  imageView_->setFrame(CGRectMake(imageX, textTaller ? offset : 0, iw, m.imageHeight));
  textLabel_->setFrame(CGRectMake(labelX, textTaller ? 0 : offset, tw, m.textHeight));
  // Only word wrapping changes the label's height: it is measured again within the cut width, so
  // wrapped text can end up taller than the image and the control.
  if (textLabel_->lineBreakMode() != NSLineBreakMode::ByWordWrapping) return;
  CGSize wrapped = NSString::sizeWithFont(textLabel_->text(), textLabel_->font(), CGSizeMake(tw, kWrappedTextMaxHeight),
                                          NSLineBreakMode::ByWordWrapping);
  CGRect frame = textLabel_->frame();
  frame.size.height = wrapped.height;
  textLabel_->setFrame(frame);
}

void VXImageLabel::layoutAbove(const Measures& m) {
  imageView_->setFrame(CGRectMake((m.width - m.imageWidth) / 2, 0, m.imageWidth, m.imageHeight));
  // The text's line box starts above its glyphs by the line height beyond the
  // point size; that much comes off the gap.
  CGFloat lineExtra = std::abs(m.textHeight - textLabel_->font()->pointSize());
  // For example, text 17 high in a 14-point font gives 3, so with a 20-point image and padding 5
  // the label starts at y 22.
  textLabel_->setFrame(CGRectMake(0, m.imageHeight + padding_ - lineExtra, m.width, m.textHeight));
}

void VXImageLabel::layoutBelow(const Measures& m) {
  // The text spans the full width at the top, and the image is centred under it with no adjustment
  // for line height.
  textLabel_->setFrame(CGRectMake(0, 0, m.width, m.textHeight));
  imageView_->setFrame(CGRectMake((m.width - m.imageWidth) / 2, m.textHeight + padding_, m.imageWidth, m.imageHeight));
}
