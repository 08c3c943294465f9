// The vexlo executable. Without arguments it runs the application in a window;
// `vexlo search KEYWORD [--type N] [--pages N] [--shot FILE.png]` runs one
// search through the same screens, headless (app/SearchCommand).

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/SearchCommand.h"
#include "app/WindowHost.h"
#include "core/VXEndpoints.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString.h"
#include "screens/shell/VXMain.h"

namespace {

constexpr const char* kUsage = "usage: vexlo | vexlo search KEYWORD [--type N] [--pages N] [--shot FILE.png]";

// What `vexlo` answers when no window can be opened, so that ./run.sh can
// tell it from a run that ended badly and search headless instead.
constexpr int kNoWindowExitCode = 3;

int usageError(const std::string& reason) {
  std::cerr << "vexlo: " << reason << "\n" << kUsage << "\n";
  return 2;
}

// The system log goes to Library/Logs/system.log in the sandbox, so that
// stdout and stderr carry only the command's own output.
void logToSandbox() {
  std::string directory = NSString::stringByAppendingPathComponent(NSHomeDirectory(), "Library/Logs");
  std::error_code ignored;
  std::filesystem::create_directories(directory, ignored);
  auto file =
      std::make_shared<std::ofstream>(NSString::stringByAppendingPathComponent(directory, "system.log"), std::ios::app);
  NSLogSetSink([file](const std::string& entry) { *file << entry << '\n' << std::flush; });
}

bool parsePanType(const std::string& text, std::size_t& panType) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  panType = std::stoul(text);
  return panType < VXEndpoints::kPanTypeCount;
}

bool parsePages(const std::string& text, std::size_t& pages) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  pages = std::stoul(text);
  return pages > 0;
}

// The application through its entry function, drawn in a desktop window.
int runWindow(int argc, char** argv) {
  WindowHost host;
  if (!host.install()) {
    std::cerr << "vexlo: " << host.failure() << "\n";
    return kNoWindowExitCode;
  }
  logToSandbox();
  return VXMain(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return runWindow(argc, argv);
  if (args[0] != "search") return usageError("unknown command " + args[0]);
  if (args.size() < 2) return usageError("search needs a keyword");

  SearchCommand::Options options;
  options.keyWord = args[1];
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--type" && i + 1 < args.size()) {
      if (!parsePanType(args[++i], options.panType)) return usageError("--type takes a number from 0 to 9");
    } else if (args[i] == "--pages" && i + 1 < args.size()) {
      if (!parsePages(args[++i], options.pages)) return usageError("--pages takes a number from 1 to 999999");
    } else if (args[i] == "--shot" && i + 1 < args.size() && !args[i + 1].empty()) {
      options.shotPath = args[++i];
    } else {
      return usageError("unexpected argument " + args[i]);
    }
  }
  logToSandbox();
  return SearchCommand(std::move(options)).run(std::cout, std::cerr);
}
