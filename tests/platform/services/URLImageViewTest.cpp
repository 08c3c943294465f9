/*
 * Drives URLImageView against local HTTP servers and checks what it shows: the placeholder until a
 * usable reply arrives, the decoded picture after that, and the placeholder again for each kind of
 * failed or refused reply. The tests also read the shared ImageDownloadQueue's counts and the
 * number of open sockets. They check that a newer URL or a released view cancels its download, and
 * that one host gets kMaximumPerHost running downloads while the rest wait. Most waits poll
 * repliesReceived, which counts failed replies as well as good ones.
 */
#include "platform/services/URLImageView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/network/ImageDownloadQueue.h"
#include "platform/uikit/drawing/UIImage.h"
#include "platform/uikit/geometry/UIScreen.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/OpenSockets.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/QuadrantPNG.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/SilentServer.h"
#include "tests/support/SolidImage.h"

namespace {

// The body is a real PNG of the given size, filled with one colour whose red part is `red` and
// whose green and blue parts are zero.
std::string pngBytes(CGSize size, double red) { return UIImagePNGRepresentation(solidImage(size, red, 0, 0)); }

// A 1 x 1 PNG whose header claims `width` x `height` pixels.
std::string pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  // The pixel data stays 1 x 1, so only the header's claim makes the picture large.
  std::string bytes = pngBytes(CGSizeMake(1, 1), 1);
  // PNG stores width and height big-endian right after the 8-byte signature and the IHDR chunk's
  // length and type, at offsets 16 and 20; byte i takes bits 31-24 first, so 4097 becomes 0x00,
  // 0x00, 0x10, 0x01.
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return bytes;
}

ImageDownloadQueue& downloads() { return ImageDownloadQueue::shared(); }

class URLImageViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    view = make<URLImageView>(&URLImageView::initWithPlaceholderImage, placeholder);
  }

  // The content type is always image/png, so the failure cases below must be told apart by status
  // and bytes, not by the header.
  void serve(const std::string& path, int status, std::string body) {
    server.server().Get(path, [status, body = std::move(body)](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, "image/png");
    });
  }

  void TearDown() override {
    // This frees any handler still blocked in gate.wait() before teardown; the gate is declared
    // before the server, so it is destroyed after it and still exists while the server's handlers
    // finish.
    gate.open();
    PlatformTest::TearDown();
  }

  std::shared_ptr<UIImage> placeholder = solidImage(CGSizeMake(4, 4), 0, 0, 1);
  std::shared_ptr<URLImageView> view;
  ReplyGate gate;  // slow replies wait while it is closed
  LoopbackServer server;
};

TEST_F(URLImageViewTest, ShowsThePlaceholderThenTheFetchedPicture) {
  serve("/icon.png", 200, pngBytes(CGSizeMake(57, 57), 1));
  EXPECT_EQ(view->image(), placeholder);
  view->setImageURL(server.url("/icon.png"));
  EXPECT_EQ(view->image(), placeholder);  // until the reply is in
  ASSERT_TRUE(runUntil([&] { return view->repliesReceived() == 1; }));
  // image() is compared by pointer, so this proves a new image object replaced the placeholder.
  ASSERT_NE(view->image(), placeholder);
  EXPECT_EQ(view->image()->size(), CGSizeMake(57, 57));
  EXPECT_EQ(view->imageURL(), server.url("/icon.png"));

  view->setImageURL(std::nullopt);  // a reused cell without a picture
  EXPECT_EQ(view->image(), placeholder);
  // Clearing the URL sends no request, so only the first URL was ever asked for.
  EXPECT_EQ(view->requestedURLs(), std::vector<std::string>{server.url("/icon.png")});
}

struct FailureCase {
  const char* name;
  int status;
  std::string body;
};

