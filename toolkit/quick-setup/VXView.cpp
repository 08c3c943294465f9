/*
 * View helpers: a hex background, a tap handler, frame edits, a snapshot, two animations and a
 * copy. The tap path has two halves: addTapEventWithBlock attaches a recogniser whose action calls
 * tapped and stores the block on the view under kTapBlockKey's address, and tapped reads the block
 * back once a tap ends. Every frame setter goes through changeFrame.
 */
#include "toolkit/quick-setup/VXView.h"

#include <any>
#include <cassert>
#include <typeinfo>

#include "platform/foundation/NSClass.h"
#include "platform/uikit/drawing/CGContext.h"
#include "platform/uikit/drawing/UIGraphics.h"
#include "platform/uikit/layers/CATransition.h"
#include "platform/uikit/views/UITapGestureRecognizer.h"
#include "toolkit/quick-setup/VXColor.h"

namespace VXView {

namespace {

// The process-wide key the tap block is kept under.
const char kTapBlockKey = 0;

// One read and one write of the frame per call; for example, frame (0,0,100,50) after
// quicklySetWidth 80 is (0,0,80,50).
template <class Change>
void changeFrame(const std::shared_ptr<UIView>& view, Change change) {
  CGRect frame = view->frame();
  change(frame);
  view->setFrame(frame);
}

}  // namespace

void setBackgroundColorHex(const std::shared_ptr<UIView>& view, const std::optional<std::string>& hex) {
  view->setBackgroundColor(VXColor::colorWithHex(hex));
}

std::string backgroundColorHex(const std::shared_ptr<UIView>& /*view*/) { return ""; }

void addTapEventWithBlock(const std::shared_ptr<UIView>& view, TapBlock block) {
  auto recognizer = make<UITapGestureRecognizer>(
      &UITapGestureRecognizer::initWithTarget, view,
      UIGestureRecognizer::Action("tapped:", [](const auto& target, const auto& sender) {
        // Both casts give nullptr for other types, and tapped returns early on nullptr.
        tapped(std::dynamic_pointer_cast<UIView>(target), std::dynamic_pointer_cast<UIGestureRecognizer>(sender));
      }));
  recognizer->setNumberOfTapsRequired(1);
  view->addGestureRecognizer(recognizer);
  // The key's address, not its value, names the slot, so every view uses the same key.
  view->setAssociatedObject(&kTapBlockKey, std::move(block));
}

void tapped(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  // Began, Changed or Cancelled states return early, so the block runs only on Ended.
  if (!view || !recognizer || recognizer->state() != UIGestureRecognizerState::Ended) return;
  std::any stored = view->associatedObject(&kTapBlockKey);
  // any_cast on a pointer gives null when nothing is stored or the stored type is not TapBlock; an
  // empty function is also skipped.
  if (const auto* block = std::any_cast<TapBlock>(&stored); block && *block) (*block)(view);
}

void quicklySetOriginX(const std::shared_ptr<UIView>& view, CGFloat x, CGFloat width) {
  changeFrame(view, [&](CGRect& frame) {
    frame.origin.x = x;
    frame.size.width = width;
  });
}

void quicklySetOriginY(const std::shared_ptr<UIView>& view, CGFloat y, CGFloat height) {
  changeFrame(view, [&](CGRect& frame) {
    frame.origin.y = y;
    frame.size.height = height;
  });
}

void quicklySetOriginX(const std::shared_ptr<UIView>& view, CGFloat x) {
  changeFrame(view, [&](CGRect& frame) { frame.origin.x = x; });
}

void quicklySetOriginY(const std::shared_ptr<UIView>& view, CGFloat y) {
  changeFrame(view, [&](CGRect& frame) { frame.origin.y = y; });
}

void quicklySetWidth(const std::shared_ptr<UIView>& view, CGFloat width) {
  changeFrame(view, [&](CGRect& frame) { frame.size.width = width; });
}

void quicklySetHeight(const std::shared_ptr<UIView>& view, CGFloat height) {
  changeFrame(view, [&](CGRect& frame) { frame.size.height = height; });
}

std::shared_ptr<UIImage> screenShot(const std::shared_ptr<UIView>& view) {
  // Begin and End must pair; the image is read from the current context before End removes it.
  UIGraphicsBeginImageContext(view->bounds().size);
  view->layer()->renderInContext(UIGraphicsGetCurrentContext());
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return image;
}

void playAnimatedWithTransition(const std::shared_ptr<UIView>& view, UIViewAnimationTransition transition) {
  // Duration, delegate and transition apply only when they are set between begin and commit.
  UIView::beginAnimations(std::nullopt, nullptr);
  UIView::setAnimationDuration(0.3);
  UIView::setAnimationDelegate(view);
  UIView::setAnimationTransition(transition, view, false);
  UIView::commitAnimations();
}

void playAnimationWithAnimationType(const std::shared_ptr<UIView>& view, const std::optional<std::string>& type,
                                    const std::optional<std::string>& subtype, double duration) {
  // Captured at call time, so the completion can restore it whether or not the animation finished.
  CGAffineTransform before = view->transform();
  UIView::animateWithDuration(
      duration,
      [view, type, subtype, duration] {
        auto transition = CATransition::animation();
        transition->setDuration(duration);
        transition->setTimingFunction(kCAMediaTimingFunctionDefault);
        // Without a type the transition keeps its own default type; the subtype is passed even
        // when it is absent.
        if (type) transition->setType(*type);
        transition->setSubtype(subtype);
        view->layer()->addAnimation(transition, "animation");
      },
      [view, before](bool /*finished*/) { view->setTransform(before); });
}

std::shared_ptr<UIView> copy(const std::shared_ptr<UIView>& view) {
  // The class the view was made as, as UIView::copy finds it; but plain init
  // and only these five values, where UIView::copy carries geometry and
  // appearance whole.
  auto made = view->dynamicClass()->alloc<UIView>();
  // The class lookup must allocate the receiver's exact dynamic type; with NDEBUG the assert
  // vanishes and only the null check below remains.
  assert(made && typeid(*made) == typeid(*view) && "copy of a view class without NS_DECLARE_CLASS");
  if (!made) return nullptr;
  made->init();
  made->setBackgroundColor(view->backgroundColor());
  made->setFrame(view->frame());
  made->setUserInteractionEnabled(view->isUserInteractionEnabled());
  made->setContentMode(view->contentMode());
  made->setAlpha(view->alpha());
  return made;
}

}  // namespace VXView
