#include "platform/foundation/NSBundle.h"

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/NSString.h"
#include "platform/foundation/ProcessState.h"

namespace {

std::string defaultResourcePath() {
  const char* bundle = std::getenv("VEXLO_BUNDLE");
  return bundle && *bundle ? bundle : VEXLO_RESOURCES_DIR;
}

}  // namespace

NSBundle& NSBundle::mainBundle() {
  static NSBundle bundle;
  [[maybe_unused]] static const bool resets =
      ProcessState::addResetHook(ResetStage::Shared, [] { bundle.setResourcePathForTesting(""); });
  return bundle;
}

NSBundle::NSBundle() : resourcePath_(defaultResourcePath()) {}

void NSBundle::setResourcePathForTesting(const std::string& path) {
  resourcePath_ = path.empty() ? defaultResourcePath() : path;
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name, const std::string& type) const {
  std::string file = type.empty() ? name : name + "." + type;
  std::string path = NSString::stringByAppendingPathComponent(resourcePath_, file);
  std::error_code error;
  if (name.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path;
}