TEST_F(URLImageViewTest, AReplyThatIsNoUsablePictureKeepsThePlaceholder) {
  // The 404 carries a valid PNG, so the status alone must cause the refusal. The two header-only
  // PNGs bracket the size limit: 4097 x 4096 is refused here, while the last test accepts 4096 x
  // 4096.
  const FailureCase cases[] = {
      {"not found", 404, pngBytes(CGSizeMake(2, 2), 1)},
      {"not a picture", 200, "<html>no</html>"},
      {"a JPEG", 200, std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)},
      {"a PNG cut short", 200, pngBytes(CGSizeMake(8, 8), 1).substr(0, 40)},
      {"a PNG claiming 30000 x 30000 pixels", 200, pngHeaderClaiming(30000, 30000)},
      {"a PNG claiming one pixel more than the budget", 200, pngHeaderClaiming(4097, 4096)},
      {"more bytes than a picture may have", 200, std::string(URLImageView::kMaximumImageBytes + 1, 'x')},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // `&c - cases` is the case's index, 0 to 6, so each case gets its own path and no handler is
    // replaced.
    std::string path = "/case-" + std::to_string(&c - cases);
    serve(path, c.status, c.body);
    std::size_t before = view->repliesReceived();
    view->setImageURL(server.url(path));
    ASSERT_TRUE(runUntil([&] { return view->repliesReceived() == before + 1; }));
    EXPECT_EQ(view->image(), placeholder);
  }

  // A port with nothing listening makes the connection fail; that failure still counts as a reply,
  // so after the seven cases the count reaches 8.
  view->setImageURL("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/x.png");
  ASSERT_TRUE(runUntil([&] { return view->repliesReceived() == std::size(cases) + 1; }));
  EXPECT_EQ(view->image(), placeholder);
}

TEST_F(URLImageViewTest, ANewerURLCancelsTheDownloadOfAnOlderOne) {
  // With the gate closed the server holds the old reply, so the new URL is set while the old
  // download is still running.
  gate.close();
  server.server().Get("/old.png", [this](const httplib::Request&, httplib::Response& response) {
    gate.wait();
    response.set_content(pngBytes(CGSizeMake(10, 10), 1), "image/png");
  });
  serve("/new.png", 200, pngBytes(CGSizeMake(20, 20), 1));

  view->setImageURL(server.url("/old.png"));
  // Waiting until the server has seen the old request makes sure it was in flight when it is
  // replaced.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
  view->setImageURL(server.url("/new.png"));
  ASSERT_TRUE(runUntil([&] { return view->image() != placeholder; }));
  EXPECT_EQ(view->image()->size(), CGSizeMake(20, 20));
  // The old reply is still held by the server, and nothing waits for it.
  EXPECT_EQ(downloads().runningCount(), 0u);
  // Only the new reply is counted; the cancelled one never reaches the view.
  EXPECT_EQ(view->repliesReceived(), 1u);
  EXPECT_EQ(view->requestedURLs(), (std::vector<std::string>{server.url("/old.png"), server.url("/new.png")}));
}

// Rows of a table scrolled at wheel speed: each reuse asks for another icon.
// With a host that never answers, at most four connections are open at any
// time, and the views' end closes them all.
TEST_F(URLImageViewTest, ReusedAndReleasedViewsKeepConnectionsToASilentHostBounded) {
  SilentServer silent;
  HTTPTransport::shared();  // made once, with a pair of sockets that wake it
  // The baseline is taken after the transport exists, so its own sockets are not counted as the
  // views' connections.
  const int before = openSockets();
  std::vector<std::shared_ptr<URLImageView>> rows;
  rows.reserve(10);
  for (int row = 0; row < 10; ++row) {
    rows.push_back(make<URLImageView>(&URLImageView::initWithPlaceholderImage, placeholder));
  }
  // Each pass gives all ten rows a new URL on the silent host, replacing the previous pass's
  // downloads. The socket count must climb back to four over the baseline and go no higher, with
  // kMaximumPerHost running and the other rows waiting.
  for (int scroll = 0; scroll < 30; ++scroll) {
    for (std::size_t row = 0; row < rows.size(); ++row)
      rows[row]->setImageURL(silent.url("/icon/" + std::to_string(scroll) + "/" + std::to_string(row) + ".png"));
    ASSERT_TRUE(runUntil([&] { return openSockets() >= before + 4; })) << "scroll " << scroll;
    ASSERT_LE(openSockets(), before + 4) << "scroll " << scroll;
    ASSERT_EQ(downloads().runningCount(), ImageDownloadQueue::kMaximumPerHost);
    ASSERT_EQ(downloads().waitingCount(), rows.size() - ImageDownloadQueue::kMaximumPerHost);
  }
  // Releasing the views empties the queue at once, but their sockets may close later, hence the
  // runUntil.
  rows.clear();
  EXPECT_EQ(downloads().runningCount(), 0u);
  EXPECT_EQ(downloads().waitingCount(), 0u);
  EXPECT_TRUE(runUntil([&] { return openSockets() <= before; })) << openSockets() << " sockets, " << before << " before";
}

