// The markup static control's opt-in link abilities on the headless host:
// keyboard focus walking the links with a focus frame, opening the framed
// link, link tooltips and the copy menu; and, with them off, no change.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "control/markup_static.h"
#include "engine/plain_text.h"
#include "platform/draw/surface_cairo.h"
#include "platform/draw/surface_fixed.h"
#include "platform/window/host_headless.h"
#include "tests/shell/sandbox.h"

namespace {

using Held = HeadlessHost::Modifiers;

constexpr int kStaticId = 1000;
// These must match the hrefs in kMarkup letter for letter, since PiecesOf finds a link's pieces by
// comparing its href with them.
const char kOne[] = "http://example.com/one";
const char kTwo[] = "http://example.com/two";
const char kThree[] = "http://example.com/three";
// Three links; the second is long enough to wrap onto the next line.
const char kMarkup[] =
    "Go to <a href=http://example.com/one>one</a>, then <a href=http://example.com/two>the "
    "second link, which is long enough to wrap</a> and <a href=http://example.com/three>three</a>"
    " &amp; stop.";
// What PlainText makes of kMarkup: the tags are gone and the entity &amp; has become a plain
// ampersand. The copy menu is expected to put exactly this on the clipboard.
const char kMarkupText[] =
    "Go to one, then the second link, which is long enough to wrap and three & stop.";

// RECT has no ordering of its own. Comparing left, top, right and bottom in turn gives a strict
// order, so two lists of rectangles can be sorted and compared whatever order the control produced
// them in.
struct ByCorners {
  bool operator()(const RECT& a, const RECT& b) const {
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
  }
};
void Sort(std::vector<RECT>& rects) { std::sort(rects.begin(), rects.end(), ByCorners()); }

std::string Describe(const RECT& r) {
  std::ostringstream out;
  out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
  return out.str();
}

// Gives each test a headless host, a frame window and a static child subclassed by the control,
// with kMarkup already painted. The link abilities are still off at that point, so each test turns
// on what it needs and then drives the control through the host's keys, mouse and focus.
class LinkAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(HeadlessHost::Surfaces::Fixed); }
  // The control goes first because it still withdraws things from the host as it is destroyed,
  // such as its tooltip provider.
  void TearDown() override {
    control.reset();
    host.reset();
  }

  // Also called from within a test to change the kind of surface. It then replaces the control and
  // host made by SetUp, so abilities turned on earlier are lost and window handles taken earlier
  // no longer apply.
  void Start(HeadlessHost::Surfaces surfaces) {
    control.reset();
    host = std::make_unique<HeadlessHost>(surfaces);
    SetWindowHost(host.get());
    frame = host->CreateWindowFor(WindowSpec{"#frame", "Test", WS_VISIBLE, 0, {100, 50, 400, 250}});
    staticWindow = host->CreateWindowFor(WindowSpec{
        "static", "Static", WS_CHILD | WS_VISIBLE, 0, {10, 20, 290, 180}, frame, kStaticId});
    control = std::make_unique<CMarkupStatic>();
    // A failed ASSERT returns from Start only, not from the test that called it.
    ASSERT_TRUE(control->SubclassWindow(staticWindow));
    Show(kMarkup);
    host->PaintPending();
  }

  // The owner's protocol for new markup.
  void Show(const char* markup) {
    control->m_strMarkup = markup;
    // The markup is written straight into the member, so the control is not told of the change.
    // Clearing this flag is what marks the old layout as stale; the next paint then works from the
    // new text.
    control->m_bLaidOut = 0;
    control->InvalidateRect(nullptr, TRUE);
  }

  // Does no range check: i must be at least 0 and below m_arrLinks.GetSize(). The cast holds only
  // as long as the painter puts nothing but CTextRun objects into that array.
  const CTextRun& Link(int i) const {
    return *static_cast<const CTextRun*>(control->m_painter.m_arrLinks[i]);
  }
  // A link that wraps has one entry in the array per piece, all with the same href, so the result
  // has one rectangle per piece in the array's order. An unknown target gives an empty list. The
  // rectangles are copies and go stale with the next layout.
  std::vector<RECT> PiecesOf(const char* target) const {
    std::vector<RECT> pieces;
    for (int i = 0; i < control->m_painter.m_arrLinks.GetSize(); ++i) {
      if (Link(i).m_strHref == target) pieces.push_back(Link(i).m_rect);
    }
    return pieces;
  }
  // A negative focus index means that no link is framed, which comes back as the empty string. The
  // answer names the link's target, not which of its pieces the index points at.
  std::string FramedTarget() const {
    return control->m_nFocusLink < 0 ? "" : Link(control->m_nFocusLink).m_strHref.str();
  }
  // Takes the piece by value, so the caller's rectangle stays as it was. A piece of {10,20,30,40}
  // gives {9,19,31,41}.
  static RECT Framed(RECT piece) {
    InflateRect(&piece, 1, 1);
    return piece;
  }
  // The four one-pixel edges of the frame around each piece.
  static std::vector<RECT> FrameEdges(const std::vector<RECT>& pieces) {
    std::vector<RECT> edges;
    for (const RECT& piece : pieces) {
      const RECT r = Framed(piece);
      // The top and bottom edges take the corners and the side edges leave them out, so no pixel
      // belongs to two edges. For the piece {10,20,30,40} the four are {9,19,31,20}, {9,40,31,41},
      // {9,20,10,40} and {30,20,31,40}.
      edges.push_back(RECT{r.left, r.top, r.right, r.top + 1});
      edges.push_back(RECT{r.left, r.bottom - 1, r.right, r.bottom});
      edges.push_back(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1});
      edges.push_back(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1});
    }
    Sort(edges);
    return edges;
  }

  // The cast is valid only while the host was started with fixed surfaces. A test that restarts on
  // cairo must therefore not use this, nor Repaint or FillsOverText, which rely on it.
  FixedSurface& Fixed() { return static_cast<FixedSurface&>(*host->SurfaceOf(staticWindow)); }
  // A paint of the whole control, with the surface's calls of it.
  std::vector<FixedSurface::Call> Repaint() {
    control->Invalidate();
    // Cleared just before the paint, so that the list holds the calls of this one paint and none
    // from earlier ones.
    Fixed().ClearCalls();
    host->PaintPending();
    return Fixed().Calls();
  }
  // What a paint fills beyond the background: the frame, if any.
  std::vector<RECT> FillsOverText() {
    std::vector<RECT> fills;
    // The first solid fill of a paint is taken to be the background and is skipped. This relies on
    // the control filling its background before it draws a frame; in another order an edge of the
    // frame would be dropped instead.
    bool background = true;
    for (const auto& call : Repaint()) {
      if (call.kind != FixedSurface::CallKind::FillSolidRect) continue;
      if (!background) fills.push_back(call.rect);
      background = false;
    }
    Sort(fills);
    return fills;
  }

  POINT ToScreen(POINT client) const {
    const POINT origin = host->ClientOrigin(staticWindow);
    return POINT{origin.x + client.x, origin.y + client.y};
  }
  // The midpoint, rounded towards the left and top for client coordinates, so it lies inside even
  // a rectangle one pixel wide: left 10 and right 11 give 10.
  static POINT Inside(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  std::unique_ptr<HeadlessHost> host;
  HWND frame = nullptr, staticWindow = nullptr;
  std::unique_ptr<CMarkupStatic> control;
};

