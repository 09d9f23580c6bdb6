// tessello-label: markup from a file or standard input, shown in a
// resizable window that holds one markup static control filling it. Its
// links are reachable from the keyboard (Tab, Enter), show their targets in
// tooltips and offer to copy them from a context menu.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control/markup_static.h"
#include "platform/core/code_page.h"
#include "platform/window/host_gtk.h"
#include "tools/markup_file.h"
#include "tools/option_table.h"

namespace {

constexpr char kProgram[] = "tessello-label";
constexpr int kExitRefused = 2;  // bad usage, unreadable input
constexpr int kLabelId = 100;
constexpr RECT kFirstSize{0, 0, 420, 220};  // the frame's, which the label fills

// The frame keeps the control filling its client area.
class CLabelFrame : public CWnd {
 public:
  CMarkupStatic m_label;

 protected:
  void OnSize(UINT /*type*/, int width, int height) {
    if (m_label.IsWindow()) m_label.MoveWindow(0, 0, width, height, TRUE);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLabelFrame, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

const char kUsage[] =
    "Usage: tessello-label [OPTION]... [FILE]\n"
    "Shows markup from FILE (or standard input when FILE is '-' or missing) in a\n"
    "window of its own.\n"
    "\n";
const char kExitStatus[] =
    "\n"
    "Exit status: 0 the window was closed; 1 no display could be opened;\n"
    "2 bad usage or unreadable input.\n";

struct LabelOptions {
  UINT codePage = CP_UTF8;
  bool help = false;
  bool version = false;
  std::string input = "-";
};

std::vector<cli::OptionRow> OptionTable(LabelOptions& o) {
  const auto set = [](auto& field, auto value) {
    return [&field, value](const std::string&, const std::string&) { field = value; };
  };
  return {
      {0, "utf8", nullptr, "read FILE as UTF-8 (the default)", set(o.codePage, CP_UTF8)},
      {0, "cp1252", nullptr, "read FILE as Windows-1252", set(o.codePage, CP_WINDOWS_1252)},
      {'h', "help", nullptr, "print this help", set(o.help, true), true},
      {0, "version", nullptr, "print the version", set(o.version, true), true},
  };
}

std::string Usage() {
  LabelOptions unused;
  return kUsage + cli::OptionHelp(OptionTable(unused)) + kExitStatus;
}

LabelOptions ParseOptions(const std::vector<std::string>& args) {
  LabelOptions options;
  const std::vector<std::string> operands = cli::ParseArguments(OptionTable(options), args);
  if (operands.size() > 1) throw cli::UsageError{"more than one input file: '" + operands[1] + "'"};
  if (!operands.empty()) options.input = operands[0];
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  LabelOptions options;
  try {
    options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const cli::UsageError& error) {
    cli::PrintUsageError(kProgram, error.message, Usage());
    return kExitRefused;
  }
  // Help and version before the display, so that they work without one.
  if (options.help || options.version) {
    const std::string text = options.help ? Usage() : cli::VersionLine(kProgram) + "\n";
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kExitRefused;
  }
  SetProcessCodePage(options.codePage);
  std::string markup;
  if (!ReadMarkupFile(options.input, markup)) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", kProgram,
                 MarkupSourceName(options.input).c_str(), std::strerror(errno));
    return kExitRefused;
  }
  // GTK sees the program's name alone: the arguments were ours.
  int gtkArgc = 1;
  char** gtkArgv = argv;
  std::unique_ptr<GtkHost> host = GtkHost::OpenOrExit(&gtkArgc, &gtkArgv);
  SetWindowHost(host.get());
  AfxSetAppName("Tessello Label");

  CLabelFrame frame;
  frame.CreateEx(
      WindowSpec{"#frame", "Tessello Label", WS_OVERLAPPED | WS_THICKFRAME, 0, kFirstSize});
  WindowSpec labelSpec{"static", "", WS_CHILD | WS_VISIBLE, 0, kFirstSize, frame.m_hWnd, kLabelId};
  frame.m_label.SubclassWindow(host->CreateWindowFor(labelSpec));
  frame.m_label.EnableLinkAccess(LinkAccess::Keyboard | LinkAccess::Tooltips |
                                 LinkAccess::ContextMenu);
  frame.m_label.m_strMarkup = CString(markup);
  frame.m_label.m_bLaidOut = 0;
  frame.m_label.InvalidateRect(nullptr, TRUE);
  frame.ShowWindow(1);
  frame.m_label.SetFocus();
  host->RunModal(frame.m_hWnd);
  return 0;
}
