#include "platform/services/URLImageView.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/uikit/drawing/UIImage.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SolidImage.h"

namespace {

std::string pngBytes(CGSize size, double red) { return UIImagePNGRepresentation(solidImage(size, red, 0, 0)); }

// A PNG whose header claims `width` x 1 pixels; nothing after it.
std::string pngHeaderClaiming(std::uint32_t width) {
  std::string bytes = pngBytes(CGSizeMake(1, 1), 1);
  for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
  return bytes;
}

class URLImageViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    view = alloc<URLImageView>();
    view->initWithPlaceholderImage(placeholder);
  }

  void serve(const std::string& path, int status, std::string body) {
    server.server().Get(path, [status, body](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, "image/png");
    });
  }

  std::shared_ptr<UIImage> placeholder = solidImage(CGSizeMake(4, 4), 0, 0, 1);
  std::shared_ptr<URLImageView> view;
  LoopbackServer server;
};

TEST_F(URLImageViewTest, ShowsThePlaceholderThenTheFetchedPicture) {
  serve("/icon.png", 200, pngBytes(CGSizeMake(57, 57), 1));
  EXPECT_EQ(view->image(), placeholder);
  view->setImageURL(server.url("/icon.png"));
  EXPECT_EQ(view->image(), placeholder);  // until the reply is in
  ASSERT_TRUE(runUntil([&] { return view->repliesReceived() == 1; }));
  ASSERT_NE(view->image(), placeholder);
  EXPECT_EQ(view->image()->size(), CGSizeMake(57, 57));
  EXPECT_EQ(view->imageURL(), server.url("/icon.png"));

  view->setImageURL(std::nullopt);  // a reused cell without a picture
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_EQ(view->requestedURLs(), std::vector<std::string>{server.url("/icon.png")});
}

struct FailureCase {
  const char* name;
  int status;
  std::string body;
};

TEST_F(URLImageViewTest, AReplyThatIsNoUsablePictureKeepsThePlaceholder) {
  const FailureCase cases[] = {
      {"not found", 404, pngBytes(CGSizeMake(2, 2), 1)},
      {"not a picture", 200, "<html>no</html>"},
      {"a JPEG", 200, std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)},
      {"a PNG cut short", 200, pngBytes(CGSizeMake(8, 8), 1).substr(0, 40)},
      {"a PNG claiming too wide a picture", 200, pngHeaderClaiming(URLImageView::maximumImageSide + 1)},
      {"more bytes than a picture may have", 200, std::string(URLImageView::maximumImageBytes + 1, 'x')},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = "/case-" + std::to_string(&c - cases);
    serve(path, c.status, c.body);
    std::size_t before = view->repliesReceived();
    view->setImageURL(server.url(path));
    ASSERT_TRUE(runUntil([&] { return view->repliesReceived() == before + 1; }));
    EXPECT_EQ(view->image(), placeholder);
  }

  view->setImageURL("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/x.png");
  ASSERT_TRUE(runUntil([&] { return view->repliesReceived() == std::size(cases) + 1; }));
  EXPECT_EQ(view->image(), placeholder);
}

TEST_F(URLImageViewTest, ANewerURLDropsTheLateReplyOfAnOlderOne) {
  std::atomic<bool> newShown = false;
  server.server().Get("/old.png", [&newShown](const httplib::Request&, httplib::Response& response) {
    for (int i = 0; i < 1000 && !newShown; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    response.set_content(pngBytes(CGSizeMake(10, 10), 1), "image/png");
  });
  serve("/new.png", 200, pngBytes(CGSizeMake(20, 20), 1));

  view->setImageURL(server.url("/old.png"));
  view->setImageURL(server.url("/new.png"));
  ASSERT_TRUE(runUntil([&] { return view->image() != placeholder; }));
  EXPECT_EQ(view->image()->size(), CGSizeMake(20, 20));
  newShown = true;
  ASSERT_TRUE(runUntil([&] { return view->repliesReceived() == 2; }));
  EXPECT_EQ(view->image()->size(), CGSizeMake(20, 20));
  EXPECT_EQ(view->requestedURLs(), (std::vector<std::string>{server.url("/old.png"), server.url("/new.png")}));
}

}  // namespace
