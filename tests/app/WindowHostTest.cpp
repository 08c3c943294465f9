#include "app/WindowHost.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "tests/support/UIKitTest.h"

namespace {

// Takes an environment variable away for the test's life.
class UnsetVariable {
 public:
  explicit UnsetVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
    unsetenv(name);
  }
  ~UnsetVariable() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

using WindowHostTest = UIKitTest;

TEST_F(WindowHostTest, WithoutADisplayItSaysSoAndLeavesTheLoopAlone) {
  UnsetVariable display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
  std::size_t scheduled = RunLoop::main().scheduledCount();
  WindowHost host;
  EXPECT_FALSE(host.install());
  const std::string opening = "cannot open a window: ";
  EXPECT_EQ(host.failure().rfind(opening, 0), 0u) << host.failure();
  EXPECT_GT(host.failure().size(), opening.size()) << "the reason is given";
  EXPECT_EQ(RunLoop::main().scheduledCount(), scheduled);

  std::string shot = home() + "/shot.png";
  EXPECT_FALSE(host.saveShot(shot)) << "nothing was presented";
  EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace
