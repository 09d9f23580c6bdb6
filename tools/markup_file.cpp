#include "tools/markup_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/core/line_ends.h"

namespace {

// Everything up to the end; false with errno set when a read fails (a
// folder, a closed descriptor), so an unreadable file never passes as empty.
bool ReadAll(int fd, std::string& contents) {
  // A file's size saves growing the string (and copying it) as it fills.
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    contents.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    contents.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

bool ReadMarkupFile(const std::string& path, std::string& markup) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string contents;
  const bool whole = ReadAll(fd, contents);
  const int error = errno;
  if (!standardInput) close(fd);
  errno = error;
  if (!whole) return false;
  markup = LinesToBreaks(std::move(contents));
  return true;
}

std::string MarkupSourceName(const std::string& path) {
  return path == "-" ? "standard input" : "'" + path + "'";
}

std::string LinesToBreaks(std::string text) {
  std::string out = ToCrLf(std::move(text));
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
  return out;
}
