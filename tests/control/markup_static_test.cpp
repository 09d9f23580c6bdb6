// The markup static control on the headless host: lazy layout, the hover
// timer, invalidations, the pointer and clicks.
#include "control/markup_static.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/draw/surface_fixed.h"
#include "platform/shell/shell.h"
#include "platform/window/host_headless.h"

namespace {

constexpr int kStaticId = 1000;

class MarkupStaticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<HeadlessHost>(HeadlessHost::Surfaces::Fixed);
    SetWindowHost(host.get());
    frame = host->CreateWindowFor(WindowSpec{"#frame", "Test", WS_VISIBLE, 0, {100, 50, 400, 250}});
    WindowSpec spec{"static", "Static", WS_CHILD | WS_VISIBLE, 0, {10, 20, 290, 180},
                    frame,    kStaticId};
    staticWindow = host->CreateWindowFor(spec);
    control = std::make_unique<CMarkupStatic>();
    ASSERT_TRUE(control->SubclassWindow(staticWindow));
  }
  void TearDown() override {
    control.reset();
    SetWindowHost(nullptr);
  }

  // The owner's protocol for new markup.
  void Show(const char* markup) {
    control->m_strMarkup = markup;
    control->m_bLaidOut = 0;
    control->InvalidateRect(nullptr, TRUE);
  }
  CTextRun& Link(int i) { return *static_cast<CTextRun*>(control->m_painter.m_arrLinks[i]); }
  CTextRun* FirstRun() { return static_cast<CTextRun*>(control->m_painter.m_arrRuns[0]); }
  // Puts the mouse at a point of the control's client area.
  void MoveTo(POINT client) {
    const POINT origin = host->ClientOrigin(staticWindow);
    host->SetCursorPos(POINT{origin.x + client.x, origin.y + client.y});
  }
  POINT Inside(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  std::vector<HeadlessHost::Invalidation> InvalidationsSince(size_t first) {
    return {host->invalidations.begin() + static_cast<long>(first), host->invalidations.end()};
  }

  std::unique_ptr<HeadlessHost> host;
  HWND frame = nullptr, staticWindow = nullptr;
  std::unique_ptr<CMarkupStatic> control;
};

TEST_F(MarkupStaticTest, SubclassingAddsNotifyAndKeepsOtherStyles) {
  EXPECT_EQ(host->Style(staticWindow), WS_CHILD | WS_VISIBLE | SS_NOTIFY);
}

TEST_F(MarkupStaticTest, ConstructionReadsTheFaceColourAndNothingIsLaidOutBeforeAPaint) {
  EXPECT_EQ(control->m_clrBackground, RGB(240, 240, 240));
  EXPECT_EQ(control->m_clrHover, RGB(255, 0, 0));
  EXPECT_TRUE(control->m_bHoverUnderline);
  Show("hello <a href=x>link</a>");
  EXPECT_EQ(control->m_painter.m_arrRuns.GetSize(), 0);
  EXPECT_FALSE(control->m_bLaidOut);
  host->PaintPending();
  EXPECT_TRUE(control->m_bLaidOut);
  EXPECT_EQ(control->m_painter.m_arrRuns.GetSize(), 2);
}

TEST_F(MarkupStaticTest, PaintLaysOutWithinTheMarginAndFillsTheWholeClientArea) {
  Show("x");
  host->invalidations.clear();
  control->InvalidateRect(&static_cast<const RECT&>(RECT{0, 0, 10, 10}), TRUE);
  auto& surface = static_cast<FixedSurface&>(*host->SurfaceOf(staticWindow));
  host->PaintPending();
  const CTextRun& run = *FirstRun();
  EXPECT_EQ(run.m_rect.left, 5);  // the client rectangle less 5 on every side
  bool filledWhole = false;
  for (const auto& call : surface.Calls()) {
    if (call.kind == FixedSurface::CallKind::FillSolidRect) {
      filledWhole = call.rect == RECT{0, 0, 280, 160} && call.colour == RGB(240, 240, 240);
    }
  }
  EXPECT_TRUE(filledWhole);
  RECT box = surface.ClipBox();
  EXPECT_EQ(box, (RECT{0, 0, 280, 160}));  // painting ended: no clip left behind
}