// Checks the layout the other tests build on. They index the second piece of kTwo without looking
// at the count first, so a change of font, width or markup that stops the wrap should show up
// here.
TEST_F(LinkAccessTest, TheMarkupHasThreeLinksOfWhichTheSecondWraps) {
  ASSERT_EQ(PiecesOf(kOne).size(), 1u);
  ASSERT_GE(PiecesOf(kTwo).size(), 2u);
  ASSERT_EQ(PiecesOf(kThree).size(), 1u);
  EXPECT_LT(PiecesOf(kTwo)[0].top, PiecesOf(kTwo)[1].top);
}

// Everything a user can do with the new abilities, done to a control that
// never turned them on, leaves its paint, invalidations and host untouched.
TEST_F(LinkAccessTest, WithTheAbilitiesOffKeysMenusAndTooltipsChangeNothing) {
  EXPECT_FALSE(control->m_bKeyboardLinks);
  EXPECT_FALSE(control->m_bLinkTooltips);
  EXPECT_FALSE(control->m_bLinkMenu);
  EXPECT_FALSE(host->IsFocusable(staticWindow));
  EXPECT_FALSE(host->HasTooltipProvider(staticWindow));
  const std::vector<FixedSurface::Call> before = Repaint();

  host->SetFocus(staticWindow);  // a window system may still give it the focus
  // Counted after the first Repaint and compared before the second, because Repaint invalidates
  // the control itself.
  const size_t invalidations = host->invalidations.size();
  for (UINT key : {VK_TAB, VK_RETURN, VK_SPACE, VK_ESCAPE, VK_APPS, VK_F10}) {
    for (Held held : {Held::None, Held::Shift}) {
      // A zero answer asks for no keys, so a dialog keeps Tab, Enter and Escape for its own use.
      EXPECT_EQ(control->SendMessage(WM_GETDLGCODE, key), 0) << key;
      EXPECT_FALSE(host->PressKey(key, held)) << key;
      control->SendMessage(WM_KEYDOWN, key, 1);  // delivered even so
    }
  }
  host->SetCursorPos(ToScreen(Inside(PiecesOf(kTwo)[1])));
  host->RightClick(staticWindow);
  // Both coordinates set to -1 are how the system marks a context menu asked for by keyboard, so
  // this covers the way in that the right click above does not.
  control->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(staticWindow),
                       MAKELPARAM(0xFFFF, 0xFFFF));
  EXPECT_FALSE(host->QueryTooltip(staticWindow, Inside(PiecesOf(kOne)[0])).shown);

  EXPECT_EQ(control->m_nFocusLink, -1);
  EXPECT_EQ(host->invalidations.size(), invalidations);
  EXPECT_TRUE(host->menus.empty());
  EXPECT_TRUE(host->clipboard.empty());
  EXPECT_TRUE(host->messageBoxes.empty());  // Enter and Space opened nothing
  const std::vector<FixedSurface::Call> after = Repaint();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].kind, before[i].kind) << i;
    EXPECT_EQ(after[i].rect, before[i].rect) << i;
    EXPECT_EQ(after[i].text, before[i].text) << i;
    EXPECT_EQ(after[i].colour, before[i].colour) << i;
  }
}

