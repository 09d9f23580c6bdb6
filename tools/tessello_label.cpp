// tessello-label: markup from a file or standard input, shown in a
// resizable window that holds one markup static control filling it. Its
// links are reachable from the keyboard (Tab, Enter), show their targets in
// tooltips and offer to copy them from a context menu.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "control/markup_static.h"
#include "platform/draw/text_codec.h"
#include "platform/window/host_gtk.h"
#include "tools/markup_file.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<GtkHost> host = GtkHost::OpenOrExit(&argc, &argv);
  SetWindowHost(host.get());
  AfxSetAppName("Tessello Label");

  bool utf8 = false;
  std::string path = "-";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--utf8") {
      utf8 = true;
    } else if (arg == "--help") {
      std::printf(
          "usage: tessello-label [--utf8] [FILE]\nShows markup from FILE or standard input.\n");
      return 0;
    } else {
      path = argv[i];
    }
  }
  std::string markup;
  if (!ReadMarkupFile(path, markup)) {
    std::fprintf(stderr, "tessello-label: cannot read %s\n", MarkupSourceName(path).c_str());
    return 2;
  }
  if (utf8) markup = Utf8ToWindows1252(markup);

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