TEST_F(MarkupStaticTest, OwnerProtocolAndResizeEachLeadToExactlyOneNewLayout) {
  // Runs live in a pool whose places a new layout reuses, so a layout is
  // told by a mark it overwrites (no layout gives a negative ascent).
  const auto mark = [this] { FirstRun()->m_nAscent = -1; };
  const auto laidOutAgain = [this] { return FirstRun()->m_nAscent != -1; };
  Show("one");
  host->PaintPending();
  mark();
  control->Invalidate();
  host->PaintPending();
  EXPECT_FALSE(laidOutAgain());  // a plain repaint only draws

  Show("two");
  host->PaintPending();
  EXPECT_TRUE(laidOutAgain());
  EXPECT_EQ(FirstRun()->m_strText, "two");
  mark();
  control->Invalidate();
  host->PaintPending();
  EXPECT_FALSE(laidOutAgain());

  control->MoveWindow(10, 20, 200, 100);
  EXPECT_FALSE(control->m_bLaidOut);
  ASSERT_FALSE(host->invalidations.empty());
  EXPECT_TRUE(host->invalidations.back().whole);
  host->PaintPending();
  EXPECT_TRUE(laidOutAgain());
  EXPECT_TRUE(control->m_bLaidOut);
}

TEST_F(MarkupStaticTest, ResizeLaysOutFromTheSameBytesAndChangedMarkupFromItsOwn) {
  Show("some words");
  host->PaintPending();
  const char* bytes = FirstRun()->m_strText.Bytes();
  control->MoveWindow(10, 20, 200, 100);
  host->PaintPending();
  EXPECT_EQ(FirstRun()->m_strText.Bytes(), bytes);  // not copied once more
  control->m_strMarkup.SetAt(0, 'S');               // the same length, changed in place
  control->m_bLaidOut = 0;
  control->Invalidate();
  host->PaintPending();
  EXPECT_EQ(FirstRun()->m_strText, "Some words");
}

TEST_F(MarkupStaticTest, TimerStartsOnlyAfterAPaintThatLeftLinks) {
  Show("no links here");
  host->PaintPending();
  EXPECT_TRUE(host->timerStarts.empty());
  Show("a <a href=x>link</a>");
  host->PaintPending();
  ASSERT_EQ(host->timerStarts.size(), 1u);
  EXPECT_EQ(host->timerStarts[0].window, staticWindow);
  EXPECT_EQ(host->timerStarts[0].id, 101u);
  EXPECT_EQ(host->timerStarts[0].period, 100u);
  control->Invalidate();
  host->PaintPending();
  EXPECT_EQ(host->timerStarts.size(), 2u);  // every such paint restarts it
}

