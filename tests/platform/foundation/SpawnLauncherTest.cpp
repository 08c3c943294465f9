/*
 * Checks that SpawnLauncher starts a program with its arguments passed exactly as given, with no
 * shell reading them, standard output on /dev/null and no descriptor leaked from this process. It
 * also checks that launch() reports false when a program cannot start. The fixture writes a shell
 * script into a fresh temporary directory that records what it received, and recorded() waits for
 * that record to appear.
 */
#include "platform/foundation/SpawnLauncher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A directory with a program that writes its arguments, where its standard
// output goes and whether descriptor `probe` reached it, one per line.
class SpawnLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vexlo-spawn-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    program = dir / "record-arguments";
    // The script writes to a partial file and then renames it, so recorded() only sees a complete
    // record. PROBE_FD comes from the environment the test sets.
    std::ofstream(program) << "#!/bin/sh\n"
                              "out=\"$(dirname \"$0\")/record\"\n"
                              "stdout_is=$(readlink /proc/$$/fd/1)\n"
                              "{ printf '%s\\n' \"$@\"; echo \"$stdout_is\";\n"
                              "  if [ -e /proc/$$/fd/$PROBE_FD ]; then echo inherited; else echo closed; fi; } >\"$out.partial\"\n"
                              "mv \"$out.partial\" \"$out\"\n";
    // Owner read, write and execute, so the script can be run; the last test narrows this to read
    // only.
    fs::permissions(program, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The recorded lines, waiting up to 10 s for the program to write them.
  std::vector<std::string> recorded() const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 10 ms. If no record appears within 10 s, the list comes back empty and the
    // comparison fails.
    while (!fs::exists(dir / "record") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::ifstream in(dir / "record");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir;
  fs::path program;
};

TEST_F(SpawnLauncherTest, StartsTheProgramWithItsArgumentsVerbatimNoShellAndNoInheritedDescriptors) {
  std::string sideEffect = (dir / "pwned").string();
  std::vector<std::string> hostile = {
      "https://pan.example/?q=$(touch " + sideEffect + ")",
      "`touch " + sideEffect + "`; touch " + sideEffect + " && echo '\"'",
      "two words\nand a line",
  };
  // A descriptor this process holds open without close-on-exec.
  int probe = open("/dev/null", O_RDONLY);
  // At 3 or above the probe is none of the standard descriptors, so its presence in the child
  // would mean it leaked.
  ASSERT_GE(probe, 3);
  // Set before launching, so the child receives the descriptor number through its environment.
  setenv("PROBE_FD", std::to_string(probe).c_str(), 1);
  std::vector<std::string> arguments = {program.string()};
  arguments.insert(arguments.end(), hostile.begin(), hostile.end());

  EXPECT_TRUE(SpawnLauncher().launch(arguments));
  auto lines = recorded();
  // Closed only after the record is read, so the descriptor stayed open the whole time the program
  // ran.
  close(probe);
  unsetenv("PROBE_FD");
  // printf prints the third argument's line break, so that argument shows as two lines. /dev/null
  // is where the program's standard output went.
  std::vector<std::string> expected = {hostile[0], hostile[1], "two words", "and a line", "/dev/null", "closed"};
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(fs::exists(sideEffect)) << "a shell read an argument";
}

TEST_F(SpawnLauncherTest, AProgramThatCannotStartIsANo) {
  SpawnLauncher launcher;
  EXPECT_FALSE(launcher.launch({(dir / "missing").string(), "https://pan.example/"}));
  EXPECT_FALSE(launcher.launch({"vexlo-no-such-opener-on-the-path", "https://pan.example/"}));
  EXPECT_FALSE(launcher.launch({}));
  fs::permissions(program, fs::perms::owner_read);
  // Read permission only: the file exists but cannot be run.
  EXPECT_FALSE(launcher.launch({program.string()})) << "not executable";
}

}  // namespace
