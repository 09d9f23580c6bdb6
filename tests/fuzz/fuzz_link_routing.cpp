// Link targets through the launcher on a private desktop whose programs are
// harmless: the recorder for the "tessello" and "http" schemes and, as the
// web-page command, for everything else; /bin/true for the "quiet" scheme.
// A launch reported started must have reached exactly one program, by the
// route its scheme calls for, with the target as its one argument.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "control/markup_static.h"
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_desktop.h"
#include "tests/shell/record_format.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

class Browsers {
 public:
  Browsers() {
    const std::string recorder = sandbox::ExecQuote(sandbox::RecorderPath());
    m_desktop.InstallApp("scheme.desktop", recorder + " scheme %u",
                         "x-scheme-handler/tessello;x-scheme-handler/http;");
    m_desktop.InstallApp("quiet.desktop", "/bin/true %u", "x-scheme-handler/quiet;");
    m_desktop.InstallApp("page.desktop", recorder + " page %u", "text/html;");
    m_desktop.SetDefaults({{"x-scheme-handler/tessello", "scheme.desktop"},
                           {"x-scheme-handler/http", "scheme.desktop"},
                           {"x-scheme-handler/quiet", "quiet.desktop"},
                           {"text/html", "page.desktop"}});
    EnterDesktop(m_desktop);
  }
  const std::string RecordFile() const { return m_desktop.RecordFile(); }

 private:
  sandbox::Desktop m_desktop;
};

// The scheme as a URI parser reads it: a letter, then letters, digits,
// '+', '-' or '.', up to a colon; lower case. Empty when there is none.
std::string SchemeOf(const std::string& target) {
  std::size_t i = 0;
  while (i < target.size() && (std::isalpha(static_cast<unsigned char>(target[i])) ||
                               (i > 0 && (std::isdigit(static_cast<unsigned char>(target[i])) ||
                                          std::strchr("+-.", target[i]))))) {
    ++i;
  }
  if (i == 0 || i >= target.size() || target[i] != ':') return "";
  std::string scheme = target.substr(0, i);
  for (char& ch : scheme) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return scheme;
}

Records ReadRecords(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return record_format::Parse(contents.str());
}

// The records once one has come; none after 5 s (a hang) fails.
Records WaitForOne(const std::string& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    Records records = ReadRecords(file);
    if (!records.empty()) return records;
    if (std::chrono::steady_clock::now() > deadline) __builtin_trap();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Browsers browsers;
  const std::string target(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 600));
  // NUL bytes have their own target; the record's marker cannot be an argument.
  if (target.find('\0') != std::string::npos ||
      target.find(record_format::kEndOfRecord) != std::string::npos) {
    return 0;
  }
  std::remove(browsers.RecordFile().c_str());

  const UINT code = CMarkupStatic::OpenLink(CString(target), SW_SHOW);
  if (!target.empty() && target[0] == '-' && code > 32) __builtin_trap();
  const std::string scheme = SchemeOf(target);
  if (code <= 32 || scheme == "quiet") return 0;

  const Records records = WaitForOne(browsers.RecordFile());
  const std::string route = scheme == "tessello" || scheme == "http" ? "scheme" : "page";
  if (records.size() != 1 || records[0] != std::vector<std::string>{route, target}) {
    __builtin_trap();
  }
  return 0;
}
