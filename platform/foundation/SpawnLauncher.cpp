/*
 * Starts a program with posix_spawnp from an argument vector. A scoped holder prepares the spawn
 * attributes and file actions and frees them on every return path, and a detached thread then
 * reaps the child.
 */
#include "platform/foundation/SpawnLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

// The spawn's attributes and file actions, released however the spawn ends.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Gives the child a new session, an empty signal mask and default handling for every signal,
  // /dev/null on descriptors 0 to 2, and closes everything from 3 up; any failing call makes the
  // launch fail.
  bool prepare() {
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    return posix_spawnattr_setflags(&attributes_, flags) == 0 && posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
           posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0) == 0 &&
           posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) == 0 &&
           posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
  }

  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

bool SpawnLauncher::launch(const std::vector<std::string>& arguments) {
  // An empty vector or an empty program name is refused before anything is spawned.
  if (arguments.empty() || arguments.front().empty()) return false;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // argv points into the caller's strings, so they must outlive the spawn; the trailing nullptr
  // ends the vector.
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  SpawnSetup setup;
  if (!setup.prepare()) return false;
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], setup.actions(), setup.attributes(), argv.data(), environ) != 0) return false;
  // Reaped off the main thread: a desktop's opener may run as long as the
  // browser it starts.
  std::thread([child] {
    // Retries only when interrupted by a signal; the exit status is discarded.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}
