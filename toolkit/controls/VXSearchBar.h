#pragma once

#include <memory>

#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/views/UIImageView.h"
#include "toolkit/controls/VXTextField.h"

// The keyword field: a stretched rounded background, a magnifier at the left,
// a clear button at the right while editing, bold 14-point text and the
// Search return key. Clearing through the button is announced as typing is.
class VXSearchBar : public VXTextField {
 public:
  NS_DECLARE_CLASS(VXSearchBar)

  void initWithFrame(const CGRect& frame) override;

  // The platform's place, 5 points further right.
  CGRect leftViewRectForBounds(const CGRect& bounds) const override;

  // Made on first read and kept: the magnifier (the left view), 30 x 30 and
  // centred on the field's height at that moment, and the clear button (the
  // right view), 30 x 30.
  const std::shared_ptr<UIImageView>& searchIcon();
  const std::shared_ptr<UIButton>& deleteIcon();

  // The clear button's action: empties the text and posts
  // UITextFieldTextDidChangeNotification; the delegate is not asked and
  // editing goes on.
  void clearText();

 private:
  std::shared_ptr<UIImageView> searchIcon_;
  std::shared_ptr<UIButton> deleteIcon_;
};
