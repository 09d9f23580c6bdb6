#include "tools/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace render {
namespace {

// The temporary the signal handler removes: one at a time in this program,
// and an atomic pointer is all a handler may safely read.
std::atomic<const char*> g_temporary{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read in a signal handler");

// SIGPIPE too: the link list goes to a closed pipe before the rename.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];

sigset_t CleanupSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  return set;
}

// Only async-signal-safe calls: the process dies by the same signal, as if
// we had not caught it, once the temporary is gone.
extern "C" void RemoveTemporaryAndDie(int signal) {
  if (const char* path = g_temporary.load()) unlink(path);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);  // delivered when the handler returns and unblocks it
}

// Blocks the cleanup signals for its lifetime, so that the handler never
// sees a temporary half registered or already renamed.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = CleanupSignals();
    sigprocmask(SIG_BLOCK, &set, &m_before);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &m_before, nullptr); }

 private:
  sigset_t m_before;
};

void Watch(const char* temporary) {
  g_temporary = temporary;
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndDie;
  action.sa_mask = CleanupSignals();
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], &action, &g_previous[i]);
    // A signal ignored by the caller (nohup, a shell's background job) stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &g_previous[i], nullptr);
  }
}

void Unwatch() {
  if (!g_temporary.load()) return;
  g_temporary = nullptr;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a new file gets from open(..., 0666).
int NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& target) : m_target(target) {
  struct stat existing;
  if (lstat(target.c_str(), &existing) == 0) {
    // A link is replaced, never followed; a device or folder is no picture.
    if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
      throw WriteError("cannot write '" + target + "': not a regular file");
    }
    m_mode = S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : NewFileMode();
  } else if (errno == ENOENT) {
    m_mode = NewFileMode();
  } else {
    Fail(errno);
  }
  m_temporary = FolderOf(target) + "/.tessello-render-XXXXXX";
  SignalsHeld held;
  m_fd = mkstemp(&m_temporary[0]);
  if (m_fd < 0) Fail(errno);
  m_ownsTemporary = true;
  Watch(m_temporary.c_str());
}

ReplacingFile::~ReplacingFile() {
  SignalsHeld held;
  if (m_fd >= 0) close(m_fd);
  if (m_ownsTemporary) unlink(m_temporary.c_str());
  Unwatch();
}

bool ReplacingFile::Write(const unsigned char* data, size_t size) {
  while (size > 0 && !m_writeError) {
    const ssize_t written = write(m_fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      m_writeError = written < 0 ? errno : EIO;
      break;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return !m_writeError;
}

void ReplacingFile::CheckWrites() const {
  if (m_writeError) Fail(m_writeError);
}

void ReplacingFile::Commit() {
  CheckWrites();
  if (fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0 || fsync(m_fd) != 0) Fail(errno);
  const int fd = m_fd;
  m_fd = -1;
  SignalsHeld held;
  if (close(fd) != 0 || rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    const int error = errno;
    Fail(error);  // the destructor removes the temporary
  }
  m_ownsTemporary = false;
  Unwatch();
}

void ReplacingFile::Fail(int error) const {
  throw WriteError("cannot write '" + m_target + "': " + std::strerror(error));
}

namespace {

[[noreturn]] void StandardOutputFails(int error) {
  throw WriteError(std::string("cannot write standard output: ") + std::strerror(error));
}

}  // namespace

bool StandardOutput::Write(const unsigned char* data, size_t size) {
  errno = 0;
  if (!m_writeError && std::fwrite(data, 1, size, stdout) != size)
    m_writeError = errno ? errno : EIO;
  return !m_writeError;
}

void StandardOutput::CheckWrites() const {
  if (m_writeError) StandardOutputFails(m_writeError);
}

void StandardOutput::Commit() {
  CheckWrites();
  FlushStandardOutput();
}

std::unique_ptr<PictureOutput> OpenPictureOutput(const std::string& path) {
  if (path == "-") return std::make_unique<StandardOutput>();
  return std::make_unique<ReplacingFile>(path);
}

void FlushStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) StandardOutputFails(errno);
}

void CloseStandardOutput() {
  FlushStandardOutput();
  // Closing a descriptor that was never open loses nothing: nothing was written.
  if (std::fclose(stdout) != 0 && errno != EBADF) StandardOutputFails(errno);
}

}  // namespace render
