#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/uikit/controls/UITextFieldDelegate.h"
#include "toolkit/controllers/VXBaseViewController.h"

class VXIndexView;

// The home page: the keyword field and its search button. Each search pushes
// a new result screen for the keyword exactly as typed (untrimmed, possibly
// empty), always with data source 0; the page keeps no reference to it.
class VXIndexViewController : public VXBaseViewController, public UITextFieldDelegate {
 public:
  NS_DECLARE_CLASS(VXIndexViewController)

  // What the source button names after "：", for the data sources 0 to 4.
  static constexpr std::array<std::string_view, 5> kSouceTypeLabels = {"网页搜索", "百度搜索", "必应搜索", "搜狗搜索",
                                                                      "360搜索"};

  // The data source the source button names; nothing in the application sets
  // it, and a new value shows only once reloadSouceType runs again.
  int souceType() const { return souceType_; }
  void setSouceType(int souceType) { souceType_ = souceType; }

  void loadUI() override;
  void loadTarget() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The search button's action, and the keyboard's search key after the
  // keyboard is gone.
  void search();
  // The source button's title for souceType; a value outside 0..4 leaves it.
  void reloadSouceType();

  // UITextFieldDelegate.
  std::optional<bool> textFieldShouldReturn(const std::shared_ptr<UITextField>& textField) override;

  // The main view; nullptr before the view loads.
  std::shared_ptr<VXIndexView> indexView();

 private:
  int souceType_ = 0;
};
