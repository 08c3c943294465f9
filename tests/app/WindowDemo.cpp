// A small application in the window host, run by window-test.sh under Xvfb:
// a button that turns green and reads "Tapped" once tapped, a text field,
// and a striped list for the wheel. Each thing that happens is printed on its
// own line, so the script knows when to go on.

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/WindowHost.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/controllers/UIViewController.h"
#include "platform/uikit/controls/UIButton.h"
#include "platform/uikit/controls/UITextField.h"
#include "platform/uikit/drawing/UIColor.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/scrolling/UIScrollView.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIApplication.h"
#include "platform/uikit/views/UILabel.h"
#include "platform/uikit/views/UIWindow.h"

// SDL opens the display's libraries (X11, EGL, D-Bus) with dlopen and closes
// them when it quits; what they keep for the process is then reported from
// modules that are gone, which no leak suppression can name. The sanitizer
// build checks this program for everything but leaks.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer's own hook name
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

void say(const std::string& line) { std::cout << line << std::endl; }

std::shared_ptr<UIColor> rgb(int red, int green, int blue) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

class DemoViewController : public UIViewController, public UIScrollViewDelegate {
 public:
  NS_DECLARE_CLASS(DemoViewController)

  void viewDidLoad() override {
    view()->setBackgroundColor(UIColor::whiteColor());
    addButton();
    addField();
    addList();
  }

  void tapped() {
    button_->setTitle(std::string("Tapped"), UIControlStateNormal);
    button_->setBackgroundColor(rgb(46, 155, 75));
    say("tapped");
  }
  void beganEditing() { say("editing"); }
  void edited() { say("text: " + field_->text()); }
  void returned() {
    field_->resignFirstResponder();
    say("return");
  }

  void scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) override {
    say("scrolled " + std::to_string(static_cast<int>(scrollView->contentOffset().y)));
  }

 private:
  void addButton() {
    button_ = UIButton::buttonWithType(UIButtonType::Custom);
    button_->setFrame(CGRectMake(60, 40, 200, 50));
    button_->setBackgroundColor(rgb(49, 55, 70));
    button_->setTitle(std::string("Tap me"), UIControlStateNormal);
    button_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button_->addTarget(self<DemoViewController>(), UIControlAction("tapped", &DemoViewController::tapped),
                       UIControlEventTouchUpInside);
    view()->addSubview(button_);
  }

  void addField() {
    field_ = make<UITextField>(&UITextField::initWithFrame, CGRectMake(20, 120, 280, 36));
    field_->setBackgroundColor(rgb(236, 236, 240));
    field_->setFont(UIFont::systemFontOfSize(16));
    field_->setPlaceholder(std::string("Type here"));
    field_->addTarget(self<DemoViewController>(), UIControlAction("beganEditing", &DemoViewController::beganEditing),
                      UIControlEventEditingDidBegin);
    field_->addTarget(self<DemoViewController>(), UIControlAction("edited", &DemoViewController::edited),
                      UIControlEventEditingChanged);
    field_->addTarget(self<DemoViewController>(), UIControlAction("returned", &DemoViewController::returned),
                      UIControlEventEditingDidEndOnExit);
    view()->addSubview(field_);
  }

  void addList() {
    constexpr int kRows = 12;
    constexpr CGFloat kRowHeight = 60;
    auto list = make<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(20, 180, 280, 360));
    list->setContentSize(CGSizeMake(280, kRows * kRowHeight));
    for (int row = 0; row < kRows; ++row) {
      auto label = make<UILabel>(&UILabel::initWithFrame, CGRectMake(0, row * kRowHeight, 280, kRowHeight));
      label->setText("Row " + std::to_string(row + 1));
      label->setTextAlignment(NSTextAlignment::Center);
      label->setBackgroundColor(row % 2 ? rgb(255, 214, 102) : rgb(120, 180, 230));
      list->addSubview(label);
    }
    list->setDelegate(self<DemoViewController>());
    view()->addSubview(list);
  }

  std::shared_ptr<UIButton> button_;
  std::shared_ptr<UITextField> field_;
};

NS_DEFINE_CLASS(DemoViewController, UIViewController);

class DemoDelegate : public UIApplicationDelegate {
 public:
  std::optional<bool> didFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>&,
                                                    const nlohmann::json&) override {
    window_ = make<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen().bounds());
    window_->setBackgroundColor(UIColor::whiteColor());
    root_ = make<DemoViewController>(&DemoViewController::init);
    window_->addSubview(root_->view());
    window_->makeKeyAndVisible();
    return true;
  }

 private:
  std::shared_ptr<UIWindow> window_;
  std::shared_ptr<DemoViewController> root_;
};

}  // namespace

int main() {
  auto application = UIApplication::sharedApplication();
  auto delegate = std::make_shared<DemoDelegate>();
  application->setDelegate(delegate);
  delegate->didFinishLaunchingWithOptions(application, nlohmann::json::object());

  WindowHost host;
  if (!host.install()) {
    std::cerr << "window-demo: " << host.failure() << "\n";
    return 1;
  }
  RunLoop::main().run();
  say("closed");
  return 0;
}
