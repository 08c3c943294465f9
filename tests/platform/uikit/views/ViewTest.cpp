/*
 * Tests UIView's geometry, autoresizing, frame observation, layer-held appearance, subview
 * ordering and move callbacks, coordinate conversion, hit testing, the run-loop layout pass, the
 * class registry and copying. Views come from makeView, which runs initWithFrame; a view that
 * skipped its initialiser may not join a tree. RecordingView logs hierarchy callbacks into a
 * vector the test owns and counts layoutSubviews calls. tagged and tagsOf let ordering checks
 * compare lists of tags.
 */
#include "platform/uikit/views/UIView.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSKeyValueObserving.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/text/NSMutableAttributedString.h"
#include "platform/uikit/text/UIFont.h"
#include "platform/uikit/views/UIWindow.h"
#include "tests/support/PlatformTest.h"

namespace {

template <class T = UIView>
std::shared_ptr<T> makeView(const CGRect& frame) {
  // Runs the initialiser. alloc alone leaves a view that cannot enter a tree, as a later test
  // shows.
  return make<T>(&T::initWithFrame, frame);
}

std::shared_ptr<UIWindow> makeWindow(const CGRect& frame = CGRectMake(0, 0, 320, 568)) {
  return makeView<UIWindow>(frame);
}

// Writes down the calls the hierarchy and the layout pass make.
class RecordingView : public UIView {
 public:
  // Not owned, and null turns logging off; the vector must outlive every callback.
  std::vector<std::string>* log = nullptr;
  std::string name;
  int layouts = 0;

  void willMoveToSuperview(const std::shared_ptr<UIView>& superview) override {
    // A null superview is logged with (nil), so removals read differently from moves.
    note(superview ? "willMoveToSuperview" : "willMoveToSuperview(nil)");
  }
  void didMoveToSuperview() override { note("didMoveToSuperview"); }
  void willMoveToWindow(const std::shared_ptr<UIWindow>& window) override {
    note(window ? "willMoveToWindow" : "willMoveToWindow(nil)");
  }
  void didMoveToWindow() override { note("didMoveToWindow"); }
  void layoutSubviews() override { ++layouts; }

 private:
  void note(const std::string& call) {
    if (log) log->push_back(name + " " + call);
  }
};

std::vector<long> tagsOf(const std::vector<std::shared_ptr<UIView>>& views) {
  std::vector<long> tags;
  tags.reserve(views.size());
  for (const auto& view : views) tags.push_back(view->tag());
  return tags;
}

std::shared_ptr<UIView> tagged(long tag, const CGRect& frame = CGRectZero) {
  auto view = makeView(frame);
  view->setTag(tag);
  return view;
}

class ViewTest : public PlatformTest {};

// Geometry

TEST_F(ViewTest, FrameFollowsCenterBoundsSizeAndTransform) {
  // Bounds start at the origin with the frame's size. The centre is the frame's middle, (10 + 50,
  // 20 + 25).
  auto view = makeView(CGRectMake(10, 20, 100, 50));
  EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 100, 50));
  EXPECT_EQ(view->center(), CGPointMake(60, 45));

  view->setBounds(CGRectMake(5, 7, 100, 50));
  EXPECT_EQ(view->frame(), CGRectMake(10, 20, 100, 50)) << "a bounds origin does not move the frame";
  view->setBounds(CGRectMake(5, 7, 60, 30));
  // The centre (60, 45) is kept, so the origin becomes (60 - 30, 45 - 15).
  EXPECT_EQ(view->frame(), CGRectMake(30, 30, 60, 30)) << "a bounds size change keeps the centre";
  view->setCenter(CGPointMake(100, 100));
  EXPECT_EQ(view->frame(), CGRectMake(70, 85, 60, 30));

  view->setTransform(CGAffineTransformMakeScale(2, 2));
  // Scale applies about the centre: 120 by 60 around (100, 100) starts at (40, 70), and the bounds
  // do not change.
  EXPECT_EQ(view->frame(), CGRectMake(40, 70, 120, 60));
  EXPECT_EQ(view->bounds(), CGRectMake(5, 7, 60, 30));
  view->setTransform(CGAffineTransformIdentity);
  EXPECT_EQ(view->frame(), CGRectMake(70, 85, 60, 30));
}

