// Dialogs on the headless host with the demo's resources: templates made
// into windows in dialog units, data exchange, and the ways a modal dialog ends.
#include "platform/window/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/resource.h"
#include "app/resources.h"
#include "app/version_info.h"
#include "control/markup_static.h"
#include "platform/draw/surface_cairo.h"
#include "platform/window/host_headless.h"

namespace {

// The rule of the dialog manager: a value times the base unit over 4 (across)
// or 8 (down), rounded to the nearest pixel.
int Scale(int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; }

RECT Pixels(const DialogBaseUnits& base, int x, int y, int cx, int cy) {
  const int left = Scale(x, base.x, 4), top = Scale(y, base.y, 8);
  return RECT{left, top, left + Scale(cx, base.x, 4), top + Scale(cy, base.y, 8)};
}

struct Control {
  std::string className, text;
  int id;
  int x, y, cx, cy;
  DWORD style;
  bool hasIcon;
};

struct Made {
  std::string caption;
  DWORD style = 0, exStyle = 0;
  RECT rect{};
  std::string fontFace;
  int fontPixels = 0;
  std::vector<WindowSpec> controls;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Use(std::make_unique<HeadlessHost>(HeadlessHost::Surfaces::Fixed)); }
  void TearDown() override {
    SetWindowHost(nullptr);
    host.reset();
  }
  void Use(std::unique_ptr<HeadlessHost> next) {
    SetWindowHost(nullptr);
    host = std::move(next);
    SetWindowHost(host.get());
    RegisterDemoResources();
  }
  // Runs the dialog with `script` acting inside its modal loop.
  INT_PTR Run(CDialog& dialog, const std::function<void(HWND)>& script) {
    host->duringModal = script;
    const INT_PTR result = dialog.DoModal();
    host->duringModal = nullptr;
    return result;
  }
  Made Capture(HWND window) const {
    const WindowSpec& spec = *host->Spec(window);
    Made made{spec.text, spec.style, spec.exStyle, spec.rect, spec.fontFace, spec.fontPixels, {}};
    for (HWND child : host->Children(window)) made.controls.push_back(*host->Spec(child));
    return made;
  }
  HWND Item(HWND dialog, int id) const { return host->ChildById(dialog, id); }

  std::unique_ptr<HeadlessHost> host;
};