// Each call sets exactly the abilities it names, whatever was on before.
TEST_F(LinkAccessTest, EveryCombinationOfAbilitiesTurnsOnThoseNamedAndNoOther) {
  // All eight sets, each followed by its complement, so that every ability
  // goes on and off from every state of the others.
  for (unsigned set : {0u, 7u, 1u, 6u, 2u, 5u, 3u, 4u, 0u}) {
    // Bit 1 stands for the keyboard, bit 2 for tooltips and bit 4 for the menu, so 5 means
    // keyboard and menu without tooltips.
    LinkAccess abilities = LinkAccess::None;
    if (set & 1) abilities = abilities | LinkAccess::Keyboard;
    if (set & 2) abilities = abilities | LinkAccess::Tooltips;
    if (set & 4) abilities = abilities | LinkAccess::ContextMenu;
    control->EnableLinkAccess(abilities);
    EXPECT_EQ(control->m_bKeyboardLinks != 0, (set & 1) != 0) << set;
    // The keyboard and tooltip abilities also have a state in the host, which must follow the
    // control's flag. The menu is checked by its flag alone.
    EXPECT_EQ(host->IsFocusable(staticWindow), (set & 1) != 0) << set;
    EXPECT_EQ(control->m_bLinkTooltips != 0, (set & 2) != 0) << set;
    EXPECT_EQ(host->HasTooltipProvider(staticWindow), (set & 2) != 0) << set;
    EXPECT_EQ(control->m_bLinkMenu != 0, (set & 4) != 0) << set;
  }
}

