// The demo's dialogs and application object on the headless host, driven
// from inside their modal loops.
#include "app/demo_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_app.h"
#include "app/resource.h"
#include "app/resources.h"
#include "app/sample_markup.h"
#include "platform/core/string_table.h"
#include "platform/draw/surface_cairo.h"
#include "platform/window/host_headless.h"

namespace {

class DemoDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { Use(HeadlessHost::Surfaces::Fixed); }
  void TearDown() override {
    SetWindowHost(nullptr);
    host.reset();
    RegisterDemoResources();  // undo what a test changed
  }
  void Use(HeadlessHost::Surfaces surfaces) {
    SetWindowHost(nullptr);
    host = std::make_unique<HeadlessHost>(surfaces);
    SetWindowHost(host.get());
    RegisterDemoResources();
  }
  // Runs the main dialog with `script` acting inside its modal loop; About
  // boxes opened meanwhile are noted and closed with their OK button.
  INT_PTR Run(CDemoDlg& dialog, const std::function<void(HWND)>& script) {
    host->duringModal = [&](HWND window) {
      if (host->Text(window) == "About TesselloDemo") {
        aboutBoxes.push_back(window);
        aboutControls = host->Children(window).size();
        aboutParent = host->Parent(window);
        host->Click(host->ChildById(window, IDOK));
        return;
      }
      script(window);
    };
    const INT_PTR result = dialog.DoModal();
    host->duringModal = nullptr;
    return result;
  }
  HWND Item(HWND dialog, int id) const { return host->ChildById(dialog, id); }
  // The last invalidation of a window, which must exist.
  HeadlessHost::Invalidation LastInvalidation(HWND window) const {
    for (auto it = host->invalidations.rbegin(); it != host->invalidations.rend(); ++it) {
      if (it->window == window) return *it;
    }
    ADD_FAILURE() << "no invalidation";
    return HeadlessHost::Invalidation{};
  }

  std::unique_ptr<HeadlessHost> host;
  std::vector<HWND> aboutBoxes;
  size_t aboutControls = 0;
  HWND aboutParent = nullptr;
};

TEST(DemoResources, IdentifiersAndTheSample) {
  struct Id {
    unsigned value, expected;
  } ids[] = {{IDD_ABOUT, 100},        {IDS_ABOUT_MENU, 101},   {IDD_DEMO, 102},
             {IDI_APP, 128},          {IDC_MARKUP_EDIT, 1000}, {IDC_REPAINT, 1001},
             {IDC_MARKUP_VIEW, 1003}, {IDM_ABOUT, 0x10}};
  for (const Id& id : ids) EXPECT_EQ(id.value, id.expected);

  // The sample spelled out again on purpose: this is the text the demo has
  // always started with, so an edit of the fixture file shows up here.
  const std::string sample = kSampleMarkup;
  const std::string first =
      "This text can be <b>bold</b>, <i>italic</i>, <font color=red>red</font>,<P "
      "align=center><font face=tahoma size=7 color=blue>big and centered</font></p> and point to "
      "a url ";
  ASSERT_EQ(sample.compare(0, first.size(), first), 0);
  // Then one link to a bare host name, unquoted, with the same address as its text.
  const std::string link = sample.substr(first.size());
  const std::string open = "<A HREF=";
  ASSERT_EQ(link.compare(0, open.size(), open), 0);
  const size_t close = link.find('>');
  ASSERT_NE(close, std::string::npos);
  const std::string address = link.substr(open.size(), close - open.size());
  EXPECT_EQ(link, open + address + ">" + address + "</a>");
  EXPECT_FALSE(address.empty());
  EXPECT_EQ(address.find_first_of("\"' :/"), std::string::npos);  // no quotes, no scheme
  EXPECT_EQ(sample.find('\n'), std::string::npos);                // one line
}