TEST(DialogUnits, ConvertThroughTheBaseUnits) {
  struct Case {
    DialogBaseUnits base;
    int x, y, cx, cy;
    RECT pixels;
  } cases[] = {
      {{6, 13}, 0, 0, 4, 8, {0, 0, 6, 13}},  // 4 units across and 8 down are one base unit
      {{6, 13}, 7, 7, 306, 58, {11, 11, 470, 105}},
      {{6, 13}, 263, 210, 50, 14, {395, 341, 470, 364}},  // halves round up
      {{7, 16}, 320, 231, 0, 0, {560, 462, 560, 462}},
      {{12, 26}, 1, 1, 1, 1, {3, 3, 6, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialogUnitsToPixels(c.base, c.x, c.y, c.cx, c.cy), c.pixels) << c.x << "," << c.y;
  }
}

TEST(DialogUnits, BaseUnitsAreTheFontsAverageWidthAndHeight) {
  for (int dpi : {96, 120, 192}) {
    const DialogBaseUnits base = MeasureDialogFont("MS Sans Serif", 8, dpi);
    // The same font measured here: the average of the 52 letters, rounded,
    // and the cell height.
    CairoSurface surface(1, 1, dpi);
    CDC dc(&surface);
    CFont font;
    font.CreateFont(-((8 * dpi + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                    0, "MS Sans Serif");
    CFont* saved = dc.SelectObject(&font);
    const SIZE letters =
        dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
    TEXTMETRICA metrics;
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(saved);
    EXPECT_EQ(base.x, (letters.cx / 26 + 1) / 2) << dpi;
    EXPECT_EQ(base.y, metrics.tmHeight) << dpi;
    EXPECT_GT(base.x, 0);
    EXPECT_GT(base.y, base.x);
  }
  const DialogBaseUnits normal = MeasureDialogFont("MS Sans Serif", 8, 96);
  const DialogBaseUnits twice = MeasureDialogFont("MS Sans Serif", 8, 192);
  EXPECT_GT(twice.x, normal.x);
  EXPECT_GT(twice.y, normal.y);
}

TEST_F(DialogTest, TemplatesBecomeWindowsWithEveryControl) {
  const char* copyright = kVersionStrings[5].value;
  struct Case {
    UINT id;
    const char* caption;
    DWORD style;  // while it runs, so shown
    DWORD exStyle;
    int cx, cy;
    std::vector<Control> controls;
  } cases[] = {
      {IDD_DEMO,
       "Tessello Demo",
       WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT,
       WS_EX_APPWINDOW,
       320,
       231,
       {
           {"button", "OK", IDOK, 263, 210, 50, 14,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, false},
           {"edit", "", IDC_MARKUP_EDIT, 7, 7, 306, 58,
            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE, false},
           {"button", "&Repaint", IDC_REPAINT, 263, 192, 50, 14,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, false},
           {"static", "Static", IDC_MARKUP_VIEW, 7, 70, 306, 112,
            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP | SS_LEFT, false},
       }},
      {IDD_ABOUT,
       "About TesselloDemo",
       WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
       0,
       235,
       55,
       {
           {"static", "", -1, 11, 17, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON, true},
           {"static", "TesselloDemo Version 1.1", -1, 40, 10, 119, 8,
            WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, false},
           {"static", copyright, -1, 40, 25, 119, 8, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT,
            false},
           {"button", "OK", IDOK, 178, 7, 50, 14,
            WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, false},
       }},
  };
  const DialogBaseUnits base = MeasureDialogFont("MS Sans Serif", 8, 96);
  const HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APP));
  ASSERT_NE(icon, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    CDialog dialog(c.id);
    Made made;
    Run(dialog, [&](HWND window) { made = Capture(window); });
    EXPECT_EQ(made.caption, c.caption);
    EXPECT_EQ(made.style, c.style);
    EXPECT_EQ(made.exStyle, c.exStyle);
    EXPECT_EQ(made.rect, Pixels(base, 0, 0, c.cx, c.cy));
    EXPECT_FALSE(made.fontFace.empty());  // the face fontconfig matched
    EXPECT_EQ(made.fontPixels, 11);       // 8 points at 96 dots per inch
    ASSERT_EQ(made.controls.size(), c.controls.size());
    for (size_t i = 0; i < c.controls.size(); ++i) {
      const Control& want = c.controls[i];
      const WindowSpec& got = made.controls[i];  // in template order, the tab order
      SCOPED_TRACE(i);
      EXPECT_EQ(got.className, want.className);
      EXPECT_EQ(got.text, want.text);
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.style, want.style);
      EXPECT_EQ(got.rect, Pixels(base, want.x, want.y, want.cx, want.cy));
      EXPECT_EQ(got.icon, want.hasIcon ? icon : nullptr);
      EXPECT_EQ(got.fontFace, made.fontFace);
      EXPECT_EQ(got.fontPixels, made.fontPixels);
    }
  }
}

TEST_F(DialogTest, DialogFontFollowsTheResolution) {
  Use(std::make_unique<HeadlessHost>(HeadlessHost::Surfaces::Fixed, 120));
  CDialog dialog(IDD_DEMO);
  Made made;
  Run(dialog, [&](HWND window) { made = Capture(window); });
  EXPECT_EQ(made.fontPixels, 13);  // 8 points at 120 dots per inch
  const DialogBaseUnits base = MeasureDialogFont("MS Sans Serif", 8, 120);
  EXPECT_EQ(made.rect, Pixels(base, 0, 0, 320, 231));
  const DialogBaseUnits smaller = MeasureDialogFont("MS Sans Serif", 8, 96);
  EXPECT_GT(made.rect.right, Pixels(smaller, 0, 0, 320, 231).right);
}

