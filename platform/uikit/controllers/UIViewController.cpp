/*
 * Implements the controller's lazily made view, its appearance state machine, and containment of
 * child controllers. Window moves of the owned view arrive through ownedViewDidMoveToWindow and
 * are turned into appearance transitions. A parentless root gets viewDidAppear later, from a queue
 * drained in the turn's appearance phase. Each transition is forwarded to the children whose views
 * lie in this controller's view tree. Children are held strongly in children_, and each child
 * holds its parent weakly.
 */
#include "platform/uikit/controllers/UIViewController.h"

#include <algorithm>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/ProcessState.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "platform/uikit/views/UITurnPass.h"
#include "platform/uikit/views/UIWindow.h"

NS_DEFINE_CLASS(UIViewController, UIResponder);

namespace {

// Controllers whose views entered a window as its root view: their
// viewDidAppear comes in the appearance phase at the end of the turn, after
// the window's tree has been laid out.
std::vector<std::weak_ptr<UIViewController>>& rootsAwaitingDidAppear() {
  // Weak entries, so a controller released before the phase runs is skipped rather than kept
  // alive.
  static std::vector<std::weak_ptr<UIViewController>> roots;
  // The reset hook and the phase observer are registered once, on the first call, because these
  // are function-local statics.
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Interface, [] { roots.clear(); });
  [[maybe_unused]] static const auto kObserver = UITurnPass::addObserver(UITurnPass::Phase::Appearance, [] {
    // Moving the list out means that any controller queued during these callbacks waits for the
    // next appearance phase. The clear puts the moved-from vector into a known empty state.
    auto due = std::move(roots);
    roots.clear();
    for (const auto& weak : due) {
      if (auto controller = weak.lock()) controller->endAppearanceTransition();
    }
  });
  return roots;
}

}  // namespace

void UIViewController::init() { initWithNibName(std::nullopt, std::nullopt); }

void UIViewController::initWithNibName(const std::optional<std::string>& nibName,
                                       const std::optional<std::string>& /*bundle*/) {
  UIViewOwner::init();
  nibName_ = nibName;
}

const std::shared_ptr<UIView>& UIViewController::view() {
  // Both steps run only while no view exists, so viewDidLoad follows the loadView that made the
  // view.
  if (!view_) {
    loadView();
    viewDidLoad();
  }
  return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
  // Setting the same view again returns early, so its owner link is not cleared and set again.
  if (view_ == view) return;
  // The old view is unlinked before the new one is linked, so at most one view names this
  // controller as its owner.
  if (view_) view_->setOwningController({});
  view_ = view;
  if (view_) view_->setOwningController(self<UIViewController>());
}

void UIViewController::loadView() {
  auto made = make<UIView>(&UIView::initWithFrame, UIScreen::mainScreen().applicationFrame());
  setView(made);
}

// Appearance

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
  bool wasShowing = appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
  // Example: in Disappearing, a call with appearing=true goes on to Appearing. In Appearing, the
  // same call does nothing, so will-callbacks never repeat.
  if (appearing == wasShowing) return;
  appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
  // Kept so that the later endAppearanceTransition passes the same flag to the did-callback.
  lastAppearanceAnimated_ = animated;
  if (appearing) {
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  for (const auto& child : childrenInViewTree()) child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(lastAppearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(lastAppearanceAnimated_);
  } else {
    // Nothing is in flight (Appeared or Disappeared), so the children get nothing either.
    return;
  }
  for (const auto& child : childrenInViewTree()) child->endAppearanceTransition();
}

std::vector<std::shared_ptr<UIViewController>> UIViewController::childrenInViewTree() const {
  std::vector<std::shared_ptr<UIViewController>> inTree;
  if (!view_) return inTree;
  for (const auto& child : children_) {
    // A child whose view is unloaded or lies outside this view's tree is left out, so it keeps its
    // own appearance state.
    if (child->view_ && child->view_->isDescendantOfView(view_)) inTree.push_back(child);
  }
  return inTree;
}

void UIViewController::ownedViewDidMoveToWindow(const std::shared_ptr<UIWindow>& window) {
  if (window) {
    viewEnteredWindow();
  } else {
    viewLeftWindow();
  }
}

void UIViewController::viewEnteredWindow() {
  auto parent = parentViewController();
  if (!parent) {
    // Only a view that sits directly in a window counts as a root. A deeper parentless view gets
    // no callbacks.
    if (!std::dynamic_pointer_cast<UIWindow>(view_->superview())) return;  // not the window's own view
    beginAppearanceTransition(true, false);
    // viewWillAppear has already run above. viewDidAppear waits until the appearance phase, after
    // layout.
    rootsAwaitingDidAppear().push_back(self<UIViewController>());
    return;
  }
  if (!parent->childrenAppearAsTheirViewsMove()) return;
  if (parent->isAppearing()) {
    beginAppearanceTransition(true, false);  // viewDidAppear comes with the parent's
  } else if (parent->hasAppeared()) {
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
  }
}

void UIViewController::viewLeftWindow() {
  auto parent = parentViewController();
  if (parent && !parent->childrenAppearAsTheirViewsMove()) return;
  // A controller that was not showing gets no disappear callbacks.
  if (appearance_ != Appearance::Appearing && appearance_ != Appearance::Appeared) return;
  beginAppearanceTransition(false, false);
  endAppearanceTransition();
}

// Containment

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
  // Null, self, and the current parent are ignored, so adding the same child twice does nothing.
  if (!child || child.get() == this || child->parentViewController().get() == this) return;
  // The child is taken from its old parent first; that step sends it
  // didMoveToParentViewController(nullptr).
  if (child->parentViewController()) child->removeFromParentViewController();
  child->willMoveToParentViewController(self<UIViewController>());
  children_.push_back(child);
  child->parent_ = self<UIViewController>();
}

void UIViewController::removeFromParentViewController() {
  auto parent = parentViewController();
  if (!parent) return;
  // Holding a strong reference keeps this object alive while erase drops the parent's reference.
  auto keep = self<UIViewController>();  // the parent's list may hold the last reference
  std::erase(parent->children_, keep);
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
  auto parent = parentViewController();
  // The base enclosingNavigationController calls back into navigationController, so the search
  // climbs one parent per step. It ends at a controller with no parent (nullptr) or at an
  // override.
  return parent ? parent->enclosingNavigationController() : nullptr;
}

std::shared_ptr<UINavigationController> UIViewController::enclosingNavigationController() const {
  return navigationController();
}

const std::shared_ptr<UINavigationItem>& UIViewController::navigationItem() {
  if (!navigationItem_) {
    navigationItem_ = make<UINavigationItem>(&UINavigationItem::init);
  }
  return navigationItem_;
}

std::vector<std::shared_ptr<UIViewOwner>> UIViewController::childOwners() const {
  // Converts each child pointer to its UIViewOwner base, keeping list order.
  return {children_.begin(), children_.end()};
}

std::shared_ptr<UIResponder> UIViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }
