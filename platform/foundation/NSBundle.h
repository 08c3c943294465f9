#pragma once

#include <optional>
#include <string>

// The application bundle: the resources/ directory, or $VEXLO_BUNDLE.
class NSBundle {
 public:
  static NSBundle& mainBundle();

  const std::string& resourcePath() const { return resourcePath_; }
  // Tests point the bundle elsewhere; an empty path goes back to the default.
  void setResourcePathForTesting(const std::string& path);

  // "<resources>/<name>.<type>" when that file exists.
  std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;

 private:
  NSBundle();

  std::string resourcePath_;
};
