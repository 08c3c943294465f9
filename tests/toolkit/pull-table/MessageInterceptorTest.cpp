/*
 * Checks that MessageInterceptor hands each table and scroll delegate call to exactly one of two
 * RecordingDelegates, the middle man or the receiver, and passes that delegate's answer back to
 * the caller. Both delegates write into one shared Calls list, so a test clears it, makes one call
 * through the interceptor and compares the list with the single expected entry. The rows of
 * relays() drive the first two tests. The third reads the delegate headers and
 * MessageInterceptor.h with regular expressions, so a newly declared delegate call fails the suite
 * until it is relayed and has a row.
 */
#include "toolkit/pull-table/MessageInterceptor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/uikit/views/UIView.h"
#include "tests/support/PlatformTest.h"

namespace {

using Calls = std::vector<std::string>;

// Answers every call of a table's delegate with something of its own and
// writes down the call under its `who` name.
class RecordingDelegate : public UITableViewDelegate {
 public:
  // Every override below records through note and answers with a value of its own: heights 11, 12
  // and 13, its own header and footer views, and a target y of 42. A relay check can therefore
  // tell that the delegate's answer reached the caller.
  RecordingDelegate(std::string who, Calls& calls) : who_(std::move(who)), calls_(calls) {}

  void scrollViewDidScroll(const std::shared_ptr<UIScrollView>&) override { note("scrollViewDidScroll"); }
  void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>&) override {
    note("scrollViewDidEndScrollingAnimation");
  }
  void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>&) override {
    note("scrollViewWillBeginDragging");
  }
  void scrollViewWillEndDragging(const std::shared_ptr<UIScrollView>&, CGPoint, CGPoint* target) override {
    note("scrollViewWillEndDragging");
    if (target) target->y = 42;
  }
  void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>&, bool) override {
    note("scrollViewDidEndDragging");
  }
  void scrollViewWillBeginDecelerating(const std::shared_ptr<UIScrollView>&) override {
    note("scrollViewWillBeginDecelerating");
  }
  void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>&) override {
    note("scrollViewDidEndDecelerating");
  }
  std::optional<CGFloat> heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override {
    note("heightForRowAtIndexPath");
    return 11;
  }
  std::optional<CGFloat> heightForHeaderInSection(const std::shared_ptr<UITableView>&, std::int64_t) override {
    note("heightForHeaderInSection");
    return 12;
  }
  std::optional<CGFloat> heightForFooterInSection(const std::shared_ptr<UITableView>&, std::int64_t) override {
    note("heightForFooterInSection");
    return 13;
  }
  std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>&, std::int64_t) override {
    note("viewForHeaderInSection");
    return header;
  }
  std::shared_ptr<UIView> viewForFooterInSection(const std::shared_ptr<UITableView>&, std::int64_t) override {
    note("viewForFooterInSection");
    return footer;
  }
  void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override {
    note("didSelectRowAtIndexPath");
  }

  std::shared_ptr<UIView> header = alloc<UIView>();
  std::shared_ptr<UIView> footer = alloc<UIView>();

 private:
  void note(const std::string& method) { calls_.push_back(who_ + "." + method); }
  std::string who_;
  // Refers to a list owned elsewhere; the fixture declares that list before both delegates, so it
  // is built before them and destroyed after them.
  Calls& calls_;
};

// One call of the delegate: what it is named, who should get it while a
// middle man is there, and a check of what came back to the table.
struct Relay {
  std::string method;
  // Only scrollViewDidScroll, scrollViewWillBeginDragging and scrollViewDidEndDragging are marked
  // true; every other row goes to the receiver even when a middle man is set.
  bool toMiddleMan;
  // Makes the call with null views and says whether the answer matches the delegate's marked
  // value; for calls returning nothing, the comma operator runs the call and yields true, so only
  // the recorded entry checks them.
  std::function<bool(MessageInterceptor&, RecordingDelegate& receiver)> call;
};

const std::vector<Relay>& relays() {
  static const std::vector<Relay> kTable = {
      {"scrollViewDidScroll", true, [](auto& m, auto&) { return m.scrollViewDidScroll(nullptr), true; }},
      {"scrollViewWillBeginDragging", true,
       [](auto& m, auto&) { return m.scrollViewWillBeginDragging(nullptr), true; }},
      {"scrollViewDidEndDragging", true, [](auto& m, auto&) { return m.scrollViewDidEndDragging(nullptr, true), true; }},
      {"scrollViewDidEndScrollingAnimation", false,
       [](auto& m, auto&) { return m.scrollViewDidEndScrollingAnimation(nullptr), true; }},
      {"scrollViewWillEndDragging", false,
       [](auto& m, auto&) {
         // This call answers through the out pointer: target starts at y 0, so reading 42 proves
         // the delegate wrote through the same pointer.
         CGPoint target{0, 0};
         m.scrollViewWillEndDragging(nullptr, {0, 0}, &target);
         return target.y == 42;
       }},
      {"scrollViewWillBeginDecelerating", false,
       [](auto& m, auto&) { return m.scrollViewWillBeginDecelerating(nullptr), true; }},
      {"scrollViewDidEndDecelerating", false,
       [](auto& m, auto&) { return m.scrollViewDidEndDecelerating(nullptr), true; }},
      {"heightForRowAtIndexPath", false,
       [](auto& m, auto&) { return m.heightForRowAtIndexPath(nullptr, NSIndexPath::indexPathForRow(1, 0)) == 11; }},
      {"heightForHeaderInSection", false, [](auto& m, auto&) { return m.heightForHeaderInSection(nullptr, 0) == 12; }},
      {"heightForFooterInSection", false, [](auto& m, auto&) { return m.heightForFooterInSection(nullptr, 0) == 13; }},
      {"viewForHeaderInSection", false,
       [](auto& m, auto& receiver) { return m.viewForHeaderInSection(nullptr, 0) == receiver.header; }},
      {"viewForFooterInSection", false,
       [](auto& m, auto& receiver) { return m.viewForFooterInSection(nullptr, 0) == receiver.footer; }},
      {"didSelectRowAtIndexPath", false,
       [](auto& m, auto&) { return m.didSelectRowAtIndexPath(nullptr, NSIndexPath::indexPathForRow(0, 0)), true; }},
  };
  return kTable;
}

