/*
 * Checks that the shared general pasteboard sends writes and reads through a backend once one is
 * set, and falls back to its in-process text when the backend is cleared. It also checks that
 * unfit strings are refused and logged without their bytes, and that reset() drops the backend.
 * FakeClipboard stands for a clipboard other programs share, so a test can change its text behind
 * the pasteboard.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/PasteboardBackend.h"
#include "platform/foundation/UIPasteboard.h"
#include "tests/support/PlatformTest.h"

namespace {

// A clipboard outside the process that someone else may also write.
class FakeClipboard : public PasteboardBackend {
 public:
  void setString(const std::optional<std::string>& text) override { held = text; }
  std::optional<std::string> string() override { return held; }
  std::optional<std::string> held;
};

class PasteboardTest : public PlatformTest {
 protected:
  // One shared instance serves every case, so each test sets the backend it needs before using it.
  UIPasteboard& pasteboard = UIPasteboard::generalPasteboard();
};

TEST_F(PasteboardTest, WithABackendWritesAndReadsGoThroughIt) {
  auto clipboard = std::make_shared<FakeClipboard>();
  pasteboard.setBackend(clipboard);
  pasteboard.setString("https://pan.example/s/1");
  EXPECT_EQ(clipboard->held, "https://pan.example/s/1");
  clipboard->held = "copied in another program";
  EXPECT_EQ(pasteboard.string(), "copied in another program");
  pasteboard.setString(std::nullopt);
  EXPECT_EQ(clipboard->held, std::nullopt);

  pasteboard.setBackend(nullptr);
  EXPECT_EQ(pasteboard.string(), std::nullopt) << "back in the process, with what was last written here";
}

TEST_F(PasteboardTest, AnUntrustedStringIsRefusedLoggedWithoutItsBytesAndLosesNothing) {
  auto clipboard = std::make_shared<FakeClipboard>();
  pasteboard.setBackend(clipboard);
  pasteboard.setString("https://pan.example/s/1");
  // Three strings to refuse: one with a line break, one of 8193 bytes (one over 8 KiB), and one
  // with a raw 0xff byte.
  const std::vector<std::string> refused = {"https://pan.example/\nsecret", std::string(8 * 1024 + 1, 'a'),
                                            "https://pan.example/\xff" "secret"};
  for (const auto& text : refused) pasteboard.setString(text);
  EXPECT_EQ(clipboard->held, "https://pan.example/s/1");
  // The one accepted write plus the three refused ones make four.
  EXPECT_EQ(pasteboard.writes().size(), 4u) << "every write is still recorded";
  auto log = logEntries();
  ASSERT_EQ(log.size(), refused.size());
  for (const auto& entry : log) {
    EXPECT_NE(entry.find("UIPasteboard: refused"), std::string::npos) << entry;
    // Only the refusal marker may appear: the text after each refused string's prefix must never
    // reach the log.
    EXPECT_EQ(entry.find("secret"), std::string::npos) << entry;
  }
}

TEST_F(PasteboardTest, TheResetForgetsTheBackend) {
  pasteboard.setBackend(std::make_shared<FakeClipboard>());
  pasteboard.reset();
  EXPECT_EQ(pasteboard.backend(), nullptr);
}

}  // namespace
