// Starting a program from a Windows-style command line: split by the Windows
// argv rules and spawned directly with posix_spawn, never through a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/shell/program_file.h"
#include "platform/shell/shell.h"

extern char** environ;

namespace {

using program_file::Status;

constexpr UINT kStarted = 33;
constexpr UINT kNotFound = 2;
constexpr UINT kNotExecutable = 11;
constexpr UINT kNoResources = 0;

// The kernel reads this much of a file to tell its format, and follows
// scripts through at most this many interpreters.
constexpr std::size_t kHeaderBytes = 256;
constexpr int kMaxInterpreters = 4;

Status StatusForErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return Status::NotFound;
    case ENOMEM:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
      return Status::NoResources;
    default:
      return Status::NotExecutable;
  }
}

UINT CodeFor(Status status) {
  switch (status) {
    case Status::Startable:
      return kStarted;
    case Status::NotFound:
      return kNotFound;
    case Status::NoResources:
      return kNoResources;
    case Status::NotExecutable:
    case Status::BadFormat:
      break;
  }
  return kNotExecutable;
}

// An executable regular file. WinExec checks it before spawning, so that a
// directory gives 11 rather than a spawn error that varies by kernel.
Status CheckFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return StatusForErrno(errno);
  if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return Status::NotExecutable;
  return Status::Startable;
}

// The first bytes of the file; false when it cannot be read.
bool ReadHeader(const std::string& path, std::string& header) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  header.resize(kHeaderBytes);
  ssize_t n = 0;
  do {
    n = read(fd, &header[0], header.size());
  } while (n < 0 && errno == EINTR);
  close(fd);
  if (n < 0) return false;
  header.resize(static_cast<std::size_t>(n));
  return true;
}

// The interpreter a "#!" line names, read as the kernel reads it: after
// blanks and tabs, up to a blank, tab, NUL or the line's end. Empty when
// there is none, or when the header ends inside the name (it may go on).
std::string Interpreter(const std::string& header) {
  const std::size_t lineEnd = std::min(header.find('\n'), header.size());
  const std::size_t begin = header.find_first_not_of(" \t", 2);
  if (begin == std::string::npos || begin >= lineEnd) return std::string();
  const std::size_t stop = header.find_first_of(std::string(" \t\0", 3), begin);
  const std::size_t end = std::min(stop, lineEnd);
  if (end == header.size() && header.size() == kHeaderBytes) return std::string();
  return header.substr(begin, end - begin);
}

}  // namespace

program_file::Status program_file::Resolve(const std::string& program, std::string& path) {
  if (program.find('/') != std::string::npos) {
    const Status status = CheckFile(program);
    if (status == Status::Startable) path = program;
    return status;
  }
  std::string search;
  if (const char* env = getenv("PATH")) {
    search = env;
  } else {
    search = "/usr/local/bin:/usr/bin:/bin";
  }
  Status best = Status::NotFound;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = search.find(':', start);
    std::string dir = search.substr(start, colon == std::string::npos ? colon : colon - start);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    const Status status = CheckFile(candidate);
    if (status == Status::Startable) {
      path = candidate;
      return status;
    }
    if (status != Status::NotFound) best = status;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return best;
}

// A file that can be executed but not read is a program: a script must be
// readable for its interpreter.
program_file::Status program_file::CheckFormat(const std::string& path) {
  std::string file = path;
  for (int depth = 0; depth <= kMaxInterpreters; ++depth) {
    const Status status = CheckFile(file);
    if (status != Status::Startable) return status;
    std::string header;
    if (!ReadHeader(file, header) || header.compare(0, 4,
                                                    "\x7f"
                                                    "ELF") == 0) {
      return Status::Startable;
    }
    if (header.compare(0, 2, "#!") != 0) return Status::BadFormat;
    file = Interpreter(header);
    if (file.empty()) return Status::BadFormat;
  }
  return Status::BadFormat;
}

namespace {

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
    const Status resolved = program_file::Resolve(args[0], path);
    if (resolved != Status::Startable) return CodeFor(resolved);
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
  if (int e = Prepare(setup)) return CodeFor(StatusForErrno(e));
  pid_t pid = 0;
  // posix_spawn, not posix_spawnp: the path is resolved already, and the
  // C library would hand a file that is not a program to /bin/sh.
  const int e =
      posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (e != 0) return CodeFor(StatusForErrno(e));
  Reap(pid);
  return kStarted;
}
