// Temporary folders, private desktops and forked children for the shell tests.
#include "tests/shell/sandbox.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/shell/record_format.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TESSELLO_LEAK_CHECK 1
#endif

namespace sandbox {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X characters in place,
  // so it needs this writable string, which then holds the real path.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessello-shell-XXXXXX";
  if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  // Removal errors go into this code, since an exception leaving a destructor would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, const std::string& contents, unsigned mode) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  // Closing flushes the buffer first, so the check below also catches a write that fails late,
  // such as on a full disk. chmod then sets the exact mode whatever the umask or an existing
  // file's mode.
  out.close();
  if (!out || chmod(path.c_str(), mode) != 0) throw std::runtime_error("cannot write " + path);
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

std::string RecorderPath() { return TESSELLO_RECORDER_PATH; }

namespace {

void WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // A pipe may accept only part of the data, so each pass continues after the bytes already
    // taken.
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Each text as its length, a colon and its bytes.
std::string Pack(const std::vector<std::string>& values) {
  // The length prefix lets a text hold colons, NULs or nothing at all: "ab" and an empty text
  // become "2:ab0:".
  std::string out;
  for (const std::string& v : values) out += std::to_string(v.size()) + ":" + v;
  return out;
}

std::vector<std::string> Unpack(const std::string& data) {
  std::vector<std::string> values;
  std::size_t i = 0;
  while (i < data.size()) {
    const std::size_t colon = data.find(':', i);
    if (colon == std::string::npos) break;
    // For "2:ab0:" the first pass finds length 2, takes "ab" and moves to index 4; the second
    // finds length 0, adds an empty text and stops at index 6.
    const std::size_t length = std::stoul(data.substr(i, colon - i));
    values.push_back(data.substr(colon + 1, length));
    i = colon + 1 + length;
  }
  return values;
}

}  // namespace

// The child sends its packed texts through a pipe; the parent reads to the end, then collects the
// exit status. Code 3 means fn threw, and code 4 a leak found in a build with the leak check.
ChildResult InChild(const std::function<std::vector<std::string>()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    int code = 0;
    // No exception may leave this block, or the child would unwind into the parent's test code and
    // carry on as a second test run. When fn throws, no texts are sent.
    try {
      WriteAll(fds[1], Pack(fn()));
    } catch (...) {
      code = 3;
    }
    close(fds[1]);
#ifdef TESSELLO_LEAK_CHECK
    // _exit skips the exit-time leak check, so the child runs it itself.
    if (code == 0 && __lsan_do_recoverable_leak_check() != 0) code = 4;
#endif
    // _exit runs no exit handlers and flushes no stdio buffers, so output the parent had buffered
    // before the fork is not printed twice.
    _exit(code);
  }
  // The parent has to drop its copy of the write end, or read would never report end of file.
  close(fds[1]);
  std::string data;
  char buffer[4096];
  for (;;) {
    // Reading comes before waitpid because a child with more output than the pipe holds blocks
    // until someone drains it.
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  // A signal can interrupt the wait, so it is repeated; without it the ended child would stay a
  // zombie.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ChildResult result;
  result.exitedNormally = WIFEXITED(status);
  // A child killed by a signal has no exit code and reports -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.values = Unpack(data);
  return result;
}

Desktop::Desktop(bool withSystemData) : m_withSystemData(withSystemData) {
  for (const char* sub : {"home", "data/applications", "config", "sysdata", "sysconfig", "cache"}) {
    std::filesystem::create_directories(m_dir / sub);
  }
}

void Desktop::InstallApp(const std::string& id, const std::string& exec,
                         const std::string& mimeTypes) const {
  // exec is written as given, so arguments with special characters must go through ExecQuote
  // first.
  WriteFile(m_dir / ("data/applications/" + id), "[Desktop Entry]\nType=Application\nName=" + id +
                                                     "\nExec=" + exec + "\nMimeType=" + mimeTypes +
                                                     "\nNoDisplay=true\n");
}

void Desktop::SetDefaults(const std::vector<std::pair<std::string, std::string>>& defaults) const {
  std::string list = "[Default Applications]\n";
  for (const auto& entry : defaults) list += entry.first + "=" + entry.second + "\n";
  WriteFile(m_dir / "config/mimeapps.list", list);
}

void Desktop::Enter() const {
  const std::string dataDirs = m_dir / "sysdata";
  // The XDG variables are all set, even for folders left empty, because unset ones fall back to
  // defaults that would let the machine's own settings in.
  setenv("HOME", (m_dir / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (m_dir / "cache").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (m_dir / "sysconfig").c_str(), 1);
  setenv("XDG_DATA_DIRS", (m_withSystemData ? dataDirs + ":/usr/share" : dataDirs).c_str(), 1);
  // A desktop name would make GIO look at desktop-specific mimeapps.list files as well.
  unsetenv("XDG_CURRENT_DESKTOP");
  // No session bus: GIO would otherwise try to start one to announce launches.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (m_dir / "no-bus")).c_str(), 1);
  setenv("GIO_USE_VFS", "local", 1);
  // Launched programs inherit this variable, which is how the recorder learns where to write.
  setenv("TESSELLO_RECORD", RecordFile().c_str(), 1);
  if (chdir(m_dir.path().c_str()) != 0) throw std::runtime_error("chdir failed");
}

std::vector<std::vector<std::string>> Desktop::WaitForRecords(std::size_t count) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    std::ifstream in(RecordFile(), std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    auto records = record_format::Parse(contents.str());
    // The file is read before the deadline is checked, so there is at least one attempt. After a
    // timeout the result may hold fewer than count records, and callers must check its size. A
    // file not yet created reads as empty.
    if (records.size() >= count || std::chrono::steady_clock::now() > deadline) return records;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ExecQuote(const std::string& argument) {
  std::string out = "\"";
  for (const char ch : argument) {
    // Inside quotes these four are escaped with a backslash, and the key
    // file itself doubles every backslash.
    if (ch == '"' || ch == '`' || ch == '$') {
      // Reading the key file turns these two backslashes into one, which then escapes the
      // character inside the quotes: a$b is written as "a\\$b".
      out += "\\\\";
    } else if (ch == '\\') {
      // With the character appended below this makes four backslashes; the key file halves them to
      // two, and unquoting leaves one.
      out += "\\\\\\";
    }
    out += ch;
  }
  return out + "\"";
}

bool HasZombieChild() {
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  // Without a readable /proc the answer is false, so false does not prove that there is no zombie.
  if (!proc) return false;
  bool found = false;
  while (const dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    // A process can vanish between the listing and this read, so a failed read just skips it.
    if (!std::getline(stat, line)) continue;
    // The command name is in parentheses and may hold blanks; state and
    // parent follow the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    // For "42 (a b) Z 7" the rest is " Z 7", giving state Z and parent 7.
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    if (state == 'Z' && parent == self) {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

}  // namespace sandbox
