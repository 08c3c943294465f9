#pragma once

#include <string>
#include <vector>

// Runs this benchmark program again (/proc/self/exe) as a child with the
// given arguments, timed from spawn to reaped. The child's standard output is
// captured; it inherits the environment and standard error.
class ChildProcess {
 public:
  struct Run {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time of the child and its threads
    std::string output;     // what the child wrote on standard output
    std::string failure;    // empty when the child exited with 0
  };

  static Run run(const std::vector<std::string>& arguments);
};
