#pragma once

#include <string>
#include <vector>

// Starts a program with an argument vector (the program is the first one,
// looked up on PATH), never through a shell. The platform installs one where
// handing work to the desktop is possible; tests install a recorder.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // True when the program started; its outcome is not waited for.
  virtual bool launch(const std::vector<std::string>& arguments) = 0;
};