TEST_F(LinkAccessTest, TabAndShiftTabWalkTheLinksAndLeaveAtEitherEnd) {
  control->EnableLinkAccess(LinkAccess::Keyboard);
  EXPECT_TRUE(host->IsFocusable(staticWindow));
  host->SetFocus(staticWindow);
  EXPECT_EQ(FramedTarget(), "");  // taking the focus frames nothing yet
  struct Step {
    Held held;
    const char* framed;  // "" for none
    bool taken;          // false: the Tab left the control
  };
  // From no frame, Tab enters at the first link and Shift+Tab at the last. The fourth step leaves
  // past kThree and ends unframed, so the fifth starts again at kOne; the sixth goes back past
  // kOne and leaves, so the seventh enters at kThree.
  const Step steps[] = {
      {Held::None, kOne, true},    {Held::None, kTwo, true},    {Held::None, kThree, true},
      {Held::None, "", false},     {Held::None, kOne, true},    {Held::Shift, "", false},
      {Held::Shift, kThree, true}, {Held::Shift, kTwo, true},   {Held::Shift, kOne, true},
      {Held::Shift, "", false},    {Held::Shift, kThree, true},
  };
  for (const Step& step : steps) {
    const size_t changes = host->focusChanges.size();
    EXPECT_EQ(host->PressKey(VK_TAB, step.held), step.taken) << step.framed;
    EXPECT_EQ(FramedTarget(), step.framed);
    // With no other tab stop the focus goes and comes back; otherwise it stays.
    EXPECT_EQ(host->focusChanges.size(), changes + (step.taken ? 0 : 2)) << step.framed;
    EXPECT_EQ(host->GetFocus(), staticWindow);
  }
}

TEST_F(LinkAccessTest, TabPastEitherEndMovesToTheNextTabStopWhoseTabComesBackToTheFirstLink) {
  control->EnableLinkAccess(LinkAccess::Keyboard);
  const HWND other = host->CreateWindowFor(
      WindowSpec{"static", "", WS_CHILD | WS_VISIBLE, 0, {10, 185, 100, 195}, frame, 2000});
  // A static child is no tab stop by default, so the host has to be told before Tab can move
  // there.
  host->SetFocusable(other, true);
  host->SetFocus(staticWindow);
  for (int i = 0; i < 3; ++i) host->PressKey(VK_TAB);
  ASSERT_EQ(FramedTarget(), kThree);
  // False means that the focused control did not take the key; the host then moves the focus on,
  // as the next check shows.
  EXPECT_FALSE(host->PressKey(VK_TAB));
  EXPECT_EQ(host->GetFocus(), other);
  EXPECT_EQ(FramedTarget(), "");         // losing the focus took the frame away
  EXPECT_FALSE(host->PressKey(VK_TAB));  // the other window wants no Tab
  EXPECT_EQ(host->GetFocus(), staticWindow);
  EXPECT_EQ(FramedTarget(), kOne);  // the Tab that brought the focus in
  // The same round trip backwards: Shift+Tab on the first link leaves, and the Shift+Tab that
  // brings the focus back frames the last link rather than the first.
  EXPECT_FALSE(host->PressKey(VK_TAB, Held::Shift));
  EXPECT_EQ(host->GetFocus(), other);
  EXPECT_FALSE(host->PressKey(VK_TAB, Held::Shift));
  EXPECT_EQ(host->GetFocus(), staticWindow);
  EXPECT_EQ(FramedTarget(), kThree);
}

TEST_F(LinkAccessTest, TheFrameSurroundsEveryPieceOfTheFramedLinkAndNothingElse) {
  control->EnableLinkAccess(LinkAccess::Keyboard);
  host->SetFocus(staticWindow);
  EXPECT_TRUE(FillsOverText().empty());
  const char* const order[] = {kOne, kTwo, kThree};
  const char* previous = nullptr;
  for (const char* target : order) {
    // Only what this one key press invalidates is compared, so the mark is read before the press
    // and the list is checked before FillsOverText invalidates the whole control.
    const size_t mark = host->invalidations.size();
    host->PressKey(VK_TAB);
    ASSERT_EQ(FramedTarget(), target);
    // The old and the new frame are repainted.
    std::vector<RECT> invalidated;
    for (size_t i = mark; i < host->invalidations.size(); ++i) {
      invalidated.push_back(host->invalidations[i].rect);
    }
    std::vector<RECT> expected;
    // On the first round there is no earlier link, so just the frame of kOne is expected. On the
    // second it is that frame plus one for each piece of kTwo. Whole lists are compared, so a
    // missing, extra or repeated rectangle fails.
    for (const char* link : {previous, target}) {
      if (!link) continue;
      for (const RECT& piece : PiecesOf(link)) expected.push_back(Framed(piece));
    }
    Sort(invalidated);
    Sort(expected);
    EXPECT_EQ(invalidated, expected) << target;

    const std::vector<RECT> fills = FillsOverText();
    const std::vector<RECT> edges = FrameEdges(PiecesOf(target));
    // Four edges per piece. The counts must agree before the loop, which indexes both lists with
    // the same i.
    ASSERT_EQ(fills.size(), edges.size()) << target;
    for (size_t i = 0; i < fills.size(); ++i) {
      EXPECT_EQ(fills[i], edges[i]) << target << " fill " << Describe(fills[i]);
    }
    previous = target;
  }
}