TEST_F(ViewTest, SetFrameUnderATransformPicksBoundsThatReadBack) {
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  view->setTransform(CGAffineTransformConcat(CGAffineTransformMakeScale(2, 4), CGAffineTransformMakeTranslation(5, 0)));
  view->setFrame(CGRectMake(0, 0, 100, 80));
  // Bounds size is the frame size over the scales, 100 / 2 and 80 / 4. The centre is chosen so the
  // frame, translation included, reads back exactly.
  EXPECT_EQ(view->bounds().size, CGSizeMake(50, 20));
  EXPECT_EQ(view->frame(), CGRectMake(0, 0, 100, 80));
}

struct AutoresizingCase {
  const char* name;
  UIViewAutoresizing mask;
  CGRect before;  // in a 100 x 100 superview that becomes 200 x 150
  CGRect after;
};

class Autoresizing : public ViewTest, public ::testing::WithParamInterface<AutoresizingCase> {};

TEST_P(Autoresizing, SharesTheSizeChangeAmongFlexibleParts) {
  auto superview = makeView(CGRectMake(0, 0, 100, 100));
  auto subview = makeView(GetParam().before);
  subview->setAutoresizingMask(GetParam().mask);
  // Added before the superview grows by 100 in width and 50 in height, which the mask shares out.
  superview->addSubview(subview);
  superview->setFrame(CGRectMake(0, 0, 200, 150));
  EXPECT_EQ(subview->frame(), GetParam().after) << NSStringFromCGRect(subview->frame());
}

