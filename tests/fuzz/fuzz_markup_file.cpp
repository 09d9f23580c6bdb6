// The markup file reader on any bytes: a file read from disk gives what its
// text gives, every line feed arrives as CR LF, and nothing else changes but
// the newline that ends the last line.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tools/markup_file.h"

namespace {

// Each CR LF as a lone LF, the form both sides share once their line ends are undone.
std::string Unbroken(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// One file in memory for the whole run, read back through its path as any
// file is (a file on disk would spend most of the time writing back).
class ScratchFile {
 public:
  ScratchFile() : m_fd(memfd_create("tessello-fuzz-markup", 0)) {
    if (m_fd < 0) std::abort();
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
  }
  ~ScratchFile() { close(m_fd); }
  const std::string& path() const { return m_path; }
  void Write(const std::string& contents) const {
    if (ftruncate(m_fd, 0) != 0 || pwrite(m_fd, contents.data(), contents.size(), 0) !=
                                       static_cast<ssize_t>(contents.size())) {
      std::abort();
    }
  }

 private:
  int m_fd;
  std::string m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile scratch;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string markup = LinesToBreaks(text);

  for (std::size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] == '\n' && (i == 0 || markup[i - 1] != '\r')) __builtin_trap();
  }
  std::string expected = Unbroken(text);
  if (!expected.empty() && expected.back() == '\n') expected.pop_back();
  if (Unbroken(markup) != expected) __builtin_trap();

  scratch.Write(text);
  std::string read;
  if (!ReadMarkupFile(scratch.path(), read) || read != markup) __builtin_trap();
  return 0;
}