// On the cairo surface: the frame's pixels are dark all round each piece of
// the framed link, while around another link the face colour shows.
TEST_F(LinkAccessTest, TheFramePaintsAroundTheWrappedLinksPieces) {
  // Real pixels are needed here. The restart makes a new control, so the ability has to be turned
  // on after it.
  Start(HeadlessHost::Surfaces::Cairo);
  control->EnableLinkAccess(LinkAccess::Keyboard);
  host->SetFocus(staticWindow);
  host->PressKey(VK_TAB);
  host->PressKey(VK_TAB);
  ASSERT_EQ(FramedTarget(), kTwo);
  control->Invalidate();
  host->PaintPending();
  auto& surface = static_cast<CairoSurface&>(*host->SurfaceOf(staticWindow));
  // A limit on each channel instead of one exact colour, so the check does not depend on the
  // precise shade of the frame.
  const auto dark = [&](int x, int y) {
    const COLORREF c = surface.PixelAt(x, y);
    return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
  };
  // Lists each border pixel once, the corners with the top and bottom rows. A rectangle of
  // {9,19,31,41} gives 22 points in each of those rows and 20 on each side, 84 in all.
  const auto perimeter = [](const RECT& r) {
    std::vector<POINT> points;
    for (int x = r.left; x < r.right; ++x) {
      points.push_back(POINT{x, r.top});
      points.push_back(POINT{x, r.bottom - 1});
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
      points.push_back(POINT{r.left, y});
      points.push_back(POINT{r.right - 1, y});
    }
    return points;
  };
  const std::vector<RECT> pieces = PiecesOf(kTwo);
  ASSERT_GE(pieces.size(), 2u);
  for (const RECT& piece : pieces) {
    for (const POINT& p : perimeter(Framed(piece))) {
      EXPECT_TRUE(dark(p.x, p.y)) << "(" << p.x << "," << p.y << ") around " << Describe(piece);
    }
  }
  // Above and left of the first link lie the margin and a blank: face colour
  // (its frame's bottom row would be the top row of the next line's frame).
  const RECT one = Framed(PiecesOf(kOne)[0]);
  for (int x = one.left; x < one.right; ++x) EXPECT_FALSE(dark(x, one.top)) << x;
  // Stops two rows short of the bottom. If the piece ends at 40, its frame would end at 41, and a
  // next line starting at 40 has its own frame's top row at 39, which may rightly be dark.
  for (int y = one.top; y < one.bottom - 2; ++y) EXPECT_FALSE(dark(one.left, y)) << y;
}