TEST_F(MarkupStaticTest, HoverInvalidatesExactlyWhatChangedAndSwapsThePointer) {
  ASSERT_NE(control->m_hHandCursor, nullptr);
  Show("<a href=first>aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk</a> plain");
  host->PaintPending();
  ASSERT_GE(control->m_painter.m_arrLinks.GetSize(), 2);
  const HCURSOR before = host->SetCursor(nullptr);
  host->SetCursor(before);
  host->cursorChanges.clear();

  MoveTo(Inside(Link(0).m_rect));
  size_t mark = host->invalidations.size();
  host->Advance(100);
  auto changed = InvalidationsSince(mark);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].rect, Link(0).m_rect);
  EXPECT_TRUE(changed[0].erase);
  EXPECT_TRUE(Link(0).m_bHover);
  ASSERT_EQ(host->cursorChanges.size(), 1u);
  EXPECT_EQ(host->cursorChanges[0], control->m_hHandCursor);

  mark = host->invalidations.size();
  host->Advance(300);  // resting on the link changes nothing
  EXPECT_TRUE(InvalidationsSince(mark).empty());
  EXPECT_EQ(host->cursorChanges.size(), 1u);

  MoveTo(Inside(Link(1).m_rect));  // onto the second piece of the same link
  mark = host->invalidations.size();
  host->Advance(100);
  changed = InvalidationsSince(mark);
  ASSERT_EQ(changed.size(), 2u);  // each piece on its own, not the box around both
  EXPECT_EQ(changed[0].rect, Link(0).m_rect);
  EXPECT_EQ(changed[1].rect, Link(1).m_rect);
  EXPECT_EQ(host->cursorChanges.size(), 1u);  // still the hand

  EXPECT_TRUE(control->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(staticWindow),
                                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(host->cursorChanges.back(), control->m_hHandCursor);

  MoveTo(POINT{-50, -50});
  mark = host->invalidations.size();
  host->Advance(100);
  changed = InvalidationsSince(mark);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].rect, Link(1).m_rect);
  EXPECT_EQ(host->cursorChanges.back(), before);  // the pointer from before comes back
  EXPECT_FALSE(control->m_bOverLink);
  EXPECT_FALSE(control->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(staticWindow), 0));
}

// Texts drawn by the paints since the surface's recording was cleared.
std::vector<std::string> DrawnTexts(const FixedSurface& surface) {
  std::vector<std::string> drawn;
  for (const auto& call : surface.Calls()) {
    if (call.kind == FixedSurface::CallKind::DrawText) drawn.push_back(call.text);
  }
  return drawn;
}

TEST_F(MarkupStaticTest, HoverRepaintsOnlyThePieceWhoseHoverChanged) {
  Show("<a href=top>top</a><br>one<br>two<br>three<br>four<br><a href=end>end</a> five");
  host->PaintPending();
  ASSERT_EQ(control->m_painter.m_arrLinks.GetSize(), 2);
  auto& surface = static_cast<FixedSurface&>(*host->SurfaceOf(staticWindow));
  const std::vector<std::string> top{"top"}, last{"end", " five"};

  struct Step {
    const char* what;
    int hovered;               // the link under the pointer, or -1
    std::vector<int> changed;  // the links invalidated, each on its own
    const std::vector<std::string>& repainted;
    COLORREF colour;  // of the first text repainted
  } steps[] = {
      {"onto the first link", 0, {0}, top, RGB(255, 0, 0)},
      {"off it again", -1, {0}, top, RGB(0, 0, 0)},
      {"onto the last line's link", 1, {1}, last, RGB(255, 0, 0)},
  };
  for (const Step& step : steps) {
    MoveTo(step.hovered < 0 ? POINT{-50, -50} : Inside(Link(step.hovered).m_rect));
    const size_t mark = host->invalidations.size();
    host->Advance(100);
    const auto changed = InvalidationsSince(mark);
    ASSERT_EQ(changed.size(), step.changed.size()) << step.what;
    for (size_t i = 0; i < changed.size(); ++i) {
      EXPECT_EQ(changed[i].rect, Link(step.changed[i]).m_rect) << step.what;
    }
    surface.ClearCalls();
    host->PaintPending();
    // Only the changed piece's line is drawn again, not the whole text.
    EXPECT_EQ(DrawnTexts(surface), step.repainted) << step.what;
    for (const auto& call : surface.Calls()) {
      if (call.kind != FixedSurface::CallKind::DrawText) continue;
      EXPECT_EQ(call.colour, step.colour) << step.what;
      break;
    }
  }
}

