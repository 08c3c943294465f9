/*
 * Spawns this program again with the given arguments and its standard output on a pipe, reads that
 * pipe to end of file, then reaps the child with its resource usage. A failure to make the pipe,
 * spawn or wait comes back in Run::failure with zero times instead of an exception.
 */
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

// 1 s and 500000 us give 1.5.
double secondsOf(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Everything the child writes until it closes its end.
std::string drain(int descriptor) {
  std::string output;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return output;
    }
  }
}

}  // namespace

ChildProcess::Run ChildProcess::run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>("/proc/self/exe")};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipeEnds[2];
  // O_CLOEXEC keeps both ends out of the child; only the dup2 copy on standard output reaches it.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {0, 0, {}, systemError("cannot make a pipe")};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must close, or drain never sees end of file.
  close(pipeEnds[1]);
  if (error != 0) {
    close(pipeEnds[0]);
    return {0, 0, {}, std::string("cannot start a child: ") + std::strerror(error)};
  }
  Run run;
  // Draining before waiting keeps a child from blocking on a full pipe while the parent waits.
  run.output = drain(pipeEnds[0]);
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  // wait4 is retried on EINTR; usage covers the reaped child and its threads.
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) return {0, 0, run.output, systemError("cannot wait for a child")};
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  // For {"--launch-child", "launch"} exiting with 4: "launch child exited with 4".
  std::string mode = arguments.empty() ? "child" : arguments.back() + " child";
  if (WIFSIGNALED(status)) {
    run.failure = mode + " ended by signal " + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) != 0) {
    run.failure = mode + " exited with " + std::to_string(WEXITSTATUS(status));
  }
  return run;
}