TEST_F(LinkAccessTest, EscapeANewLayoutAResizeAndLosingTheFocusEachTakeTheFrameAway) {
  control->EnableLinkAccess(LinkAccess::Keyboard);
  const HWND other = host->CreateWindowFor(
      WindowSpec{"static", "", WS_CHILD | WS_VISIBLE, 0, {10, 185, 100, 195}, frame, 2000});
  struct Clearer {
    const char* name;
    std::function<void()> act;
  };
  const Clearer clearers[] = {
      {"escape", [&] { EXPECT_TRUE(host->PressKey(VK_ESCAPE)); }},
      {"new markup", [&] { Show(kMarkup); }},
      {"resize", [&] { control->MoveWindow(10, 20, 260, 160); }},
      {"focus elsewhere", [&] { host->SetFocus(other); }},
  };
  for (const Clearer& clearer : clearers) {
    host->SetFocus(staticWindow);
    // Sent straight to the control, past the host's own handling of Tab. Two steps lead to kTwo
    // only from the unframed state, so a frame left over from the round before would fail the
    // check below.
    control->SendMessage(WM_KEYDOWN, VK_TAB, 1);
    control->SendMessage(WM_KEYDOWN, VK_TAB, 1);
    ASSERT_EQ(FramedTarget(), kTwo) << clearer.name;
    ASSERT_FALSE(FillsOverText().empty()) << clearer.name;
    clearer.act();
    host->PaintPending();
    EXPECT_EQ(control->m_nFocusLink, -1) << clearer.name;
    EXPECT_TRUE(FillsOverText().empty()) << clearer.name;
    // Unframed, Escape and Enter are left to the dialog.
    host->SetFocus(staticWindow);
    // The focus was set again just above because the last clearer moves it to another window, and
    // these keys must reach the unframed control.
    EXPECT_FALSE(host->PressKey(VK_ESCAPE)) << clearer.name;
    EXPECT_FALSE(host->PressKey(VK_RETURN)) << clearer.name;
  }
}