// Counts the attachments: the markup control's own PreSubclassWindow adds SS_NOTIFY.
class CountingMarkup : public CMarkupStatic {
 public:
  void PreSubclassWindow() override {
    ++attachments;
    CMarkupStatic::PreSubclassWindow();
  }
  int attachments = 0;
};

class ExchangeDlg : public CDialog {
 public:
  ExchangeDlg() : CDialog(IDD_DEMO) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_MARKUP_VIEW, view);
    DDX_Text(dx, IDC_MARKUP_EDIT, text);
    DDX_Text(dx, 4242, absent);  // no such control: the string stays
  }
  CountingMarkup view;
  CString text = "first\r\nsecond";
  CString absent = "kept";
};

TEST_F(DialogTest, DataExchangeSubclassesOnceAndMovesTextBothWays) {
  ExchangeDlg dialog;
  Run(dialog, [&](HWND window) {
    const HWND view = Item(window, IDC_MARKUP_VIEW), edit = Item(window, IDC_MARKUP_EDIT);
    // OnInitDialog's exchange went to the controls.
    EXPECT_EQ(dialog.view.m_hWnd, view);
    EXPECT_EQ(CWnd::FromHandle(view), &dialog.view);
    EXPECT_EQ(dialog.view.attachments, 1);
    EXPECT_EQ(host->Style(view), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP | SS_NOTIFY);
    EXPECT_EQ(host->Text(edit), "first\r\nsecond");

    host->SetStyle(view, host->Style(view) & ~SS_NOTIFY);
    host->SetText(edit, "typed\r\nin");
    dialog.UpdateData(TRUE);  // from the controls
    EXPECT_STREQ(dialog.text, "typed\r\nin");
    EXPECT_STREQ(dialog.absent, "kept");
    EXPECT_EQ(dialog.view.attachments, 1);  // attached already: not subclassed again
    EXPECT_EQ(host->Style(view) & SS_NOTIFY, 0u);

    dialog.text = "back";
    dialog.UpdateData(FALSE);  // to the controls
    EXPECT_EQ(host->Text(edit), "back");
    EXPECT_EQ(dialog.view.attachments, 1);
  });
  EXPECT_EQ(dialog.view.m_hWnd, nullptr);  // the window went with the dialog
  // A second run makes new windows, and the first exchange attaches again.
  HWND second = nullptr;
  Run(dialog, [&](HWND window) { second = Item(window, IDC_MARKUP_VIEW); });
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(dialog.view.attachments, 2);
}

