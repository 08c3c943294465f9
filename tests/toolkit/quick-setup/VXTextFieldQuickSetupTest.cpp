/*
 * Tests the two quick setters for UITextField. Each clears the red background and sets a plain or
 * bold system font, a hex text colour and an alignment code. An absent colour raises only after
 * the background and font are already set.
 */
#include "toolkit/quick-setup/VXTextFieldQuickSetup.h"

#include "platform/foundation/NSException.h"
#include "platform/uikit/text/UIFont.h"
#include "tests/support/PlatformTest.h"
#include "toolkit/quick-setup/VXColor.h"

namespace {

class VXTextFieldQuickSetupTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    field = make<UITextField>(&UITextField::initWithFrame, CGRectMake(0, 0, 200, 30));
    field->setBackgroundColor(UIColor::redColor());
  }
  std::shared_ptr<UITextField> field;
};

TEST_F(VXTextFieldQuickSetupTest, SetsBackgroundFontColourAndAlignment) {
  // Alignment code 1 gives Center for text fields, as it does for labels.
  VXTextFieldQuickSetup::quicklySetFontPoint(field, 14, "abc0c6", 1);
  EXPECT_TRUE(UIColorEqual(field->backgroundColor(), UIColor::clearColor()));
  EXPECT_TRUE(UIFontEqual(field->font(), UIFont::systemFontOfSize(14)));
  EXPECT_TRUE(UIColorEqual(field->textColor(), VXColor::colorWithHex("abc0c6")));
  EXPECT_EQ(field->textAlignment(), NSTextAlignment::Center);
  // A second call on the same field replaces the font with a bold one.
  VXTextFieldQuickSetup::quicklySetBoldFontPoint(field, 16, "313746", 0);
  EXPECT_TRUE(UIFontEqual(field->font(), UIFont::boldSystemFontOfSize(16)));
}

TEST_F(VXTextFieldQuickSetupTest, NoColourRaisesAfterBackgroundAndFont) {
  // A caller who catches the exception still has a field with a clear background and the new font.
  EXPECT_THROW(VXTextFieldQuickSetup::quicklySetBoldFontPoint(field, 13, std::nullopt, 0), NSException);
  EXPECT_TRUE(UIColorEqual(field->backgroundColor(), UIColor::clearColor()));
  EXPECT_TRUE(UIFontEqual(field->font(), UIFont::boldSystemFontOfSize(13)));
}

}  // namespace