// Each change is shared among the flexible parts in proportion to their lengths. BothMargins:
// margins 10 and 70 share 100, so the left gains 12.5. TopMarginAndHeight: top 10 and height 40
// share 50, gaining 10 and 40. When all flexible parts are zero the change splits evenly, 50 each.
// A flexible right margin alone absorbs everything.
INSTANTIATE_TEST_SUITE_P(
    Masks, Autoresizing,
    ::testing::Values(
        AutoresizingCase{"None", UIViewAutoresizingNone, CGRectMake(10, 10, 20, 40), CGRectMake(10, 10, 20, 40)},
        AutoresizingCase{"Width", UIViewAutoresizingFlexibleWidth, CGRectMake(10, 10, 20, 40),
                         CGRectMake(10, 10, 120, 40)},
        AutoresizingCase{"LeftMargin", UIViewAutoresizingFlexibleLeftMargin, CGRectMake(10, 10, 20, 40),
                         CGRectMake(110, 10, 20, 40)},
        AutoresizingCase{"RightMargin", UIViewAutoresizingFlexibleRightMargin, CGRectMake(10, 10, 20, 40),
                         CGRectMake(10, 10, 20, 40)},
        AutoresizingCase{"BothMargins", UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
                         CGRectMake(10, 0, 20, 40), CGRectMake(22.5, 0, 20, 40)},
        AutoresizingCase{"WidthAndBottomMargin", 34, CGRectMake(0, 60, 100, 40), CGRectMake(0, 60, 200, 40)},
        AutoresizingCase{"WidthAndTopMargin", 10, CGRectMake(0, 60, 100, 40), CGRectMake(0, 110, 200, 40)},
        AutoresizingCase{"TopMarginAndHeight", UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleHeight,
                         CGRectMake(0, 10, 10, 40), CGRectMake(0, 20, 10, 80)},
        AutoresizingCase{"AllFlexiblePartsEmpty",
                         UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth,
                         CGRectMake(0, 0, 0, 10), CGRectMake(50, 0, 50, 10)}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ViewTest, AutoresizingCascadesAndStopsWhereSwitchedOff) {
  auto root = makeView(CGRectMake(0, 0, 100, 100));
  auto middle = makeView(CGRectMake(0, 0, 100, 100));
  auto leaf = makeView(CGRectMake(0, 0, 100, 10));
  middle->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  leaf->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  root->addSubview(middle);
  middle->addSubview(leaf);
  // Width 300 reaches middle and, because middle resizes its subviews, leaf too.
  root->setBounds(CGRectMake(0, 0, 300, 100));
  EXPECT_EQ(leaf->frame().size.width, 300);

  // Middle itself still follows root, but its subviews stop following middle.
  middle->setAutoresizesSubviews(false);
  root->setBounds(CGRectMake(0, 0, 100, 100));
  EXPECT_EQ(middle->frame().size.width, 100);
  EXPECT_EQ(leaf->frame().size.width, 300);
}

TEST_F(ViewTest, SizeToFitKeepsTheFrame) {
  auto view = makeView(CGRectMake(3, 4, 50, 60));
  view->sizeToFit();
  EXPECT_EQ(view->frame(), CGRectMake(3, 4, 50, 60));
}

// Observation of "frame"

struct FrameSetterCase {
  const char* name;
  void (*change)(UIView&);
  // How many frame notifications the change should send.
  int notifications;
};

class FrameObservation : public ViewTest, public ::testing::WithParamInterface<FrameSetterCase> {};

TEST_P(FrameObservation, FiresFromSetFrameOnly) {
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  int seen = 0;
  auto token = observe(view, "frame", [&] { ++seen; });
  GetParam().change(*view);
  EXPECT_EQ(seen, GetParam().notifications);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, FrameObservation,
    ::testing::Values(FrameSetterCase{"SetFrame", [](UIView& v) { v.setFrame(CGRectMake(1, 1, 5, 5)); }, 1},
                      FrameSetterCase{"SetFrameToTheSameValue", [](UIView& v) { v.setFrame(v.frame()); }, 1},
                      FrameSetterCase{"SetBounds", [](UIView& v) { v.setBounds(CGRectMake(0, 0, 5, 5)); }, 0},
                      FrameSetterCase{"SetCenter", [](UIView& v) { v.setCenter(CGPointMake(9, 9)); }, 0},
                      FrameSetterCase{"SetTransform",
                                      [](UIView& v) { v.setTransform(CGAffineTransformMakeScale(2, 2)); }, 0},
                      FrameSetterCase{"SetAlpha", [](UIView& v) { v.setAlpha(0.5); }, 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Appearance

TEST_F(ViewTest, AppearanceLivesInTheLayer) {
  auto view = makeView(CGRectMake(0, 0, 10, 10));
  EXPECT_EQ(view->alpha(), 1);
  EXPECT_TRUE(view->isUserInteractionEnabled());
  EXPECT_EQ(view->backgroundColor(), nullptr);
  EXPECT_EQ(view->contentMode(), UIViewContentMode::ScaleToFill);
  view->setAlpha(0.25);
  view->setClipsToBounds(true);
  view->setHidden(true);
  view->setBackgroundColor(UIColor::redColor());
  // Values set on the view read from the layer, and a change on the layer reads back on the view,
  // so they share one state.
  EXPECT_EQ(view->layer()->opacity(), 0.25);
  EXPECT_TRUE(view->layer()->masksToBounds());
  EXPECT_TRUE(view->layer()->isHidden());
  EXPECT_TRUE(UIColorEqual(view->layer()->backgroundColor(), UIColor::redColor()));
  view->layer()->setMasksToBounds(false);
  EXPECT_FALSE(view->clipsToBounds());
}

// Hierarchy

TEST_F(ViewTest, ReAddingBringsToFrontWithoutMoveCalls) {
  std::vector<std::string> log;
  auto superview = makeView(CGRectZero);
  auto first = makeView<RecordingView>(CGRectZero);
  first->log = &log;
  first->name = "first";
  first->setTag(1);
  superview->addSubview(first);
  superview->addSubview(tagged(2));
  // Drops the calls from the first add, so only the re-add is checked.
  log.clear();
  // Already a subview, so it moves to the end of the list, the front, with no move callbacks.
  superview->addSubview(first);
  EXPECT_EQ(tagsOf(superview->subviews()), (std::vector<long>{2, 1}));
  EXPECT_TRUE(log.empty());
}

TEST_F(ViewTest, AddingTakesTheViewFromItsOldSuperview) {
  auto window = makeWindow();
  auto oldSuperview = makeView(CGRectZero);
  auto newSuperview = makeView(CGRectZero);
  window->addSubview(oldSuperview);
  oldSuperview->addSubview(tagged(7));

  // The only owner is the old superview's list, which the move empties.
  newSuperview->addSubview(oldSuperview->subviews()[0]);
  ASSERT_EQ(newSuperview->subviews().size(), 1u);
  EXPECT_TRUE(oldSuperview->subviews().empty());
  auto moved = newSuperview->subviews()[0];
  EXPECT_EQ(moved->superview(), newSuperview);
  // newSuperview is in no window yet. A view's window follows its ancestors and is set as soon as
  // newSuperview joins one.
  EXPECT_EQ(moved->window(), nullptr);
  window->addSubview(newSuperview);
  EXPECT_EQ(moved->window(), window);
  // `moved` keeps the view alive after removal.
  moved->removeFromSuperview();
  EXPECT_EQ(moved->superview(), nullptr);
  EXPECT_EQ(moved->window(), nullptr);
}

TEST_F(ViewTest, MoveCallsComeInThePlatformsOrderAndWindowCallsOnlyWhenTheWindowChanges) {
  std::vector<std::string> log;
  auto window = makeWindow();
  auto holder = makeView(CGRectZero);
  window->addSubview(holder);
  auto parent = makeView<RecordingView>(CGRectZero);
  auto child = makeView<RecordingView>(CGRectZero);
  parent->log = child->log = &log;
  parent->name = "parent";
  child->name = "child";
  parent->addSubview(child);
  log.clear();

  window->addSubview(parent);
  // Will-superview comes first. Then will-window runs for the subtree, parent first, then
  // did-window in the same order, then did-superview.
  EXPECT_EQ(log,
            (std::vector<std::string>{"parent willMoveToSuperview", "parent willMoveToWindow", "child willMoveToWindow",
                                      "parent didMoveToWindow", "child didMoveToWindow", "parent didMoveToSuperview"}));
  log.clear();
  holder->addSubview(parent);
  // The window is the same before and after, so only the superview callbacks run.
  EXPECT_EQ(log, (std::vector<std::string>{"parent willMoveToSuperview", "parent didMoveToSuperview"}));
  log.clear();
  parent->removeFromSuperview();
  // The did calls take no argument, so they read the same on removal.
  EXPECT_EQ(log, (std::vector<std::string>{"parent willMoveToSuperview(nil)", "parent willMoveToWindow(nil)",
                                           "child willMoveToWindow(nil)", "parent didMoveToWindow",
                                           "child didMoveToWindow", "parent didMoveToSuperview"}));
}

TEST_F(ViewTest, InsertingAndReorderingPlaceSubviewsWhereAsked) {
  auto superview = makeView(CGRectZero);
  auto one = tagged(1), two = tagged(2), three = tagged(3), four = tagged(4);
  superview->addSubview(one);
  superview->addSubview(two);
  // Index 0 puts the view at the back.
  superview->insertSubview(three, 0);
  EXPECT_EQ(tagsOf(superview->subviews()), (std::vector<long>{3, 1, 2}));
  // An existing subview is taken out first, so three lands just above two, at the end.
  superview->insertSubviewAboveSubview(three, two);
  EXPECT_EQ(tagsOf(superview->subviews()), (std::vector<long>{1, 2, 3}));
  superview->insertSubviewBelowSubview(four, one);
  EXPECT_EQ(tagsOf(superview->subviews()), (std::vector<long>{4, 1, 2, 3}));
  superview->insertSubviewBelowSubview(three, one);
  EXPECT_EQ(tagsOf(superview->subviews()), (std::vector<long>{4, 3, 1, 2}));
  superview->bringSubviewToFront(four);
  superview->sendSubviewToBack(two);
  EXPECT_EQ(tagsOf(superview->subviews()), (std::vector<long>{2, 3, 1, 4}));
  // An index past the end puts it at the front after taking it from its old place.
  superview->insertSubview(one, 99);
  EXPECT_EQ(tagsOf(superview->subviews()), (std::vector<long>{2, 3, 4, 1}));
}

TEST_F(ViewTest, AddingItselfOrAnAncestorRaisesAndNothingIsIgnored) {
  auto parent = makeView(CGRectZero);
  auto child = makeView(CGRectZero);
  parent->addSubview(child);
  EXPECT_THROW(child->addSubview(child), NSException);
  EXPECT_THROW(child->addSubview(parent), NSException);
  // Null is ignored rather than added.
  child->addSubview(nullptr);
  EXPECT_TRUE(child->subviews().empty());
  // The refused add of parent left it where it was.
  EXPECT_EQ(parent->superview(), nullptr);
}

TEST_F(ViewTest, ViewWithTagLooksAtItselfThenDepthFirstInSubviewOrder) {
  auto root = tagged(0);
  auto branch = tagged(0);
  auto deep = tagged(5);
  auto shallowLater = tagged(5);
  root->addSubview(branch);
  branch->addSubview(deep);
  root->addSubview(shallowLater);
  // Depth first: deep, inside the earlier branch, wins over shallowLater even though shallowLater
  // is nearer the top.
  EXPECT_EQ(root->viewWithTag(5), deep);
  // The receiver is checked first, so tag 0 returns root though branch also has tag 0.
  EXPECT_EQ(root->viewWithTag(0), root);
  EXPECT_EQ(branch->viewWithTag(5), deep);
  EXPECT_EQ(root->viewWithTag(9), nullptr);
}

// Coordinates

TEST_F(ViewTest, ConvertRectGoesThroughScrolledBoundsAndScaleTransforms) {
  auto window = makeWindow();
  auto scrolled = makeView(CGRectMake(0, 100, 320, 200));
  scrolled->setBounds(CGRectMake(0, 50, 320, 200));
  auto row = makeView(CGRectMake(10, 60, 40, 20));
  window->addSubview(scrolled);
  scrolled->addSubview(row);
  // Row's y 60 is measured in scrolled's bounds, whose origin is at 50. So row sits 10 below
  // scrolled's top at 100, giving y 110.
  EXPECT_EQ(row->convertRectToView(row->bounds(), window), CGRectMake(10, 110, 40, 20));
  EXPECT_EQ(row->convertRectToView(CGRectZero, scrolled), CGRectMake(10, 60, 0, 0));
  // nullptr converts to the window's coordinates, equal here to the last line because the window
  // is at the origin.
  EXPECT_EQ(row->convertRectToView(row->bounds(), nullptr), CGRectMake(10, 110, 40, 20));

  auto scaled = makeView(CGRectMake(0, 0, 100, 100));
  scaled->setTransform(CGAffineTransformMakeScale(2, 2));
  auto inner = makeView(CGRectMake(10, 10, 20, 20));
  window->addSubview(scaled);
  scaled->addSubview(inner);
  // scaled doubles about its centre (50, 50), so inner's origin maps to 50 + 2 * (10 - 50) = -30
  // and its size to 40.
  EXPECT_EQ(inner->convertRectToView(inner->bounds(), window), CGRectMake(-30, -30, 40, 40));
  // Row's origin is at (10, 110) in the window, giving -30 - 10 and -30 - 110.
  EXPECT_EQ(inner->convertRectToView(inner->bounds(), row), CGRectMake(-40, -140, 40, 40));
  EXPECT_EQ(row->convertRectFromView(CGRectMake(-30, -30, 40, 40), nullptr), CGRectMake(-40, -140, 40, 40));
  EXPECT_EQ(inner->convertPointFromView(CGPointMake(-30, -30), window), CGPointMake(0, 0));
}

TEST_F(ViewTest, ViewsOfDifferentWindowsMeetThroughTheWindowFrames) {
  auto left = makeWindow(CGRectMake(0, 0, 100, 100));
  auto right = makeWindow(CGRectMake(100, 20, 100, 100));
  auto view = makeView(CGRectMake(5, 5, 10, 10));
  right->addSubview(view);
  // right's frame puts the view's origin at (100 + 5, 20 + 5) on screen. left sits at the screen
  // origin, so that point is the same in left.
  EXPECT_EQ(view->convertPointToView(CGPointZero, left), CGPointMake(105, 25));
  EXPECT_EQ(left->convertPointFromView(CGPointZero, view), CGPointMake(105, 25));
}

// Hit testing

struct HitCase {
  const char* name;
  void (*prepare)(UIView& target);
  CGPoint point;  // in the window: the container is (0, 0, 200, 200), the target (50, 50, 50, 50) in it
  bool hitsTarget;
  bool hitsContainer;
};

class HitTesting : public ViewTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTesting, FindsTheDeepestViewThatTakesTouches) {
  auto window = makeWindow();
  // Windows start hidden, and a hidden window hits nothing.
  window->makeKeyAndVisible();
  auto container = makeView(CGRectMake(0, 0, 200, 200));
  auto target = makeView(CGRectMake(50, 50, 50, 50));
  window->addSubview(container);
  container->addSubview(target);
  GetParam().prepare(*target);
  auto hit = window->hitTest(GetParam().point, nullptr);
  // The expected hit falls back from target to container to the window itself.
  auto expected = GetParam().hitsTarget ? target : GetParam().hitsContainer ? container : window;
  EXPECT_EQ(hit, expected);
}

// Alpha 0.01 still takes touches and 0.009 does not. Frames are half open: the target covers x
// from 50 up to, but not including, 100. Scaled 2x about its centre (75, 75), it covers 25 to 125,
// so (30, 30) hits. A subview outside its superview's bounds is not reached, even at a point
// inside its own frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTesting,
    ::testing::Values(
        HitCase{"Plain", [](UIView&) {}, {60, 60}, true, true},
        HitCase{"Hidden", [](UIView& v) { v.setHidden(true); }, {60, 60}, false, true},
        HitCase{"InteractionOff", [](UIView& v) { v.setUserInteractionEnabled(false); }, {60, 60}, false, true},
        HitCase{"AlphaBelowOneHundredth", [](UIView& v) { v.setAlpha(0.009); }, {60, 60}, false, true},
        HitCase{"AlphaOneHundredth", [](UIView& v) { v.setAlpha(0.01); }, {60, 60}, true, true},
        HitCase{"FarEdgeIsOutside", [](UIView&) {}, {100, 60}, false, true},
        HitCase{"NearEdgeIsInside", [](UIView&) {}, {50, 50}, true, true},
        HitCase{
            "ScaledTarget", [](UIView& v) { v.setTransform(CGAffineTransformMakeScale(2, 2)); }, {30, 30}, true, true},
        HitCase{"SubviewOutsideItsSuperview",
                [](UIView& v) { v.setFrame(CGRectMake(250, 0, 40, 40)); },
                {260, 10},
                false,
                false}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ViewTest, HitTestingTriesSubviewsFrontToBackAndNothingInAHiddenWindow) {
  auto window = makeWindow();
  auto back = tagged(1, CGRectMake(0, 0, 100, 100));
  auto front = tagged(2, CGRectMake(50, 50, 100, 100));
  window->addSubview(back);
  window->addSubview(front);
  EXPECT_EQ(window->hitTest(CGPointMake(60, 60), nullptr), nullptr) << "windows start hidden";
  window->setHidden(false);
  // front was added later and is tried first where the two overlap.
  EXPECT_EQ(window->hitTest(CGPointMake(60, 60), nullptr), front);
  EXPECT_EQ(window->hitTest(CGPointMake(10, 10), nullptr), back);
}

// Layout

TEST_F(ViewTest, TheLayoutPassLaysOutOnlyViewsInAWindowAndOnlyWhenNeeded) {
  auto window = makeWindow();
  auto inWindow = makeView<RecordingView>(CGRectMake(0, 0, 10, 10));
  auto loose = makeView<RecordingView>(CGRectMake(0, 0, 10, 10));
  window->addSubview(inWindow);
  // The first turn lays out each view in a window once; loose has no window.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(inWindow->layouts, 1);
  EXPECT_EQ(loose->layouts, 0);

  RunLoop::main().runUntilIdle();
  EXPECT_EQ(inWindow->layouts, 1) << "nothing changed";
  inWindow->setNeedsLayout();
  // Two requests in one turn give one layout.
  inWindow->setNeedsLayout();
  EXPECT_EQ(inWindow->layouts, 1) << "layout waits for the end of the turn";
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(inWindow->layouts, 2);
  inWindow->setFrame(CGRectMake(0, 0, 20, 10));
  // A size change needs layout, and advancing the clock also finishes a turn.
  RunLoop::main().advance(0.1);
  EXPECT_EQ(inWindow->layouts, 3);
  inWindow->setCenter(CGPointMake(50, 50));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(inWindow->layouts, 3) << "moving is not resizing";
}

TEST_F(ViewTest, LayoutIfNeededLaysOutAnyViewAndItsSubtree) {
  auto loose = makeView<RecordingView>(CGRectMake(0, 0, 10, 10));
  auto child = makeView<RecordingView>(CGRectMake(0, 0, 10, 10));
  loose->addSubview(child);
  // Works without a window or a turn, laying out the child too; the second call finds nothing to
  // do.
  loose->layoutIfNeeded();
  loose->layoutIfNeeded();
  EXPECT_EQ(loose->layouts, 1);
  EXPECT_EQ(child->layouts, 1);
}

// Class registry

TEST_F(ViewTest, ClassesAreFoundByName) {
  for (const char* name : {"UIView", "UIWindow"}) {
    Class cls = NSClassFromString(name);
    ASSERT_TRUE(cls) << name;
    auto object = cls->alloc();
    // alloc makes an object of the named class without running an initialiser.
    EXPECT_EQ(object->className(), name);
  }
  // An unknown name gives a false Class.
  EXPECT_FALSE(NSClassFromString("VXNoSuchView"));
}

// A view class with a value of its own, and one below it with another.
class BadgeView : public UIView {
 public:
  NS_DECLARE_CLASS(BadgeView)
  std::string badge;

 protected:
  // Chains to the base first so UIView's values are copied too. The static_cast relies on source
  // and copy being the same class.
  void copyValuesFrom(const UIView& source) override {
    UIView::copyValuesFrom(source);
    badge = static_cast<const BadgeView&>(source).badge;
  }
};
// Registers BadgeView by name with UIView as its superclass, which NSClassFromString and
// isSubclassOfClass then see.
NS_DEFINE_CLASS(BadgeView, UIView);

class CountedBadgeView : public BadgeView {
 public:
  NS_DECLARE_CLASS(CountedBadgeView)
  int count = 0;

 protected:
  void copyValuesFrom(const UIView& source) override {
    // Going through BadgeView's copy carries badge as well as count.
    BadgeView::copyValuesFrom(source);
    count = static_cast<const CountedBadgeView&>(source).count;
  }
};
NS_DEFINE_CLASS(CountedBadgeView, BadgeView);

TEST_F(ViewTest, ViewClassesFoundByNameMakeViewsReadyForTheirInitialiser) {
  auto window = makeWindow();
  for (const char* name : {"UIView", "UILabel", "UIImageView", "UIControl", "UIButton", "UITextField", "UIScrollView",
                           "UITextView", "UIActivityIndicatorView", "BadgeView", "CountedBadgeView"}) {
    Class cls = NSClassFromString(name);
    ASSERT_TRUE(cls) << name;
    EXPECT_TRUE(cls->isSubclassOfClass(UIView::staticClass())) << name;
    std::shared_ptr<UIView> view = cls->make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 40, 20));
    ASSERT_TRUE(view) << name;
    // Joining a window fails for a view that skipped its initialiser, so this also checks that
    // make ran it.
    window->addSubview(view);
    EXPECT_EQ(view->className(), name);
    EXPECT_TRUE(view->isKindOfClass(UIView::staticClass())) << name;
  }
  // alloc<UIWindow> gives null when the class is not a kind of UIWindow.
  EXPECT_FALSE(NSClassFromString("BadgeView")->alloc<UIWindow>()) << "not a kind of window";
}

TEST_F(ViewTest, ACopyKeepsTheClassAndValuesOfAViewHeldAsAPlainView) {
  auto original = makeView<CountedBadgeView>(CGRectMake(10, 20, 30, 40));
  original->badge = "new";
  original->count = 3;
  original->setTransform(CGAffineTransformMakeScale(2, 1));
  original->setTag(7);
  original->setAlpha(0.5);
  original->setBackgroundColor(UIColor::redColor());
  original->setClipsToBounds(true);
  original->setUserInteractionEnabled(false);
  original->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  original->addSubview(makeView(CGRectZero));

  std::shared_ptr<UIView> held = original;
  // Copying through the base pointer still yields a CountedBadgeView.
  std::shared_ptr<UIView> copied = held->copy();

  ASSERT_TRUE(copied);
  EXPECT_NE(copied, held);
  EXPECT_EQ(copied->className(), "CountedBadgeView");
  auto typed = std::dynamic_pointer_cast<CountedBadgeView>(copied);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->badge, "new") << "the base's values";
  EXPECT_EQ(typed->count, 3);
  EXPECT_EQ(copied->bounds(), held->bounds());
  EXPECT_EQ(copied->center(), held->center());
  EXPECT_EQ(copied->transform(), held->transform());
  EXPECT_EQ(copied->frame(), held->frame());
  EXPECT_EQ(copied->tag(), 7);
  EXPECT_EQ(copied->alpha(), 0.5);
  EXPECT_TRUE(UIColorEqual(copied->backgroundColor(), UIColor::redColor()));
  EXPECT_TRUE(copied->clipsToBounds());
  EXPECT_FALSE(copied->isUserInteractionEnabled());
  EXPECT_EQ(copied->autoresizingMask(), UIViewAutoresizingFlexibleWidth);
  // Subviews are not copied, although the original had one.
  EXPECT_TRUE(copied->subviews().empty());
}

