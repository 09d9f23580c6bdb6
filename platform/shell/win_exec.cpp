// Starting a program from a Windows-style command line: split by the Windows
// argv rules and spawned directly with posix_spawn, never through a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/shell/shell.h"

extern char** environ;

namespace {

constexpr UINT kStarted = 33;
constexpr UINT kNotFound = 2;
constexpr UINT kNotExecutable = 11;
constexpr UINT kNoResources = 0;

UINT CodeForErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kNotFound;
    case ENOMEM:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
      return kNoResources;
    default:
      return kNotExecutable;
  }
}

// 0 when the path names an executable regular file, else the WinExec code.
// Checked before spawning so that a directory gives 11 rather than a spawn
// error that varies by kernel.
UINT Check(const std::string& path, bool& ok) {
  ok = false;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return CodeForErrno(errno);
  if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return kNotExecutable;
  ok = true;
  return kStarted;
}

// A program without '/' is looked for on PATH as execvp would; a match that
// cannot be executed is remembered in case nothing better comes later.
UINT Resolve(const std::string& program, std::string& path) {
  if (program.find('/') != std::string::npos) {
    bool ok = false;
    const UINT code = Check(program, ok);
    if (ok) path = program;
    return code;
  }
  std::string search;
  if (const char* env = getenv("PATH")) {
    search = env;
  } else {
    search = "/usr/local/bin:/usr/bin:/bin";
  }
  UINT best = kNotFound;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = search.find(':', start);
    std::string dir = search.substr(start, colon == std::string::npos ? colon : colon - start);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    bool ok = false;
    const UINT code = Check(candidate, ok);
    if (ok) {
      path = candidate;
      return kStarted;
    }
    if (code != kNotFound) best = code;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return best;
}

// Children that could not get a reaper thread; swept at the next call.
std::mutex g_pendingMutex;
std::vector<pid_t> g_pending;

void SweepPending() {
  std::lock_guard<std::mutex> lock(g_pendingMutex);
  std::vector<pid_t> still;
  for (const pid_t pid : g_pending) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) still.push_back(pid);
  }
  g_pending.swap(still);
}

// One detached thread per child waits for exactly that child, so no zombie
// is left and no other part of the program loses its own children's status
// (a SIGCHLD handler or waitpid(-1) would steal GLib's).
void Reap(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    g_pending.push_back(pid);
  }
}

struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  bool actionsReady = false;
  bool attributesReady = false;
  ~SpawnSetup() {
    if (actionsReady) posix_spawn_file_actions_destroy(&actions);
    if (attributesReady) posix_spawnattr_destroy(&attributes);
  }
};

// The child reads /dev/null instead of our stdin, keeps none of our other
// descriptors, starts with default signal handling and in its own process
// group, so that a terminal's Ctrl+C aimed at us does not reach it.
int Prepare(SpawnSetup& setup) {
  if (int e = posix_spawn_file_actions_init(&setup.actions)) return e;
  setup.actionsReady = true;
  if (int e = posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0)) {
    return e;
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  if (int e = posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3)) return e;
#endif
  if (int e = posix_spawnattr_init(&setup.attributes)) return e;
  setup.attributesReady = true;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  return posix_spawnattr_setflags(
      &setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
}

}  // namespace

UINT WinExec(LPCSTR commandLine, UINT /*show: there is no window to show*/) {
  SweepPending();
  if (!commandLine) return kNotFound;
  std::vector<std::string> args;
  std::string path;
  try {
    args = command_line::Split(commandLine);
    if (args.empty() || args[0].empty()) return kNotFound;
    const UINT resolved = Resolve(args[0], path);
    if (resolved != kStarted) return resolved;
  } catch (const std::bad_alloc&) {
    return kNoResources;
  }

  std::vector<char*> argv;
  try {
    argv.reserve(args.size() + 1);
  } catch (const std::bad_alloc&) {
    return kNoResources;
  }
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  SpawnSetup setup;
  if (int e = Prepare(setup)) return CodeForErrno(e);
  pid_t pid = 0;
  // posix_spawn, not posix_spawnp: the path is resolved already, and the
  // C library would hand a file that is not a program to /bin/sh.
  const int e =
      posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (e != 0) return CodeForErrno(e);
  Reap(pid);
  return kStarted;
}