TEST_F(MarkupStaticTest, LinksReplacedByPlainMarkupUnderTheMouse) {
  Show("<a href=x>link</a>");
  host->PaintPending();
  MoveTo(Inside(Link(0).m_rect));
  host->Advance(100);
  ASSERT_TRUE(control->m_bOverLink);
  Show("plain text");
  host->PaintPending();
  const size_t changes = host->cursorChanges.size();
  host->Advance(100);
  EXPECT_FALSE(control->m_bOverLink);
  EXPECT_EQ(host->cursorChanges.size(), changes + 1);  // the stored cursor is set again
  host->Advance(500);
  EXPECT_EQ(host->cursorChanges.size(), changes + 1);
}

TEST_F(MarkupStaticTest, ResizeClearsHoverUntilTheNextTick) {
  Show("<a href=x>link</a>");
  host->PaintPending();
  MoveTo(Inside(Link(0).m_rect));
  host->Advance(100);
  control->MoveWindow(10, 20, 250, 150);
  host->PaintPending();
  EXPECT_FALSE(Link(0).m_bHover);
}

TEST_F(MarkupStaticTest, TinyClientAreaIsLaidOutWithoutHarm) {
  for (int size : {1, 2, 10, 11}) {  // the shrunk rectangle is inverted, empty, then one unit
    control->MoveWindow(10, 20, size, size);
    Show("some <a href=x>text</a> to wrap");
    host->PaintPending();
    EXPECT_TRUE(control->m_bLaidOut) << size;
    EXPECT_GT(control->m_painter.m_arrRuns.GetSize(), 0) << size;
  }
  control->MoveWindow(10, 20, 0, 0);  // nothing left to paint
  Show("x");
  host->PaintPending();
  EXPECT_FALSE(control->m_bLaidOut);
}

// A double-click on a link: the first click opens it, the second comes as
// STN_DBLCLK, which the control leaves alone. A refused target shows
// whether it was opened: each opening reports its failure once.
TEST_F(MarkupStaticTest, ADoubleClickOnALinkOpensItOnce) {
  CWnd owner;  // reflects the static's notifications back to it
  ASSERT_TRUE(owner.SubclassWindow(frame));
  Show("<a href=-refused>link</a>");
  host->PaintPending();
  MoveTo(Inside(Link(0).m_rect));
  host->Click(staticWindow);
  host->Advance(100);
  host->Click(staticWindow);
  EXPECT_EQ(host->messageBoxes.size(), 1u);
  host->Advance(100);
  host->Click(staticWindow);  // a third quick click begins a new click
  EXPECT_EQ(host->messageBoxes.size(), 2u);
  owner.UnsubclassWindow();
}