TEST_F(ViewTest, PlatformViewsCopiedAsPlainViewsKeepTheirClass) {
  for (const char* name : {"UIView", "UILabel", "UIImageView", "UIButton", "UIScrollView", "UITextView"}) {
    std::shared_ptr<UIView> view =
        NSClassFromString(name)->make<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 40, 20));
    std::shared_ptr<UIView> copied = view->copy();
    // isMemberOfClass requires the exact class, not UIView or a superclass.
    EXPECT_TRUE(copied->isMemberOfClass(view->dynamicClass())) << name;
    EXPECT_EQ(copied->frame(), view->frame()) << name;
  }
}

TEST_F(ViewTest, AViewThatSkippedItsInitialiserCannotEnterATree) {
  // The threadsafe style re-executes the test binary for each death check rather than forking the
  // current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto window = makeWindow();
  // EXPECT_DEBUG_DEATH expects the process to die only in debug builds; in release builds the
  // statement just runs.
  EXPECT_DEBUG_DEATH(window->addSubview(alloc<UIView>()), "without its initialiser");
  EXPECT_DEBUG_DEATH(alloc<UIView>()->addSubview(makeView(CGRectZero)), "without its initialiser");
  EXPECT_DEBUG_DEATH(alloc<UIWindow>()->makeKeyAndVisible(), "without its initialiser");
}

TEST_F(ViewTest, ValueLikeObjectsAnswerTheirClassButAreMadeOnlyWhole) {
  struct Case {
    std::shared_ptr<NSObject> object;
    const char* name;
    bool allocatable;
  };
  // Explicit template arguments pick the initWithString that takes const std::string&.
  auto attributed = make<NSAttributedString, const std::string&>(&NSAttributedString::initWithString, "a");
  auto mutableAttributed =
      make<NSMutableAttributedString, const std::string&>(&NSMutableAttributedString::initWithString, "a");
  for (const Case& c :
       {Case{UIColor::redColor(), "UIColor", false}, Case{UIFont::systemFontOfSize(12), "UIFont", false},
        Case{attributed, "NSAttributedString", true}, Case{mutableAttributed, "NSMutableAttributedString", true}}) {
    EXPECT_EQ(c.object->className(), c.name);
    Class cls = NSClassFromString(c.name);
    EXPECT_EQ(cls, c.object->dynamicClass()) << c.name;
    // UIColor and UIFont come only from their factory methods, so alloc gives null. The attributed
    // strings can be allocated and initialised afterwards.
    EXPECT_EQ(cls->alloc() != nullptr, c.allocatable) << c.name;
  }
}

}  // namespace