TEST_F(URLImageViewTest, ACancelledDownloadGivesItsPlaceToTheNextOfItsHostAndOtherHostsNeverWait) {
  // Four held replies fill the host's running slots, so a fifth view for the same host has to
  // wait, while a view on a second server goes ahead.
  gate.close();
  server.server().Get(R"(/slow/\d+\.png)", [this](const httplib::Request&, httplib::Response& response) {
    gate.wait();
    response.set_content(pngBytes(CGSizeMake(1, 1), 1), "image/png");
  });
  serve("/icon.png", 200, pngBytes(CGSizeMake(30, 30), 1));
  LoopbackServer otherHost;
  otherHost.server().Get("/other.png", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(pngBytes(CGSizeMake(40, 40), 1), "image/png");
  });

  auto makeView = [&](const std::string& url) {
    auto made = make<URLImageView>(&URLImageView::initWithPlaceholderImage, placeholder);
    made->setImageURL(url);
    return made;
  };
  std::vector<std::shared_ptr<URLImageView>> slow;
  slow.reserve(4);
  for (int k = 0; k < 4; ++k) slow.push_back(makeView(server.url("/slow/" + std::to_string(k) + ".png")));
  auto waiting = makeView(server.url("/icon.png"));
  auto other = makeView(otherHost.url("/other.png"));
  ASSERT_TRUE(runUntil([&] { return other->repliesReceived() == 1; }));
  EXPECT_EQ(other->image()->size(), CGSizeMake(40, 40));
  // Only four requests reach the server; the icon request stays in the queue.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 4; }));
  EXPECT_EQ(downloads().waitingCount(), 1u);
  EXPECT_EQ(waiting->image(), placeholder);

  slow[2]->setImageURL(std::nullopt);  // a reused row without an icon
  // Cancelling one slow download frees a slot, and the waiting icon is fetched while the other
  // three are still held.
  ASSERT_TRUE(runUntil([&] { return waiting->repliesReceived() == 1; }));
  EXPECT_EQ(waiting->image()->size(), CGSizeMake(30, 30));
  slow.clear();  // released rows
  EXPECT_EQ(downloads().runningCount(), 0u);
}

// A 4096 x 4096 icon in a 44-point view keeps only the pixels the screen shows.
TEST_F(URLImageViewTest, AHugePictureIsKeptAtTheSizeItIsShown) {
  // quadrantPNG gives each quarter of the picture its own colour, read back below as red, green,
  // blue and white.
  serve("/huge.png", 200, quadrantPNG(4096, 4096));
  view->setFrame(CGRectMake(0, 0, 44, 44));
  // At scale 2 the 44-point view needs 88 x 88 pixels, and at scale 1 it needs 44 x 44; each pass
  // sets the URL again and waits for one more reply.
  for (CGFloat scale : {2.0, 1.0}) {
    SCOPED_TRACE(scale);
    UIScreen::mainScreen().setScaleForTesting(scale);
    std::size_t before = view->repliesReceived();
    view->setImageURL(server.url("/huge.png"));
    ASSERT_TRUE(runUntil([&] { return view->repliesReceived() == before + 1; }));
    ASSERT_NE(view->image(), placeholder);
    cairo_surface_t* surface = view->image()->cairoSurface();
    const int side = static_cast<int>(44 * scale);
    EXPECT_EQ(cairo_image_surface_get_width(surface), side);
    EXPECT_EQ(cairo_image_surface_get_height(surface), side);
    // Stride times height equal to side squared times 4 means the surface holds 4 bytes per pixel
    // and nothing beyond the shown size.
    EXPECT_EQ(cairo_image_surface_get_stride(surface) * cairo_image_surface_get_height(surface), side * side * 4);
    EXPECT_EQ(view->image()->size(), CGSizeMake(4096, 4096)) << "the size in points of the whole picture";
    // Sampling each quadrant's centre, for example (22, 22) and (66, 22) at scale 2, shows the
    // whole picture was scaled down, not cropped.
    const int quarter = side / 4;
    EXPECT_TRUE(hasColor(surface, quarter, quarter, kRed));
    EXPECT_TRUE(hasColor(surface, side - quarter, quarter, kGreen));
    EXPECT_TRUE(hasColor(surface, quarter, side - quarter, kBlue));
    EXPECT_TRUE(hasColor(surface, side - quarter, side - quarter, kWhite));
  }
}

}  // namespace
