// The window layer on the headless host: message maps and their bases,
// reflected notifications, default processing, subclassing, timers on the
// virtual clock, coordinates through nested windows, moves and paint contexts.
#include "platform/window/wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/draw/surface_cairo.h"
#include "platform/shell/shell.h"
#include "platform/window/host_headless.h"
#include "platform/window/menu.h"

namespace {

constexpr int kReflectingId = 10, kPlainStaticId = 11, kSilentStaticId = 12, kButtonId = 13;

// What the handlers of the classes below saw, in order.
std::vector<std::string> g_log;

class BaseWnd : public CWnd {
 public:
  void OnPaint() { g_log.push_back("base paint"); }
  void OnTimer(UINT_PTR id) { g_log.push_back("base timer " + std::to_string(id)); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
 public:
  void OnPaint() { g_log.push_back("derived paint"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

// Takes its own click back by reflection.
class ReflectingStatic : public CStatic {
 public:
  void OnClicked() { g_log.push_back("static reflected"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingStatic, CStatic)
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

// BN_CLICKED and STN_CLICKED are both 0, so these rows would also take the
// statics' clicks if reflection did not end them at the control.
class ParentWnd : public CWnd {
 public:
  void OnReflecting() { g_log.push_back("parent " + std::to_string(kReflectingId)); }
  void OnPlain() { g_log.push_back("parent " + std::to_string(kPlainStaticId)); }
  void OnSilent() { g_log.push_back("parent " + std::to_string(kSilentStaticId)); }
  void OnButton() { g_log.push_back("parent " + std::to_string(kButtonId)); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
ON_BN_CLICKED(kReflectingId, OnReflecting)
ON_BN_CLICKED(kPlainStaticId, OnPlain)
ON_BN_CLICKED(kSilentStaticId, OnSilent)
ON_BN_CLICKED(kButtonId, OnButton)
END_MESSAGE_MAP()

// Hands messages on with Default(), once after a nested message of its own.
class DefaultingWnd : public CWnd {
 public:
  void OnSetIcon() { Default(); }
  void OnSysCommand(UINT /*id*/, LPARAM /*position*/) {
    SendMessage(WM_SETICON, ICON_SMALL, 0x5A11);
    Default();
  }
  DECLARE_MESSAGE_MAP()
};

// A row of our own: the framework has no map entry for WM_SETICON.
#define ON_WM_SETICON_ROW() {WM_SETICON, 0, 0, AFX_HANDLER(self->OnSetIcon())},

BEGIN_MESSAGE_MAP(DefaultingWnd, CWnd)
ON_WM_SETICON_ROW()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

class SizeProbe : public CWnd {
 public:
  struct Size {
    UINT type;
    int width, height;
    bool operator==(const Size& o) const {
      return type == o.type && width == o.width && height == o.height;
    }
  };
  void OnSize(UINT type, int width, int height) { sizes.push_back(Size{type, width, height}); }
  std::vector<Size> sizes;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SizeProbe, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

// Notes each tick with the virtual time it came at.
class TimerProbe : public CWnd {
 public:
  explicit TimerProbe(const HeadlessHost& clock) : m_clock(clock) {}
  void OnTimer(UINT_PTR id) { ticks.emplace_back(m_clock.Now(), id); }
  std::vector<std::pair<unsigned long long, UINT_PTR>> ticks;
  DECLARE_MESSAGE_MAP()

 private:
  const HeadlessHost& m_clock;
};

BEGIN_MESSAGE_MAP(TimerProbe, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

class WndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    host = std::make_unique<HeadlessHost>(HeadlessHost::Surfaces::Fixed);
    SetWindowHost(host.get());
  }
  void TearDown() override {
    SetWindowHost(nullptr);
    host.reset();
  }
  HWND TopLevel(RECT rect = {100, 50, 500, 350}) {
    return host->CreateWindowFor(WindowSpec{"#frame", "Frame", WS_VISIBLE, 0, rect});
  }
  HWND Child(HWND parent, const char* className, DWORD style, RECT rect, int id = 0) {
    return host->CreateWindowFor(
        WindowSpec{className, "", WS_CHILD | WS_VISIBLE | style, 0, rect, parent, id});
  }

  std::unique_ptr<HeadlessHost> host;
};

TEST_F(WndTest, MostDerivedHandlerWinsAndTheBaseMapIsTheFallback) {
  DerivedWnd derived;
  BaseWnd base;
  ASSERT_TRUE(derived.SubclassWindow(TopLevel()));
  ASSERT_TRUE(base.SubclassWindow(TopLevel()));
  derived.SendMessage(WM_PAINT);
  derived.SendMessage(WM_TIMER, 7);
  base.SendMessage(WM_PAINT);
  EXPECT_EQ(g_log, (std::vector<std::string>{"derived paint", "base timer 7", "base paint"}));
  // In neither map: the host's default processing gets it.
  derived.SendMessage(WM_SETICON, ICON_BIG, 0x1C0);
  EXPECT_EQ(host->bigIcons[derived.m_hWnd], reinterpret_cast<HICON>(0x1C0));
  EXPECT_EQ(g_log.size(), 3u);
}

TEST_F(WndTest, ChildCommandsAreReflectedFirstAndEndAtAControlThatTakesThem) {
  ParentWnd parent;
  ASSERT_TRUE(parent.SubclassWindow(TopLevel()));
  ReflectingStatic reflecting;
  CStatic plain;  // attached, but with no reflection row of its own
  ASSERT_TRUE(reflecting.SubclassWindow(
      Child(parent.m_hWnd, "static", SS_NOTIFY, {0, 0, 50, 20}, kReflectingId)));
  ASSERT_TRUE(plain.SubclassWindow(
      Child(parent.m_hWnd, "static", SS_NOTIFY, {0, 30, 50, 50}, kPlainStaticId)));
  const HWND silent = Child(parent.m_hWnd, "static", 0, {0, 60, 50, 80}, kSilentStaticId);
  const HWND button = Child(parent.m_hWnd, "button", 0, {0, 90, 50, 110}, kButtonId);

  struct Case {
    HWND window;
    std::vector<std::string> log;
  } cases[] = {
      {reflecting.m_hWnd, {"static reflected"}},  // the parent's row for it stays silent
      {plain.m_hWnd, {"parent 11"}},
      {silent, {}},  // without SS_NOTIFY a static tells nobody
      {button, {"parent 13"}},
  };
  for (const Case& c : cases) {
    g_log.clear();
    host->Click(c.window);
    EXPECT_EQ(g_log, c.log) << host->ControlId(c.window);
  }
  // Rows match the notification code too: another code from the button finds none.
  g_log.clear();
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, 5), reinterpret_cast<LPARAM>(button));
  EXPECT_TRUE(g_log.empty());
}

// A host and its records send messages by the route the window classes
// give it as it becomes the current host: before, a message reaches nobody;
// after, a window without an object gets the default processing and one
// with an object its message map.
TEST(MessageRoute, AHostSendsByTheRouteItIsGivenAsItBecomesTheCurrentHost) {
  HeadlessHost host(HeadlessHost::Surfaces::Fixed);
  const HWND frame =
      host.CreateWindowFor(WindowSpec{"#frame", "", WS_VISIBLE, 0, {0, 0, 100, 100}});
  const LPARAM icon = 0x1C0;
  EXPECT_EQ(host.Send(frame, WM_SETICON, ICON_BIG, icon), 0);
  EXPECT_EQ(host.bigIcons.count(frame), 0u);
  SetWindowHost(&host);
  host.Send(frame, WM_SETICON, ICON_BIG, icon);
  EXPECT_EQ(host.bigIcons[frame], reinterpret_cast<HICON>(icon));
  g_log.clear();
  BaseWnd base;
  ASSERT_TRUE(base.SubclassWindow(frame));
  host.Send(frame, WM_PAINT, 0, 0);
  EXPECT_EQ(g_log, std::vector<std::string>{"base paint"});
  base.UnsubclassWindow();
  SetWindowHost(nullptr);
}

TEST_F(WndTest, DefaultHandsTheMessageBeingHandledToTheHost) {
  DefaultingWnd window;
  ASSERT_TRUE(window.CreateEx(WindowSpec{"#frame", "", WS_VISIBLE, 0, {0, 0, 100, 100}}));
  const HWND handle = window.m_hWnd;
  EXPECT_EQ(window.Default(), 0);  // outside any message there is nothing to hand on

  window.SendMessage(WM_SETICON, ICON_BIG, 0x1C0);  // both parameters reach the host
  EXPECT_EQ(host->bigIcons[handle], reinterpret_cast<HICON>(0x1C0));
  EXPECT_EQ(host->smallIcons.count(handle), 0u);

  // After a nested message, Default() still means the outer one: SC_CLOSE
  // closes the window, where the nested WM_SETICON would only set an icon.
  window.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(host->smallIcons[handle], reinterpret_cast<HICON>(0x5A11));
  EXPECT_FALSE(host->IsWindow(handle));
  EXPECT_EQ(window.m_hWnd, nullptr);
}

class SubclassProbe : public CWnd {
 public:
  void PreSubclassWindow() override {
    ++calls;
    seenHandle = m_hWnd;
    seenStyle = GetStyle();
  }
  int calls = 0;
  HWND seenHandle = nullptr;
  DWORD seenStyle = 0;
};

TEST_F(WndTest, SubclassingAttachesThenRunsPreSubclassWindowOnce) {
  const HWND frame = TopLevel();
  const HWND target = Child(frame, "static", SS_NOTIFY, {0, 0, 10, 10}, 42);
  const HWND other = Child(frame, "static", 0, {0, 0, 10, 10}, 43);
  {
    SubclassProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(target));
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.seenHandle, target);  // attached before the call, so it can read the style
    EXPECT_EQ(probe.seenStyle, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    EXPECT_EQ(CWnd::FromHandle(target), &probe);

    SubclassProbe second;
    EXPECT_FALSE(second.SubclassWindow(target));  // a window has one object
    EXPECT_FALSE(probe.SubclassWindow(other));    // an object has one window
    EXPECT_FALSE(second.SubclassWindow(reinterpret_cast<HWND>(0xDEAD)));
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(probe.calls, 1);

    EXPECT_EQ(probe.UnsubclassWindow(), target);
    EXPECT_EQ(CWnd::FromHandle(target), nullptr);
    EXPECT_EQ(probe.m_hWnd, nullptr);

    CWnd parent;
    ASSERT_TRUE(parent.SubclassWindow(frame));
    ASSERT_TRUE(second.SubclassDlgItem(43, &parent));  // found among the parent's children by id
    EXPECT_EQ(second.m_hWnd, other);
    EXPECT_EQ(second.calls, 1);
  }
  // Subclassed windows are not the objects' to destroy; a created one is.
  EXPECT_TRUE(host->IsWindow(target));
  EXPECT_TRUE(host->IsWindow(other));
  EXPECT_TRUE(host->IsWindow(frame));
  HWND created = nullptr;
  {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(WindowSpec{"#frame", "", 0, 0, {0, 0, 10, 10}}));
    created = owner.m_hWnd;
    EXPECT_EQ(CWnd::FromHandle(created), &owner);
  }
  EXPECT_FALSE(host->IsWindow(created));
  EXPECT_EQ(CWnd::FromHandle(created), nullptr);
}

TEST_F(WndTest, TimersFireInOrderOnTheVirtualClockAndRestartWhenSetAgain) {
  TimerProbe window(*host);
  ASSERT_TRUE(window.SubclassWindow(TopLevel()));
  EXPECT_EQ(window.SetTimer(1, 30, nullptr), 1u);
  EXPECT_EQ(window.SetTimer(2, 50, nullptr), 2u);
  host->Advance(100);
  using Ticks = std::vector<std::pair<unsigned long long, UINT_PTR>>;
  EXPECT_EQ(window.ticks, (Ticks{{30, 1}, {50, 2}, {60, 1}, {90, 1}, {100, 2}}));
  EXPECT_EQ(host->Now(), 100u);

  window.ticks.clear();
  host->Advance(10);                               // timer 1 would be due at 120
  EXPECT_EQ(window.SetTimer(1, 30, nullptr), 1u);  // set again at 110: due at 140, then every 30
  EXPECT_TRUE(window.KillTimer(2));
  EXPECT_FALSE(window.KillTimer(2));
  host->Advance(70);
  EXPECT_EQ(window.ticks, (Ticks{{140, 1}, {170, 1}}));

  window.ticks.clear();
  const HWND handle = window.m_hWnd;
  host->DestroyWindow(handle);  // its timers end with it
  host->Advance(100);
  EXPECT_TRUE(window.ticks.empty());
  EXPECT_EQ(window.SetTimer(3, 10, nullptr), 0u);  // no window, no timer
}

TEST_F(WndTest, CoordinatesThroughNestedWindows) {
  const HWND frame = TopLevel({100, 50, 500, 350});
  const HWND middle = Child(frame, "static", 0, {10, 20, 210, 170});
  const HWND inner = Child(middle, "static", 0, {5, 6, 55, 36});
  CWnd frameWnd, middleWnd, innerWnd;
  ASSERT_TRUE(frameWnd.SubclassWindow(frame));
  ASSERT_TRUE(middleWnd.SubclassWindow(middle));
  ASSERT_TRUE(innerWnd.SubclassWindow(inner));

  RECT rect;
  innerWnd.GetWindowRect(&rect);
  EXPECT_EQ(rect, (RECT{115, 76, 165, 106}));
  middleWnd.GetWindowRect(&rect);
  EXPECT_EQ(rect, (RECT{110, 70, 310, 220}));
  frameWnd.GetWindowRect(&rect);
  EXPECT_EQ(rect, (RECT{100, 50, 500, 350}));
  innerWnd.GetClientRect(&rect);
  EXPECT_EQ(rect, (RECT{0, 0, 50, 30}));

  POINT point{1, 2};
  innerWnd.ClientToScreen(&point);
  EXPECT_EQ(point.x, 116);
  EXPECT_EQ(point.y, 78);
  frameWnd.ScreenToClient(&point);  // the same place seen from the frame
  EXPECT_EQ(point.x, 16);
  EXPECT_EQ(point.y, 28);

  // A child's window rectangle in its parent's client coordinates, as a
  // dialog finds where its control is.
  innerWnd.GetWindowRect(&rect);
  middleWnd.ScreenToClient(&rect);
  EXPECT_EQ(rect, (RECT{5, 6, 55, 36}));

  middleWnd.MoveWindow(30, 40, 200, 150, FALSE);  // the grandchild moves along
  innerWnd.GetWindowRect(&rect);
  EXPECT_EQ(rect, (RECT{135, 96, 185, 126}));
}

TEST_F(WndTest, MoveWindowSendsSizeOnlyWhenTheSizeChanges) {
  SizeProbe window;
  ASSERT_TRUE(window.SubclassWindow(Child(TopLevel(), "static", 0, {10, 10, 110, 60})));
  using Size = SizeProbe::Size;
  struct Case {
    RECT rect;
    BOOL repaint;
    std::vector<Size> sizes;
  } cases[] = {
      {{10, 10, 110, 60}, TRUE, {}},                            // nothing changes
      {{40, 30, 140, 80}, FALSE, {}},                           // moved, same size
      {{40, 30, 160, 80}, TRUE, {{SIZE_RESTORED, 120, 50}}},    // wider
      {{40, 30, 160, 100}, FALSE, {{SIZE_RESTORED, 120, 70}}},  // taller
      {{40, 30, 35, 100}, TRUE, {{SIZE_RESTORED, 0, 70}}},      // inverted: an empty client area
      {{40, 30, 30, 100}, TRUE, {}},                            // still empty
  };
  for (const Case& c : cases) {
    window.sizes.clear();
    host->invalidations.clear();
    window.MoveWindow(&c.rect, c.repaint);
    EXPECT_EQ(window.sizes, c.sizes) << c.rect.left << "," << c.rect.right;
    ASSERT_EQ(host->invalidations.size(), c.repaint ? 1u : 0u);
    if (c.repaint) {
      EXPECT_TRUE(host->invalidations[0].whole);
    }
    EXPECT_EQ(host->Spec(window.m_hWnd)->rect, c.rect);
  }
}

// Paints: notes what the paint context shows before and after it widens
// its clip to the whole client area, then fills that area.
class PaintProbe : public CWnd {
 public:
  void OnPaint() {
    CPaintDC dc(this);
    hadContext = dc.GetSafeHdc() != nullptr;
    paintRect = dc.m_rcPaint;
    dc.GetClipBox(&clipBefore);
    RECT client;
    GetClientRect(&client);
    CRgn whole;
    whole.CreateRectRgn(client.left, client.top, client.right, client.bottom);
    dc.SelectClipRgn(&whole);
    dc.GetClipBox(&clipAfter);
    dc.FillSolidRect(&client, colour);
  }
  COLORREF colour = RGB(0, 0, 255);
  bool hadContext = false;
  RECT paintRect{}, clipBefore{}, clipAfter{};
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintProbe, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(PaintContext, ClippedToTheInvalidAreaUntilTheWindowWidensIt) {
  HeadlessHost host(HeadlessHost::Surfaces::Cairo);
  SetWindowHost(&host);
  {
    PaintProbe window;
    ASSERT_TRUE(window.CreateEx(WindowSpec{"#frame", "", WS_VISIBLE, 0, {0, 0, 100, 80}}));
    window.Invalidate();
    host.PaintPending();
    EXPECT_EQ(window.clipBefore, (RECT{0, 0, 100, 80}));
    auto& surface = static_cast<CairoSurface&>(*host.SurfaceOf(window.m_hWnd));
    ASSERT_EQ(surface.PixelAt(90, 70), RGB(0, 0, 255));

    window.colour = RGB(255, 0, 0);
    const RECT first{10, 10, 20, 20}, second{30, 5, 40, 15}, beyond{95, 75, 200, 200};
    window.InvalidateRect(&first, TRUE);
    window.InvalidateRect(&second, TRUE);
    host.PaintPending();
    EXPECT_TRUE(window.hadContext);
    EXPECT_EQ(window.paintRect, (RECT{10, 5, 40, 20}));  // the union of what was invalid
    EXPECT_EQ(window.clipBefore, (RECT{10, 5, 40, 20}));
    EXPECT_EQ(window.clipAfter, (RECT{0, 0, 100, 80}));
    // Widened, the fill covers what was not invalid too.
    EXPECT_EQ(surface.PixelAt(15, 10), RGB(255, 0, 0));
    EXPECT_EQ(surface.PixelAt(90, 70), RGB(255, 0, 0));
    EXPECT_EQ(surface.ClipBox(), (RECT{0, 0, 100, 80}));  // nothing is left behind after painting

    window.InvalidateRect(&beyond, TRUE);
    host.PaintPending();
    EXPECT_EQ(window.clipBefore, (RECT{95, 75, 100, 80}));  // cut at the client edge

    // Outside WM_PAINT there is nothing to paint on.
    window.hadContext = true;
    window.SendMessage(WM_PAINT);
    EXPECT_FALSE(window.hadContext);
  }
  SetWindowHost(nullptr);
}

// Sets the hand over its children when told to; else default processing.
class CursorParent : public CWnd {
 public:
  BOOL OnSetCursor(CWnd* /*window*/, UINT /*hitTest*/, UINT /*message*/) {
    if (!takeOver) return static_cast<BOOL>(Default());
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    return TRUE;
  }
  bool takeOver = false;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CursorParent, CWnd)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

std::string ShapeOf(HCURSOR cursor) {
  const char* shape = CursorShapeName(cursor);
  return shape ? shape : "(none)";
}

// Every move over a window sends it WM_SETCURSOR, whose default processing
// asks the parent first and then sets the class cursor of the window under
// the pointer; SetCursor's shape lasts only until that next move.
TEST_F(WndTest, EachMoveOverAWindowGivesThePointerItsClassCursor) {
  CursorParent frame;
  ASSERT_TRUE(frame.SubclassWindow(TopLevel({100, 50, 500, 350})));
  Child(frame.m_hWnd, "edit", ES_MULTILINE, {10, 10, 210, 60});
  Child(frame.m_hWnd, "static", SS_NOTIFY, {10, 70, 210, 170});
  Child(frame.m_hWnd, "button", 0, {300, 250, 380, 270});
  const struct {
    POINT screen;
    const char* shape;
  } moves[] = {
      {{150, 80}, "text"},      // the edit box: its I-beam
      {{150, 180}, "default"},  // the static
      {{420, 310}, "default"},  // the button
      {{150, 80}, "text"},      // back on the edit box after the arrow
      {{450, 150}, "default"},  // the frame's own client area
      {{700, 700}, "default"},  // the desktop, outside every window
  };
  for (const auto& move : moves) {
    SetCursor(LoadCursorA(nullptr, IDC_HAND));  // a shape set meanwhile does not stay
    host->MoveMouse(move.screen);
    EXPECT_EQ(ShapeOf(host->CurrentCursor()), move.shape) << move.screen.x << "," << move.screen.y;
  }
  // The parent speaks first: taking over, it decides for all its children.
  frame.takeOver = true;
  host->MoveMouse(POINT{150, 80});
  EXPECT_EQ(ShapeOf(host->CurrentCursor()), "pointer");
  frame.takeOver = false;
  host->MoveMouse(POINT{151, 80});
  EXPECT_EQ(ShapeOf(host->CurrentCursor()), "text");
}

TEST_F(WndTest, TheWindowUnderAPointIsTheDeepestAndTheFirstMadeAmongSiblings) {
  const HWND back = TopLevel({0, 0, 300, 300});
  const HWND front = TopLevel({200, 200, 400, 400});  // made later: in front
  const HWND first = Child(back, "static", 0, {10, 10, 110, 110});
  const HWND inner = Child(first, "static", 0, {10, 10, 30, 30});
  Child(back, "static", 0, {50, 50, 150, 150});  // overlapped by the first one
  const struct {
    POINT point;
    HWND window;
  } cases[] = {
      {{25, 25}, inner},   {{60, 60}, first}, {{120, 120}, host->Children(back)[1]},
      {{250, 250}, front}, {{290, 10}, back}, {{500, 500}, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host->WindowFromPoint(c.point), c.window) << c.point.x << "," << c.point.y;
  }
}

// The static class takes double-clicks: the second of two quick clicks in
// one place is WM_LBUTTONDBLCLK and tells the parent STN_DBLCLK. The parent
// notes the notifications, the static the presses.
class ClickLog : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) {
      g_log.push_back(HIWORD(wParam) == STN_DBLCLK ? "dblclk" : "clicked");
    } else if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
      g_log.push_back(message == WM_LBUTTONDOWN ? "down" : "double down");
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(WndTest, AStaticTakesTheSecondOfTwoQuickClicksInOnePlaceAsADoubleClick) {
  ClickLog parent;
  ASSERT_TRUE(parent.SubclassWindow(TopLevel()));
  ClickLog view;
  ASSERT_TRUE(view.SubclassWindow(
      Child(parent.m_hWnd, "static", SS_NOTIFY, {0, 0, 200, 100}, kReflectingId)));
  // Each step waits on the virtual clock, moves the pointer by so much and clicks.
  struct Step {
    UINT wait;
    int dx;
    std::vector<std::string> log;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"two quick clicks", {{0, 0, {"down", "clicked"}}, {100, 0, {"double down", "dblclk"}}}},
      {"four are two double-clicks",
       {{0, 0, {"down", "clicked"}},
        {100, 0, {"double down", "dblclk"}},
        {100, 0, {"down", "clicked"}},
        {100, 1, {"double down", "dblclk"}}}},
      {"too slow", {{0, 0, {"down", "clicked"}}, {501, 0, {"down", "clicked"}}}},
      {"just in time", {{0, 0, {"down", "clicked"}}, {500, 0, {"double down", "dblclk"}}}},
      {"too far", {{0, 0, {"down", "clicked"}}, {100, 3, {"down", "clicked"}}}},
  };
  POINT at{50, 50};
  for (const auto& c : cases) {
    host->Advance(1000);  // nothing carries over from the case before
    for (const Step& step : c.steps) {
      host->Advance(step.wait);
      at.x += step.dx;
      host->SetCursorPos(at);
      g_log.clear();
      host->Click(view.m_hWnd);
      EXPECT_EQ(g_log, step.log) << c.name;
    }
  }
  // Buttons do not: every click is a click.
  const HWND button = Child(parent.m_hWnd, "button", 0, {0, 150, 50, 170}, kButtonId);
  ParentWnd logging;
  ASSERT_TRUE(parent.UnsubclassWindow());
  ASSERT_TRUE(logging.SubclassWindow(host->Parent(button)));
  g_log.clear();
  host->Click(button);
  host->Click(button);
  EXPECT_EQ(g_log, (std::vector<std::string>{"parent 13", "parent 13"}));
}

TEST(WindowMenu, HoldsMoveSizeAsTheStylesAllowASeparatorAndClose) {
  HeadlessHost host(HeadlessHost::Surfaces::Fixed);
  SetWindowHost(&host);
  const struct {
    DWORD style;
    std::vector<UINT_PTR> ids;  // 0 for the separator
  } cases[] = {
      {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, {SC_MOVE, SC_SIZE, 0, SC_CLOSE}},
      {WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, {SC_MOVE, 0, SC_CLOSE}},
  };
  for (const auto& c : cases) {
    const HWND window = host.CreateWindowFor(WindowSpec{"#dialog", "", c.style, 0, {0, 0, 9, 9}});
    std::vector<UINT_PTR> ids;
    for (const MenuItem& item : MenuItems(GetSystemMenu(window, FALSE))) {
      ids.push_back((item.flags & MF_SEPARATOR) ? 0 : item.id);
    }
    EXPECT_EQ(ids, c.ids) << std::hex << c.style;
    // Move and Size hand the window to the window manager; Close closes it.
    for (UINT_PTR id : c.ids) {
      if (id == SC_MOVE || id == SC_SIZE) SendMessageA(window, WM_SYSCOMMAND, id, 0);
    }
    EXPECT_TRUE(host.IsWindow(window));
    ASSERT_EQ(host.moveSizeStarts.size(), c.ids.size() - 2);
    EXPECT_EQ(host.moveSizeStarts.front(), std::make_pair(window, SC_MOVE));
    EXPECT_EQ(host.moveSizeStarts.back().second, c.ids[1] == SC_SIZE ? SC_SIZE : SC_MOVE);
    host.moveSizeStarts.clear();
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(host.IsWindow(window));
    ForgetSystemMenu(window);
  }
  SetWindowHost(nullptr);
}

}  // namespace