// The pointer over the control, moved as a user moves it: every move sends
// WM_SETCURSOR, so the hand shows only while the timer has the mouse on a
// link, and the shapes of the windows around come back.
class MarkupStaticPointer : public MarkupStaticTest {
 protected:
  void SetUp() override {
    MarkupStaticTest::SetUp();
    host->CreateWindowFor(WindowSpec{
        "edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, {10, 182, 290, 198}, frame, 1001});
    Show("<a href=x>link</a> and more words after it");
    host->PaintPending();
    ASSERT_NE(control->m_hHandCursor, nullptr);
  }
  std::string Shape() const {
    const char* shape = CursorShapeName(host->CurrentCursor());
    return shape ? shape : "(none)";
  }
  // Moves the mouse as a user would, to a point of the control's client area.
  void Move(POINT client) {
    const POINT origin = host->ClientOrigin(staticWindow);
    host->MoveMouse(POINT{origin.x + client.x, origin.y + client.y});
  }
  POINT Empty() const { return POINT{270, 150}; }
  POINT OnEdit() const { return POINT{100, 170}; }   // below the control, in the edit box
  POINT Outside() const { return POINT{100, 400}; }  // below the frame
};

TEST_F(MarkupStaticPointer, TheHandComesWithTheTickAndGoesWhenThePointerLeaves) {
  Move(Empty());
  EXPECT_EQ(Shape(), "default");  // the static sets nothing; the frame's arrow stays
  Move(Inside(Link(0).m_rect));
  host->Advance(100);
  EXPECT_EQ(Shape(), "pointer");
  Move(Inside(Link(0).m_rect));
  EXPECT_EQ(Shape(), "pointer");  // every move on the link keeps the hand
  host->Advance(300);
  EXPECT_EQ(Shape(), "pointer");
  Move(Empty());  // off the link, before the next tick: still the hand
  EXPECT_EQ(Shape(), "pointer");
  host->Advance(100);
  EXPECT_EQ(Shape(), "default");
}

TEST_F(MarkupStaticPointer, ShapesAroundTheControlComeBackAfterTheHand) {
  const struct {
    const char* name;
    std::vector<POINT> path;  // moves after the tick that found the link
    UINT wait;                // then the time the timer has
    const char* shape;
  } cases[] = {
      // The edit box gives its I-beam at every move, the tick's restore
      // lasting only until the next one.
      {"onto the edit box", {OnEdit()}, 0, "text"},
      {"the edit box after the tick", {OnEdit(), POINT{101, 170}}, 0, "text"},
      {"the tick over the edit box", {OnEdit()}, 100, "default"},
      // Out of the window and back onto empty space: the arrow.
      {"out and back", {Outside(), Empty()}, 100, "default"},
      {"out, tick, back", {Outside()}, 100, "default"},
  };
  for (const auto& c : cases) {
    Move(Empty());
    host->Advance(100);
    Move(Inside(Link(0).m_rect));
    host->Advance(100);
    ASSERT_EQ(Shape(), "pointer") << c.name;
    for (POINT point : c.path) Move(point);
    host->Advance(c.wait);
    EXPECT_EQ(Shape(), c.shape) << c.name;
  }
  // The next move over the edit box brings the I-beam back.
  Move(OnEdit());
  EXPECT_EQ(Shape(), "text");
  // Coming back onto empty space after the tick: the static keeps the shape.
  Move(Outside());
  host->Advance(100);
  Move(Empty());
  EXPECT_EQ(Shape(), "default");
  // A quick pass over the link between two ticks changes nothing.
  host->Advance(50);
  Move(Inside(Link(0).m_rect));
  Move(Empty());
  host->Advance(100);
  EXPECT_EQ(Shape(), "default");
  EXPECT_FALSE(control->m_bOverLink);
}

class MissingHandCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::TempDir() + "tessello-no-help";
    std::system(("mkdir -p '" + folder + "'").c_str());
    setenv("TESSELLO_WINDOWS_DIR", folder.c_str(), 1);
  }
  void TearDown() override { unsetenv("TESSELLO_WINDOWS_DIR"); }
  std::string folder;
};

TEST_F(MissingHandCursor, HoverStillColoursAndThePointerNeverChanges) {
  HeadlessHost host(HeadlessHost::Surfaces::Fixed);
  SetWindowHost(&host);
  HWND window = host.CreateWindowFor(WindowSpec{"static", "", WS_VISIBLE, 0, {0, 0, 300, 100}});
  {
    CMarkupStatic control;
    EXPECT_EQ(control.m_hHandCursor, nullptr);
    control.SubclassWindow(window);
    control.m_strMarkup = "<a href=x>link</a>";
    control.Invalidate();
    host.PaintPending();
    auto& link = *static_cast<CTextRun*>(control.m_painter.m_arrLinks[0]);
    host.SetCursorPos(POINT{link.m_rect.left + 1, link.m_rect.top + 1});
    host.Advance(100);
    EXPECT_TRUE(link.m_bHover);
    EXPECT_TRUE(control.m_bOverLink);
    host.SetCursorPos(POINT{-1, -1});
    host.Advance(100);
    EXPECT_FALSE(link.m_bHover);
    EXPECT_TRUE(host.cursorChanges.empty());
    EXPECT_FALSE(control.SendMessage(WM_SETCURSOR, 0, 0));
  }
  SetWindowHost(nullptr);
}

}  // namespace