// Enter and Space go the way of a click: the launcher opens the framed
// link's target, and a failure shows the launcher's message box. Run in a
// child on a private desktop whose browser is the recorder.
TEST(LinkAccessOpen, EnterAndSpaceOpenTheFramedLinkThroughTheLauncher) {
  const sandbox::Desktop desktop;
  desktop.InstallApp("links.desktop", sandbox::ExecQuote(sandbox::RecorderPath()) + " %u",
                     "x-scheme-handler/http;x-scheme-handler/https;");
  desktop.SetDefaults(
      {{"x-scheme-handler/http", "links.desktop"}, {"x-scheme-handler/https", "links.desktop"}});
  // The child hands its results back as a list of strings, and the parent does the checking. The
  // order in which values are pushed is therefore part of the contract with the expected list
  // below.
  const auto child = sandbox::InChild([&] {
    desktop.Enter();
    std::vector<std::string> out;
    HeadlessHost host(HeadlessHost::Surfaces::Fixed);
    SetWindowHost(&host);
    {
      // The inner block ends before the host is unset, so the control and the frame are destroyed
      // while their host is still in place.
      CWnd frame;
      frame.CreateEx(WindowSpec{"#frame", "", WS_VISIBLE, 0, {100, 50, 400, 250}});
      const HWND view = host.CreateWindowFor(
          WindowSpec{"static", "", WS_CHILD | WS_VISIBLE, 0, {10, 20, 290, 180}, frame.m_hWnd, 7});
      CMarkupStatic control;
      control.SubclassWindow(view);
      control.EnableLinkAccess(LinkAccess::Keyboard);
      control.m_strMarkup = kMarkup;
      control.InvalidateRect(nullptr, TRUE);
      host.PaintPending();
      host.SetFocus(view);
      // Two Tabs reach kTwo and Enter opens it; Shift+Tab goes back to kOne and Space opens that.
      // Escape removes the frame, so the final Enter is not taken and adds the only "0" among the
      // seven key results.
      const struct {
        UINT key;
        Held held;
      } keys[] = {{VK_TAB, Held::None},   {VK_TAB, Held::None},   {VK_RETURN, Held::None},
                  {VK_TAB, Held::Shift},  {VK_SPACE, Held::None}, {VK_ESCAPE, Held::None},
                  {VK_RETURN, Held::None}};
      for (const auto& key : keys) out.push_back(host.PressKey(key.key, key.held) ? "1" : "0");
      out.push_back(std::to_string(host.messageBoxes.size()));
      // A target the launcher refuses: the error is reported.
      control.m_strMarkup = "<a href=-refused>dash</a>";
      control.m_bLaidOut = 0;
      control.InvalidateRect(nullptr, TRUE);
      host.PaintPending();
      host.PressKey(VK_TAB);
      host.PressKey(VK_RETURN);
      out.push_back(std::to_string(host.messageBoxes.size()));
      if (!host.messageBoxes.empty()) out.push_back(host.messageBoxes.back().text);
    }
    SetWindowHost(nullptr);
    return out;
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << child.exitCode;
  // Seven key results come first, then no message box after the two good links, one after the
  // refused target, and last the text of that box.
  EXPECT_EQ(child.values,
            (std::vector<std::string>{"1", "1", "1", "1", "1", "1", "0", "0", "1",
                                      "Unable to open hyperlink:\r\nThe specified file was not "
                                      "found."}));
  desktop.WaitForRecords(2);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // and no third comes
  // Asks for no minimum number, so it picks up what has arrived by now. A third record would mean
  // that the unframed Enter or the refused target had started a browser after all.
  auto records = desktop.WaitForRecords(0);
  std::sort(records.begin(), records.end());  // the two browsers run side by side
  EXPECT_EQ(records, (std::vector<std::vector<std::string>>{{kOne}, {kTwo}}));
}

TEST_F(LinkAccessTest, TooltipsNameTheTargetOfTheLinkUnderThePointOnly) {
  control->EnableLinkAccess(LinkAccess::Tooltips);
  EXPECT_FALSE(host->IsFocusable(staticWindow));  // tooltips alone take no keys
  ASSERT_TRUE(host->HasTooltipProvider(staticWindow));
  const RECT one = PiecesOf(kOne)[0], wrapped = PiecesOf(kTwo)[1];
  // The points on the edges pin down the half-open rectangle: its left and top belong to the link,
  // its right does not. A tooltip's area must be the piece under the point, not a box around the
  // whole wrapped link.
  const struct {
    POINT point;
    const char* text;  // null: no tooltip
    RECT area;
  } cases[] = {
      {Inside(one), kOne, one},
      {POINT{one.left, one.top}, kOne, one},
      {POINT{one.right, Inside(one).y}, nullptr, {}},  // the right edge lies outside
      {Inside(wrapped), kTwo, wrapped},                // each piece is its own area
      {Inside(PiecesOf(kThree)[0]), kThree, PiecesOf(kThree)[0]},
      {POINT{one.left - 10, Inside(one).y}, nullptr, {}},  // the plain text before it
      {POINT{1, 1}, nullptr, {}},                          // the margin
  };
  for (const auto& c : cases) {
    const HeadlessHost::Tooltip tip = host->QueryTooltip(staticWindow, c.point);
    EXPECT_EQ(tip.shown, c.text != nullptr) << c.point.x << "," << c.point.y;
    if (!c.text || !tip.shown) continue;
    EXPECT_EQ(tip.text, c.text);
    EXPECT_EQ(tip.area, c.area);
  }
  host->SetFocus(staticWindow);
  EXPECT_FALSE(host->PressKey(VK_TAB));
  EXPECT_EQ(control->m_nFocusLink, -1);

  control->EnableLinkAccess(LinkAccess::None);
  EXPECT_FALSE(host->HasTooltipProvider(staticWindow));
  // Turned on again so that the provider exists when the control is destroyed; otherwise the last
  // check would pass without the destructor doing anything. TearDown then resets an empty pointer,
  // which does nothing.
  control->EnableLinkAccess(LinkAccess::Tooltips);
  control.reset();  // a control that goes takes its tooltips along
  EXPECT_FALSE(host->HasTooltipProvider(staticWindow));
}

TEST_F(LinkAccessTest, ARightClickCopiesTheLinksTargetOnALinkAndTheTextElsewhere) {
  control->EnableLinkAccess(LinkAccess::ContextMenu);
  // The choice is the index of the item the host picks, and -1 closes the menu without a pick, in
  // which case the clipboard must stay empty.
  const struct {
    POINT point;
    int choice;
    const char* item;
    const char* copied;  // null: nothing
  } cases[] = {
      {Inside(PiecesOf(kTwo)[1]), 0, "Copy Link Address", kTwo},
      {Inside(PiecesOf(kOne)[0]), -1, "Copy Link Address", nullptr},  // dismissed
      {POINT{PiecesOf(kOne)[0].left - 10, Inside(PiecesOf(kOne)[0]).y}, 0, "Copy Text",
       kMarkupText},
      {POINT{1, 1}, 0, "Copy Text", kMarkupText},
  };
  for (const auto& c : cases) {
    host->clipboard.clear();
    host->menus.clear();
    // The answer has to be in place before the click, because the menu is shown and answered
    // during the RightClick call.
    host->menuChoices = {c.choice};
    host->SetCursorPos(ToScreen(c.point));
    host->RightClick(staticWindow);
    ASSERT_EQ(host->menus.size(), 1u) << c.item;
    EXPECT_EQ(host->menus[0].owner, staticWindow);
    EXPECT_EQ(host->menus[0].screen.x, ToScreen(c.point).x);
    EXPECT_EQ(host->menus[0].screen.y, ToScreen(c.point).y);
    EXPECT_EQ(host->menus[0].items, std::vector<std::string>{c.item});
    EXPECT_EQ(host->clipboard,
              c.copied ? std::vector<std::string>{c.copied} : std::vector<std::string>{});
  }
  // Ties the expected constant to PlainText itself, so a change in how markup becomes text shows
  // up here as well as in the copied text.
  EXPECT_EQ(PlainText(kMarkup).str(), kMarkupText);
}

TEST_F(LinkAccessTest, TheMenuKeyAndShiftF10OfferTheFramedLinkBelowIt) {
  control->EnableLinkAccess(LinkAccess::Keyboard | LinkAccess::ContextMenu);
  host->SetFocus(staticWindow);
  // Unframed, the menu offers the text at the text's corner.
  host->menuChoices = {0};
  EXPECT_TRUE(host->PressKey(VK_APPS));
  ASSERT_EQ(host->menus.size(), 1u);
  EXPECT_EQ(host->menus[0].items, std::vector<std::string>{"Copy Text"});
  EXPECT_EQ(host->menus[0].screen.x, ToScreen(POINT{5, 5}).x);
  EXPECT_EQ(host->menus[0].screen.y, ToScreen(POINT{5, 5}).y);
  EXPECT_EQ(host->clipboard, std::vector<std::string>{kMarkupText});

  for (int i = 0; i < 3; ++i) host->PressKey(VK_TAB);
  ASSERT_EQ(FramedTarget(), kThree);
  const RECT three = PiecesOf(kThree)[0];
  const struct {
    UINT key;
    Held held;
  } keys[] = {{VK_APPS, Held::None}, {VK_F10, Held::Shift}};
  for (const auto& key : keys) {
    host->menus.clear();
    host->clipboard.clear();
    host->menuChoices = {0};
    EXPECT_TRUE(host->PressKey(key.key, key.held)) << key.key;
    ASSERT_EQ(host->menus.size(), 1u) << key.key;
    EXPECT_EQ(host->menus[0].items, std::vector<std::string>{"Copy Link Address"});
    // Opened from the keyboard, the menu sits at the lower left corner of the framed piece, so it
    // does not depend on where the mouse is.
    EXPECT_EQ(host->menus[0].screen.x, ToScreen(POINT{three.left, three.bottom}).x);
    EXPECT_EQ(host->menus[0].screen.y, ToScreen(POINT{three.left, three.bottom}).y);
    EXPECT_EQ(host->clipboard, std::vector<std::string>{kThree});
    EXPECT_EQ(FramedTarget(), kThree);  // the frame stays
  }
  host->menus.clear();
  EXPECT_FALSE(host->PressKey(VK_F10));  // F10 alone belongs to the window
  // The call sets exactly the abilities it names, so this turns the menu off while the frame's
  // keyboard handling stays on.
  control->EnableLinkAccess(LinkAccess::Keyboard);
  EXPECT_FALSE(host->PressKey(VK_APPS));
  EXPECT_TRUE(host->menus.empty());
}

TEST_F(LinkAccessTest, AbilitiesTurnedOnBeforeSubclassingReachTheHostWithTheWindow) {
  // Frees the static window from the fixture's control, so that a new one can subclass it.
  control->UnsubclassWindow();
  control = std::make_unique<CMarkupStatic>();
  control->EnableLinkAccess(LinkAccess::Keyboard | LinkAccess::Tooltips | LinkAccess::ContextMenu);
  // Without a window there is nothing to tell the host about, so the abilities are only
  // remembered; SubclassWindow has to pass them on.
  EXPECT_FALSE(host->IsFocusable(staticWindow));
  ASSERT_TRUE(control->SubclassWindow(staticWindow));
  EXPECT_TRUE(host->IsFocusable(staticWindow));
  EXPECT_TRUE(host->HasTooltipProvider(staticWindow));
}

}  // namespace
