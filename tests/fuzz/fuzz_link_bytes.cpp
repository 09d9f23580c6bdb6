// Markup and link targets holding NUL and control bytes, through the
// tokenizer's link targets and the whole launcher on a private desktop
// whose web-page command is the recorder: nothing handles a scheme, so every
// target that gets as far takes the web-page command. The call that would
// start the program is replaced by a check: a target reaches it whole, as
// exactly one argument after the command's own, or not at all.
#include <spawn.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "control/markup_static.h"
#include "engine/text_run.h"
#include "engine/tokenizer.h"
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_desktop.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::vector<std::vector<std::string>> g_started;

class PageBrowser {
 public:
  PageBrowser() {
    m_desktop.InstallApp("page.desktop", sandbox::ExecQuote(sandbox::RecorderPath()) + " --page %u",
                         "text/html;");
    m_desktop.SetDefaults({{"text/html", "page.desktop"}});
    EnterDesktop(m_desktop);
  }
  // Had anything been started for real, the recorder would have written.
  ~PageBrowser() {
    if (sandbox::Exists(m_desktop.RecordFile())) __builtin_trap();
  }

 private:
  sandbox::Desktop m_desktop;
};

void CheckOpen(const CString& target) {
  g_started.clear();
  CMarkupStatic::OpenLink(target, SW_SHOW);
  if (g_started.empty()) return;
  const std::vector<std::string> expected{sandbox::RecorderPath(), "--page", target.str()};
  if (g_started.size() != 1 || g_started[0] != expected) __builtin_trap();
}

}  // namespace

// Stands in for the C library's: notes what would start and starts nothing.
extern "C" int posix_spawn(pid_t* /*pid*/, const char* path,
                           const posix_spawn_file_actions_t* /*actions*/,
                           const posix_spawnattr_t* /*attributes*/, char* const argv[],
                           char* const /*environment*/[]) {
  std::vector<std::string> arguments;
  for (char* const* arg = argv; *arg; ++arg) arguments.push_back(*arg);
  if (arguments.empty() || arguments[0] != path) __builtin_trap();
  g_started.push_back(arguments);
  return ENOEXEC;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PageBrowser browser;
  FuzzInput input(data, size);
  const std::string target = input.Part().substr(0, 600);
  const CString markup(input.Rest().substr(0, 2048));
  CheckOpen(CString(target));

  CObArray runs;
  Tokenize(markup, CTextStyle(), runs, 0);
  std::set<std::string> targets;
  for (int i = 0; i < runs.GetSize() && targets.size() < 4; ++i) {
    targets.insert(static_cast<const CTextRun*>(runs[i])->m_strHref.str());
  }
  ClearObArray(runs);
  for (const std::string& href : targets) CheckOpen(CString(href));
  return 0;
}
