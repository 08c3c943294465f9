/*
 * Sets up screen controllers in a fixed order and gives each one a main view found by class name.
 * The initialiser sets the bar and layout options and then calls loadSetting. viewDidLoad adds the
 * main view and then runs loadUI and loadTarget. mainView looks up the view class on first read,
 * makes it and caches it in mainView_.
 */
#include "toolkit/controllers/VXBaseViewController.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXBaseViewController, UIViewController);

namespace {

std::string withoutEveryController(std::string name) {
  static const std::string kWord = "Controller";
  // Each search resumes at the point of the last erase, so "AControllerBController" becomes "AB".
  for (auto at = name.find(kWord); at != std::string::npos; at = name.find(kWord, at)) name.erase(at, kWord.size());
  return name;
}

}  // namespace

void VXBaseViewController::initWithNibName(const std::optional<std::string>& nibName,
                                           const std::optional<std::string>& bundle) {
  UIViewController::initWithNibName(nibName, bundle);
  setExtendedLayoutIncludesOpaqueBars(false);
  setEdgesForExtendedLayout(UIRectEdgeTop);
  setModalPresentationCapturesStatusBarAppearance(false);
  setAutomaticallyAdjustsScrollViewInsets(true);
  setHidesBottomBarWhenPushed(true);
  loadSetting();
}

void VXBaseViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  // mainView is read here, before loadUI and loadTarget run, so subclass set-up finds it already
  // made (when its class exists) and sized to the loaded view.
  view()->addSubview(mainView());
  loadUI();
  loadTarget();
}

std::shared_ptr<UIView> VXBaseViewController::mainView() {
  if (mainView_) return mainView_;
  auto viewClass = NSClassFromString(withoutEveryController(className()));
  if (!viewClass) return nullptr;
  // Reading the view may load it, and viewDidLoad makes the main view itself.
  CGSize size = view()->frame().size;
  if (mainView_) return mainView_;
  auto made = viewClass->make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, size.width, size.height));
  if (!made) return nullptr;
  mainView_ = made;
  return mainView_;
}