TEST_F(DialogTest, WaysAModalDialogEnds) {
  struct Case {
    const char* how;
    std::function<void(CDialog&, HWND)> act;
    INT_PTR result;
    bool saved;  // the edit box's text went into the string
  } cases[] = {
      {"OK button", [&](CDialog&, HWND w) { host->Click(Item(w, IDOK)); }, IDOK, true},
      {"Escape", [](CDialog& d, HWND) { d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0)); },
       IDCANCEL, false},
      {"WM_CLOSE", [](CDialog& d, HWND) { d.SendMessage(WM_CLOSE); }, IDCANCEL, false},
      {"window menu Close", [](CDialog& d, HWND) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE); },
       IDCANCEL, false},
      {"EndDialog", [](CDialog& d, HWND) { d.EndDialog(7); }, 7, false},
      {"nothing: the headless loop returns at once", [](CDialog&, HWND) {}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ExchangeDlg dialog;
    HWND window = nullptr;
    const INT_PTR result = Run(dialog, [&](HWND w) {
      window = w;
      host->SetText(Item(w, IDC_MARKUP_EDIT), "edited");
      c.act(dialog, w);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(dialog.text, c.saved ? "edited" : "first\r\nsecond");
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_FALSE(host->IsWindow(window));
    EXPECT_TRUE(host->Children(nullptr).empty());  // nothing left behind
  }
}

// The keyboard of a dialog: the first tab stop has the focus at the start,
// Tab walks the tab stops in template order and Shift+Tab back, wrapping
// around and passing the static; Ctrl+Tab types a tab into the multi-line
// edit box, where a plain Tab leaves it.
TEST_F(DialogTest, TabWalksTheControlsAndCtrlTabTypesATabIntoTheEditBox) {
  CDialog dialog(IDD_DEMO);
  bool ran = false;
  Run(dialog, [&](HWND w) {
    ran = true;
    const HWND ok = Item(w, IDOK), edit = Item(w, IDC_MARKUP_EDIT), repaint = Item(w, IDC_REPAINT);
    EXPECT_EQ(host->GetFocus(), ok);
    host->SetText(edit, "abc");
    using Held = HeadlessHost::Modifiers;
    const struct {
      Held held;
      HWND focus;
    } presses[] = {
        {Held::None, edit},     {Held::None, repaint}, {Held::None, ok},
        {Held::Shift, repaint}, {Held::Shift, edit},   {Held::Shift, ok},
        {Held::None, edit},     {Held::Control, edit}, {Held::None, repaint},
    };
    for (const auto& press : presses) {
      host->PressKey(VK_TAB, press.held);
      EXPECT_EQ(host->GetFocus(), press.focus) << static_cast<unsigned>(press.held);
    }
    EXPECT_EQ(host->Text(edit), "abc\t");  // the one Ctrl+Tab, in the edit box
    // Ctrl+Tab elsewhere moves on as Tab does.
    host->PressKey(VK_TAB, Held::Control);
    EXPECT_EQ(host->GetFocus(), ok);
    // A disabled or hidden control is passed over.
    host->SetStyle(repaint, host->Style(repaint) | WS_DISABLED);
    host->SetFocus(edit);
    host->PressKey(VK_TAB);
    EXPECT_EQ(host->GetFocus(), ok);
    host->ShowWindow(edit, false);
    host->PressKey(VK_TAB);
    EXPECT_EQ(host->GetFocus(), ok);  // the only one left
  });
  EXPECT_TRUE(ran);
}

TEST_F(DialogTest, NextTabItemWrapsAndStartsFromEitherEnd) {
  CDialog dialog(IDD_DEMO);
  Run(dialog, [&](HWND w) {
    const HWND ok = Item(w, IDOK), edit = Item(w, IDC_MARKUP_EDIT), repaint = Item(w, IDC_REPAINT),
               view = Item(w, IDC_MARKUP_VIEW);
    const struct {
      HWND from;
      BOOL previous;
      HWND next;
    } cases[] = {
        {nullptr, FALSE, ok}, {nullptr, TRUE, repaint}, {repaint, FALSE, ok},   {ok, TRUE, repaint},
        {view, FALSE, ok},    {view, TRUE, repaint},    {edit, FALSE, repaint},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(GetNextDlgTabItem(w, c.from, c.previous), c.next)
          << host->ControlId(c.from) << " " << c.previous;
    }
  });
  // A dialog whose OnInitDialog returns false keeps the focus where it set it.
  struct Keeping : CDialog {
    Keeping() : CDialog(IDD_DEMO) {}
    BOOL OnInitDialog() override { return FALSE; }
  } keeping;
  HWND focus = reinterpret_cast<HWND>(1);
  Run(keeping, [&](HWND) { focus = host->GetFocus(); });
  EXPECT_EQ(focus, nullptr);
}

TEST_F(DialogTest, WithoutATemplateOrHostNothingIsMade) {
  CDialog unknown(4711);
  bool ran = false;
  EXPECT_EQ(Run(unknown, [&](HWND) { ran = true; }), -1);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(host->Children(nullptr).empty());

  SetWindowHost(nullptr);
  CDialog demo(IDD_DEMO);
  EXPECT_EQ(demo.DoModal(), -1);
  EXPECT_EQ(demo.m_hWnd, nullptr);
}

}  // namespace