// The names of the member functions a header declares with `pattern`, which
// captures the name.
std::set<std::string> declared(const std::string& header, const std::string& pattern) {
  // Header paths are taken relative to the folder that holds VEXLO_RESOURCES_DIR.
  std::filesystem::path root = std::filesystem::path(VEXLO_RESOURCES_DIR).parent_path();
  std::ifstream file(root / header);
  std::stringstream text;
  // If the file cannot be opened, nothing is copied, source stays empty and the returned set is
  // empty.
  text << file.rdbuf();
  std::string source = text.str();
  std::set<std::string> names;
  std::regex declaration(pattern);
  for (auto it = std::sregex_iterator(source.begin(), source.end(), declaration); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

class MessageInterceptorTest : public PlatformTest {
 protected:
  Calls calls;
  std::shared_ptr<RecordingDelegate> receiver = std::make_shared<RecordingDelegate>("receiver", calls);
  std::shared_ptr<RecordingDelegate> middleMan = std::make_shared<RecordingDelegate>("middleMan", calls);
  std::shared_ptr<MessageInterceptor> interceptor = alloc<MessageInterceptor>();

  void SetUp() override {
    PlatformTest::SetUp();
    interceptor->init();
  }
};

TEST_F(MessageInterceptorTest, EveryCallGoesToTheMiddleManOrTheReceiverWithTheAnswerBack) {
  interceptor->setReceiver(receiver);
  interceptor->setMiddleMan(middleMan);
  for (const auto& relay : relays()) {
    // Clearing before each row makes the one-entry list prove the call did not also reach the
    // other delegate; streaming relay.method names the failing row.
    calls.clear();
    EXPECT_TRUE(relay.call(*interceptor, *receiver)) << relay.method;
    EXPECT_EQ(calls, Calls{(relay.toMiddleMan ? "middleMan." : "receiver.") + relay.method});
  }
}

TEST_F(MessageInterceptorTest, WithoutAMiddleManEveryCallGoesToTheReceiverAndWithNeitherNothingAnswers) {
  interceptor->setReceiver(receiver);
  for (const auto& relay : relays()) {
    calls.clear();
    EXPECT_TRUE(relay.call(*interceptor, *receiver)) << relay.method;
    EXPECT_EQ(calls, Calls{"receiver." + relay.method});
  }
  // These resets drop the test's own references; the checks below expect no height and no header
  // view, which holds only if the interceptor does not keep the delegates alive by itself.
  receiver.reset();
  middleMan.reset();
  EXPECT_EQ(interceptor->heightForRowAtIndexPath(nullptr, NSIndexPath::indexPathForRow(0, 0)), std::nullopt);
  EXPECT_EQ(interceptor->viewForHeaderInSection(nullptr, 0), nullptr);
}

// A call added to the table's delegate (or to the scroll view's, which it
// extends) must be relayed by the interceptor and have a row above.
TEST_F(MessageInterceptorTest, RelaysEveryCallTheTableDelegateDeclares) {
  // Captures the word just before the first parenthesis after virtual, e.g.
  // heightForRowAtIndexPath in virtual std::optional<CGFloat> heightForRowAtIndexPath(; a virtual
  // destructor is caught too, since its tilde falls in the skipped run.
  const std::string virtualMethod = R"(virtual\s+[^;{()]*?\b(\w+)\s*\()";
  std::set<std::string> delegateCalls = declared("platform/uikit/scrolling/UITableViewDelegate.h", virtualMethod);
  delegateCalls.merge(declared("platform/uikit/scrolling/UIScrollViewDelegate.h", virtualMethod));
  delegateCalls.erase("UIScrollViewDelegate");  // the destructor
  ASSERT_GE(delegateCalls.size(), 2u) << "the delegate headers were not read";

  // Takes each name followed by a parameter list, an optional const and override, e.g.
  // scrollViewDidScroll from void scrollViewDidScroll(const std::shared_ptr<UIScrollView>&)
  // override; any other override in that header would also count.
  std::set<std::string> relayed =
      declared("toolkit/pull-table/MessageInterceptor.h", R"(\b(\w+)\s*\([^;{]*\)\s*(?:const\s*)?override)");
  std::set<std::string> tested;
  for (const auto& relay : relays()) tested.insert(relay.method);
  // Fails when the interceptor overrides a call the delegates do not declare or misses one they
  // do; the next check does the same for rows of relays().
  EXPECT_EQ(relayed, delegateCalls);
  EXPECT_EQ(tested, delegateCalls);
}

}  // namespace
