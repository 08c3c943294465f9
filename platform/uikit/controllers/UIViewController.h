#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/controllers/UINavigationItem.h"
#include "platform/uikit/views/UIView.h"
#include "platform/uikit/views/UIViewOwner.h"

class UINavigationController;

// The edges of a screen, combined with |.
using UIRectEdge = unsigned;
inline constexpr UIRectEdge UIRectEdgeNone = 0;
inline constexpr UIRectEdge UIRectEdgeTop = 1 << 0;
inline constexpr UIRectEdge UIRectEdgeLeft = 1 << 1;
inline constexpr UIRectEdge UIRectEdgeBottom = 1 << 2;
inline constexpr UIRectEdge UIRectEdgeRight = 1 << 3;
inline constexpr UIRectEdge UIRectEdgeAll = 15;

// A screen's controller: it owns its view, which it makes on first use
// (loadView, then viewDidLoad), and follows it in the responder chain.
//
// Appearance: Disappeared -> Appearing -> Appeared -> Disappearing ->
// Disappeared. beginAppearanceTransition and endAppearanceTransition move the
// state; each of the four callbacks is sent only when it moves the state on,
// so never twice in a row, and after its own a controller forwards the same
// step to its children whose views are in its view's tree, in list order.
//
// Views entering and leaving windows (docs/platform-controllers.md):
// - a controller without a parent whose view is a window's own subview
//   appears when it enters (viewWillAppear at once, viewDidAppear in the next
//   turn's appearance phase) and disappears at once when it leaves;
// - a child, unless its parent places its children itself (navigation),
//   appears as its view enters a window while the parent appears or has
//   appeared (viewDidAppear with the parent's, or at once), and disappears at
//   once as its view leaves;
// - any other controller's view gets nothing.
class UIViewController : public UIViewOwner {
 public:
  NS_DECLARE_CLASS(UIViewController)

  // initWithNibName(nullopt, nullopt), which subclasses extend.
  void init() override;
  // There are no nib files here: the names are kept and nothing is loaded.
  virtual void initWithNibName(const std::optional<std::string>& nibName, const std::optional<std::string>& bundle);
  const std::optional<std::string>& nibName() const { return nibName_; }

  // Made on first use, even inside an initialiser.
  const std::shared_ptr<UIView>& view();
  // The view becomes this controller's; a view it had before is let go.
  void setView(const std::shared_ptr<UIView>& view);
  bool isViewLoaded() const { return view_ != nullptr; }
  std::shared_ptr<UIView> loadedView() override { return view(); }

  // Makes a plain view with the application frame (below the status bar);
  // subclasses make their own.
  virtual void loadView();
  virtual void viewDidLoad() {}

  // Layout settings, stored for the containers that read them.
  UIRectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
  void setEdgesForExtendedLayout(UIRectEdge edges) { edgesForExtendedLayout_ = edges; }
  bool automaticallyAdjustsScrollViewInsets() const { return automaticallyAdjustsScrollViewInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { automaticallyAdjustsScrollViewInsets_ = adjusts; }
  bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
  void setExtendedLayoutIncludesOpaqueBars(bool includes) { extendedLayoutIncludesOpaqueBars_ = includes; }
  bool modalPresentationCapturesStatusBarAppearance() const { return modalPresentationCapturesStatusBarAppearance_; }
  void setModalPresentationCapturesStatusBarAppearance(bool captures) {
    modalPresentationCapturesStatusBarAppearance_ = captures;
  }
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

  // Appearance callbacks; nothing by default.
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  // Will-appear or will-disappear when that moves the state on, then the
  // children in the view's tree; the end sends the matching did-callback.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  bool isAppearing() const { return appearance_ == Appearance::Appearing; }
  bool hasAppeared() const { return appearance_ == Appearance::Appeared; }
  bool isDisappearing() const { return appearance_ == Appearance::Disappearing; }

  // Containment. Children are owned, the parent is weak. Adding a child that
  // has another parent takes it from that parent first; adding it again does
  // nothing.
  const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
  std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
  // Sends the child willMoveToParentViewController(this).
  void addChildViewController(const std::shared_ptr<UIViewController>& child);
  // Sends didMoveToParentViewController(nullptr).
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(const std::shared_ptr<UIViewController>& /*parent*/) {}
  virtual void didMoveToParentViewController(const std::shared_ptr<UIViewController>& /*parent*/) {}

  // The nearest navigation controller among the ancestors.
  std::shared_ptr<UINavigationController> navigationController() const;
  // Made on first use.
  const std::shared_ptr<UINavigationItem>& navigationItem();

  // From UIApplication::simulateMemoryWarning; nothing by default.
  void didReceiveMemoryWarning() override {}

  // The view's superview, as on the platform.
  std::shared_ptr<UIResponder> nextResponder() const override;

  void ownedViewDidMoveToWindow(const std::shared_ptr<UIWindow>& window) override;
  std::shared_ptr<UIViewOwner> parentOwner() const override { return parentViewController(); }
  std::vector<std::shared_ptr<UIViewOwner>> childOwners() const override;

 protected:
  // Whether the children's views entering and leaving windows drive their
  // appearance; a container that sends their callbacks itself says NO.
  virtual bool childrenAppearAsTheirViewsMove() const { return true; }
  // This controller when it is a navigation controller, else its parent's answer.
  virtual std::shared_ptr<UINavigationController> enclosingNavigationController() const;

 private:
  friend class UINavigationController;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  // The children whose views are now in this controller's view's tree.
  std::vector<std::shared_ptr<UIViewController>> childrenInViewTree() const;
  void viewEnteredWindow();
  void viewLeftWindow();

  std::shared_ptr<UIView> view_;
  std::optional<std::string> nibName_;
  UIRectEdge edgesForExtendedLayout_ = UIRectEdgeAll;
  bool automaticallyAdjustsScrollViewInsets_ = true;
  bool extendedLayoutIncludesOpaqueBars_ = false;
  bool modalPresentationCapturesStatusBarAppearance_ = false;
  bool hidesBottomBarWhenPushed_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  bool lastAppearanceAnimated_ = false;
  std::vector<std::shared_ptr<UIViewController>> children_;
  std::weak_ptr<UIViewController> parent_;
  std::shared_ptr<UINavigationItem> navigationItem_;
  // The scroll view a navigation controller has given the automatic top inset.
  std::weak_ptr<UIView> topInsetAdjustedView_;
};
