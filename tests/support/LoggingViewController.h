#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/controllers/UIViewController.h"

// A controller that writes its appearance, containment and memory-warning
// messages into a log shared with other controllers, as "name message", so
// one record shows the order across them.
class LoggingViewController : public UIViewController {
 public:
  using Log = std::vector<std::string>;

  template <class T = LoggingViewController>
  // NOLINTNEXTLINE(performance-unnecessary-value-param): it is moved; the check misreads the dependent assignment
  static std::shared_ptr<T> make(std::string name, Log& log) {
    auto controller = alloc<T>();
    controller->name = std::move(name);
    controller->log = &log;
    controller->init();
    return controller;
  }

  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }
  void willMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) override {
    note("willMoveTo " + nameOf(parent));
  }
  void didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) override {
    note("didMoveTo " + nameOf(parent));
  }
  void didReceiveMemoryWarning() override { note("memoryWarning"); }

  void note(const std::string& what) {
    if (log) log->push_back(name + " " + what);
  }

  std::string name;
  Log* log = nullptr;

 private:
  static std::string nameOf(const std::shared_ptr<UIViewController>& controller) {
    if (!controller) return "nil";
    auto logging = std::dynamic_pointer_cast<LoggingViewController>(controller);
    return logging ? logging->name : controller->className();
  }
};