TEST_F(DemoDlgTest, InitialisationFillsTheBoxMenuIconsAndHandsTheMarkupOver) {
  CDemoDlg dialog;
  const HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APP));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(dialog.m_hIcon, icon);
  bool ran = false;
  Run(dialog, [&](HWND window) {
    ran = true;
    const HWND view = Item(window, IDC_MARKUP_VIEW);
    EXPECT_EQ(host->Text(Item(window, IDC_MARKUP_EDIT)), kSampleMarkup);

    // The entries of a sizable window without minimise or maximise boxes,
    // then the program's separator and About.
    const std::vector<MenuItem> menu = MenuItems(GetSystemMenu(window, FALSE));
    ASSERT_EQ(menu.size(), 6u);
    const UINT flags[] = {MF_STRING, MF_STRING, MF_SEPARATOR, MF_STRING, MF_SEPARATOR, MF_STRING};
    const UINT_PTR ids[] = {SC_MOVE, SC_SIZE, 0, SC_CLOSE, 0, 0x10u};
    const char* const texts[] = {"&Move", "&Size", "", "&Close", "", "&About TesselloDemo..."};
    for (size_t i = 0; i < menu.size(); ++i) {
      EXPECT_EQ(menu[i].flags, flags[i]) << i;
      EXPECT_EQ(menu[i].id, ids[i]) << i;
      EXPECT_EQ(menu[i].text, texts[i]) << i;
    }

    EXPECT_EQ(host->bigIcons[window], icon);
    EXPECT_EQ(host->smallIcons[window], icon);

    // The control is attached, has the markup and lays it out at its next paint.
    EXPECT_EQ(dialog.m_ctlMarkup.m_hWnd, view);
    EXPECT_NE(host->Style(view) & SS_NOTIFY, 0u);
    EXPECT_STREQ(dialog.m_ctlMarkup.m_strMarkup, kSampleMarkup);
    EXPECT_FALSE(dialog.m_ctlMarkup.m_bLaidOut);
    const auto invalidation = LastInvalidation(view);
    EXPECT_TRUE(invalidation.whole);
    EXPECT_TRUE(invalidation.erase);
    EXPECT_EQ(dialog.m_ctlMarkup.m_painter.m_arrRuns.GetSize(), 0);

    host->PaintPending();
    EXPECT_TRUE(dialog.m_ctlMarkup.m_bLaidOut);
    ASSERT_GT(dialog.m_ctlMarkup.m_painter.m_arrLinks.GetSize(), 0);
    const auto& link = *static_cast<CTextRun*>(dialog.m_ctlMarkup.m_painter.m_arrLinks[0]);
    EXPECT_EQ(link.m_strHref, "www.example.com");
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(dialog.m_ctlMarkup.m_hWnd, nullptr);
}

TEST_F(DemoDlgTest, WithAnEmptyAboutTextTheMenuKeepsOnlyItsOwnEntries) {
  RegisterStringResource(IDS_ABOUT_MENU, "");
  CDemoDlg dialog;
  std::vector<MenuItem> menu;
  Run(dialog, [&](HWND window) { menu = MenuItems(GetSystemMenu(window, FALSE)); });
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu.back().id, SC_CLOSE);
}

TEST_F(DemoDlgTest, RepaintPullsTheEditedSourceIntoTheControl) {
  CDemoDlg dialog;
  Run(dialog, [&](HWND window) {
    const HWND view = Item(window, IDC_MARKUP_VIEW), edit = Item(window, IDC_MARKUP_EDIT);
    host->PaintPending();
    const CObject* before = dialog.m_ctlMarkup.m_painter.m_arrRuns[0];

    host->SetText(edit, "<b>new</b>\r\nline");
    host->PaintPending();  // editing alone changes nothing painted
    EXPECT_STREQ(dialog.m_ctlMarkup.m_strMarkup, kSampleMarkup);
    EXPECT_EQ(dialog.m_ctlMarkup.m_painter.m_arrRuns[0], before);

    host->Click(Item(window, IDC_REPAINT));
    EXPECT_STREQ(dialog.m_strMarkup, "<b>new</b>\r\nline");
    EXPECT_STREQ(dialog.m_ctlMarkup.m_strMarkup, "<b>new</b>\r\nline");
    EXPECT_FALSE(dialog.m_ctlMarkup.m_bLaidOut);
    const auto invalidation = LastInvalidation(view);
    EXPECT_TRUE(invalidation.whole);
    EXPECT_TRUE(invalidation.erase);

    host->PaintPending();
    const CObArray& runs = dialog.m_ctlMarkup.m_painter.m_arrRuns;
    ASSERT_GE(runs.GetSize(), 2);
    EXPECT_EQ(static_cast<CTextRun*>(runs[0])->m_strText, "new");
    EXPECT_TRUE(static_cast<CTextRun*>(runs[0])->m_style->m_bBold);
    // The typed line break ends the first line.
    EXPECT_EQ(static_cast<CTextRun*>(runs[runs.GetSize() - 1])->m_nLine, 1);
  });
}

TEST_F(DemoDlgTest, SizeKeepsTheControlTenPixelsFromTheRightEdge) {
  CDemoDlg dialog;
  Run(dialog, [&](HWND window) {
    const HWND view = Item(window, IDC_MARKUP_VIEW);
    const RECT start = host->Spec(view)->rect;
    std::vector<RECT> others;
    for (int id : {IDOK, IDC_MARKUP_EDIT, IDC_REPAINT})
      others.push_back(host->Spec(Item(window, id))->rect);
    const RECT client = host->ClientRect(window);

    struct Case {
      int width, height;
    } cases[] = {
        {900, 700},
        {client.right, client.bottom},
        {start.left + 10, 300},  // the control's width becomes zero
        {start.left + 3, 300},   // and then negative, unclamped
        {600, 100},              // a short dialog leaves the height alone
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.width);
      host->PaintPending();
      host->MoveWindow(window, RECT{20, 30, 20 + c.width, 30 + c.height}, TRUE);
      EXPECT_EQ(host->Spec(view)->rect, (RECT{start.left, start.top, c.width - 10, start.bottom}));
      size_t i = 0;
      for (int id : {IDOK, IDC_MARKUP_EDIT, IDC_REPAINT}) {
        EXPECT_EQ(host->Spec(Item(window, id))->rect, others[i++]);
      }
    }
    // Wider again: the control lays out anew in its new width at the next paint.
    host->MoveWindow(window, RECT{0, 0, 1000, 700}, TRUE);
    EXPECT_FALSE(dialog.m_ctlMarkup.m_bLaidOut);
    host->PaintPending();
    EXPECT_TRUE(dialog.m_ctlMarkup.m_bLaidOut);
    EXPECT_EQ(host->ClientRect(view).right, 1000 - 10 - start.left);

    // Moving without resizing sends no WM_SIZE, so the control stays.
    const RECT placed = host->Spec(view)->rect;
    host->MoveWindow(window, RECT{50, 60, 1050, 760}, TRUE);
    EXPECT_EQ(host->Spec(view)->rect, placed);
    EXPECT_TRUE(dialog.m_ctlMarkup.m_bLaidOut);
  });
}

