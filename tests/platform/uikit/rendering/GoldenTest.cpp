/*
 * Builds one small search screen from labels, a text field, a button, image views and a card, then
 * renders it at the screen's scale and compares it with the reviewed picture named
 * "search-screen". Images come from the bundle by name, and stretchable passes nullptr on when an
 * image is not found. The views are built in the window in the order they are drawn, with the
 * card's children clipped by its rounded corners.
 */
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/NSBundle.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/layers/CALayer.h"
#include "platform/uikit/rendering/ViewRenderer.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIImageView.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PlatformTest.h"

namespace {

std::shared_ptr<UIColor> hex(uint32_t rgb) {
  return UIColor::colorWithRed(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1);
}

// Creates a T through initWithFrame and adds it to parent, returning it for further setup.
template <class T>
std::shared_ptr<T> addTo(const std::shared_ptr<UIView>& parent, const CGRect& frame) {
  auto view = make<T>(&T::initWithFrame, frame);
  parent->addSubview(view);
  return view;
}

// Caps stay fixed and the middle stretches; when no image has the name, it returns nullptr.
std::shared_ptr<UIImage> stretchable(const char* name, const UIEdgeInsets& caps) {
  auto image = UIImage::imageNamed(name);
  return image ? image->resizableImageWithCapInsets(caps) : nullptr;
}

// A small screen of the application's kind, drawn at the screen's scale and compared with a reviewed picture in
// tests/golden (GoldenImage: a missing picture fails; VEXLO_UPDATE_GOLDEN=1 writes it and fails).
class GoldenImageTest : public PlatformTest {
 protected:
  void expectMatchesGolden(const std::shared_ptr<UIView>& view, const std::string& name) {
    auto actual = ViewRenderer::renderToSurface(view);
    // A null surface stops this helper without comparing; ASSERT_TRUE returns from the helper
    // only.
    ASSERT_TRUE(actual);
    EXPECT_TRUE(GoldenImage::matches(actual.get(), name));
  }
};

TEST_F(GoldenImageTest, SearchScreen) {
  auto window = make<UIWindow>(&UIWindow::initWithFrame, CGRectMake(0, 0, 320, 200));
  window->setBackgroundColor(hex(0xf2f2f2));
  window->makeKeyAndVisible();

  auto header = addTo<UILabel>(window, CGRectMake(0, 0, 320, 44));
  header->setBackgroundColor(hex(0x313746));
  header->setTextColor(UIColor::whiteColor());
  header->setFont(UIFont::boldSystemFontOfSize(18));
  header->setTextAlignment(NSTextAlignment::Center);
  header->setText("网盘搜索 Vexlo");

  auto field = addTo<UITextField>(window, CGRectMake(10, 56, 230, 31));
  // Half-point cap insets.
  field->setBackground(stretchable("搜索底框_", UIEdgeInsetsMake(15.5, 20.5, 15.5, 20.5)));
  field->setFont(UIFont::systemFontOfSize(14));
  field->setPlaceholder("输入关键词 keyword");
  auto magnifier = make<UIImageView>(&UIImageView::initWithImage, UIImage::imageNamed("放大镜_"));
  // The magnifier is centred unscaled in its 30 x 31 left view.
  magnifier->setContentMode(UIViewContentMode::Center);
  magnifier->setFrame(CGRectMake(0, 0, 30, 31));
  field->setLeftView(magnifier);
  field->setLeftViewMode(UITextFieldViewMode::Always);

  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(250, 56, 60, 31));
  button->setBackgroundImage(stretchable("button1", UIEdgeInsetsMake(5, 5, 5, 5)), UIControlStateNormal);
  button->setTitle("搜索", UIControlStateNormal);
  // The button is not made with initWithFrame, so it is added directly instead of through addTo.
  window->addSubview(button);

  auto icon = addTo<UIImageView>(window, CGRectMake(10, 100, 44, 44));
  icon->setImage(UIImage::imageNamed("camera_bg_2"));

  auto card = addTo<UIView>(window, CGRectMake(64, 100, 246, 88));
  card->setBackgroundColor(UIColor::whiteColor());
  card->layer()->setCornerRadius(8);
  card->layer()->setBorderWidth(1);
  card->layer()->setBorderColor(hex(0xcccccc));
  // Clipping lets the rounded corners cut the footer's square corners.
  card->setClipsToBounds(true);
  auto result = addTo<UILabel>(card, CGRectMake(8, 6, 230, 50));
  result->setNumberOfLines(2);
  result->setFont(UIFont::systemFontOfSize(14));
  auto text = make<NSMutableAttributedString, const std::string&>(
      &NSMutableAttributedString::initWithString, "共找到 3 条 keyword 相关的分享文件, matching shared files");
  // Characters 8..14 are "keyword", so that word is drawn red.
  text->addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), NSRange{8, 7});
  result->setAttributedText(text);
  auto footer = addTo<UIView>(card, CGRectMake(0, 64, 246, 24));
  footer->setBackgroundColor(hex(0x6abfde));
  // The half-transparent footer lets the card's white show through.
  footer->setAlpha(0.5);

  expectMatchesGolden(window, "search-screen");
}

}  // namespace