TEST_F(DemoDlgTest, AboutCommandsOpenTheAboutBoxOthersGoToDefaultProcessing) {
  struct Case {
    UINT command;
    bool about;
  } cases[] = {
      {IDM_ABOUT, true},
      {IDM_ABOUT | 0x3, true},  // the low four bits are the platform's and
                                // ignored
      {IDM_ABOUT | 0xF, true},
      {IDM_ABOUT + 0x10, false},
      {0, false},
  };
  CDemoDlg dialog;
  const INT_PTR result = Run(dialog, [&](HWND window) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.command);
      const size_t before = aboutBoxes.size();
      dialog.SendMessage(WM_SYSCOMMAND, c.command, 0);
      ASSERT_EQ(aboutBoxes.size(), before + (c.about ? 1 : 0));
      if (c.about) {
        EXPECT_FALSE(host->IsWindow(aboutBoxes.back()));  // closed and gone again
        EXPECT_EQ(aboutControls, 4u);
        EXPECT_EQ(aboutParent, nullptr);  // made without a parent window
      }
      EXPECT_TRUE(host->IsWindow(window));
    }
    // The window menu's Close ends the dialog as Cancel.
    dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(aboutBoxes.size(), 3u);
}

TEST_F(DemoDlgTest, MinimisedDialogDrawsItsIconCentred) {
  Use(HeadlessHost::Surfaces::Cairo);
  const IconImage* image = IconImageFor(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APP)), 32);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, 32);
  // Pixels of the surface that differ from the icon placed with its corner at (x, y).
  auto mismatches = [&](const CairoSurface& surface, int x, int y) {
    int wrong = 0;
    for (int j = 0; j < 32; ++j) {
      for (int i = 0; i < 32; ++i) {
        if (x + i < 0 || y + j < 0 || x + i >= surface.Width() || y + j >= surface.Height())
          continue;
        const std::uint32_t argb = image->pixels[static_cast<size_t>(j * 32 + i)];
        const COLORREF want = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        if (surface.PixelAt(x + i, y + j) != want) ++wrong;
      }
    }
    return wrong;
  };
  CDemoDlg dialog;
  Run(dialog, [&](HWND window) {
    EXPECT_EQ(reinterpret_cast<HICON>(dialog.SendMessage(WM_QUERYDRAGICON)), dialog.m_hIcon);
    dialog.Invalidate();
    host->PaintPending();  // not minimised: default processing draws no icon
    const auto& unminimised = static_cast<CairoSurface&>(*host->SurfaceOf(window));
    const RECT client = host->ClientRect(window);
    EXPECT_GT(mismatches(unminimised, (client.right - 31) / 2, (client.bottom - 31) / 2), 0);

    host->SetStyle(window, host->Style(window) | WS_MINIMIZE);
    struct Case {
      int width, height, x, y;  // the icon's corner: (size - 32 + 1) / 2, truncated toward zero
    } cases[] = {{101, 51, 35, 10}, {100, 50, 34, 9}, {20, 21, -5, -5}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.width);
      host->MoveWindow(window, RECT{0, 0, c.width, c.height}, TRUE);
      host->PaintPending();
      const auto& surface = static_cast<CairoSurface&>(*host->SurfaceOf(window));
      EXPECT_EQ(mismatches(surface, c.x, c.y), 0);
      EXPECT_GT(mismatches(surface, c.x + 1, c.y), 0);
    }
  });
}

TEST_F(DemoDlgTest, ApplicationRunsTheDialogAndForgetsItAfterwards) {
  EXPECT_EQ(AfxGetApp(), &theApp);
  CDemoDlg* running = nullptr;
  host->duringModal = [&](HWND window) {
    running = dynamic_cast<CDemoDlg*>(CWnd::FromHandle(window));
    EXPECT_EQ(theApp.m_pMainWnd, running);
    EXPECT_EQ(host->Text(Item(window, IDC_MARKUP_EDIT)), kSampleMarkup);
    EXPECT_EQ(host->Parent(window), nullptr);
    host->Click(Item(window, IDOK));
  };
  EXPECT_FALSE(theApp.InitInstance());
  host->duringModal = nullptr;
  EXPECT_NE(running, nullptr);
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  EXPECT_TRUE(host->Children(nullptr).empty());
}

}  // namespace
