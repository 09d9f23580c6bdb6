// A window host without a display, for tests: windows are records, time is a
// virtual clock that fires timers when advanced, the mouse position is
// injected, and invalidations, pointer changes and message boxes are kept
// for inspection. Each window paints into a surface of its own client size:
// a cairo image, or a fixed surface for exact positions.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/window/classes.h"
#include "platform/window/host_records.h"

struct HeadlessWindowRecord;

class HeadlessHost : public RecordHost<HeadlessWindowRecord> {
 public:
  enum class Surfaces { Cairo, Fixed };
  // The modifier keys held down with a pressed key.
  enum class Modifiers : unsigned { None = 0, Shift = 1 << 0, Control = 1 << 1 };
  friend constexpr Modifiers operator|(Modifiers a, Modifiers b) {
    return static_cast<Modifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
  }
  struct Invalidation {
    HWND window;
    bool whole;  // a null rectangle: the whole client area
    RECT rect;
    bool erase;
  };
  struct Box {
    std::string text, caption;
    UINT type;
  };
  struct TimerStart {
    HWND window;
    UINT_PTR id;
    UINT period;
  };

  explicit HeadlessHost(Surfaces surfaces = Surfaces::Cairo, int dpi = 96);
  ~HeadlessHost() override;

  // Test controls.
  // Puts the mouse at a point on the screen without telling any window.
  void SetCursorPos(POINT point) { m_cursor = point; }
  // Moves the mouse to a point on the screen as a user would: the window
  // under it gets WM_SETCURSOR, then WM_MOUSEMOVE. Outside every window the
  // pointer is over the desktop, which shows the arrow. Returns the window
  // under the point, or null.
  HWND MoveMouse(POINT point);
  // The deepest visible window at a point on the screen: the top level made
  // last, and within it the first child made, as the platform's z-order.
  HWND WindowFromPoint(POINT point) const;
  // The shape the pointer has now.
  HCURSOR CurrentCursor() const { return m_currentCursor; }
  // Fires every timer that falls due within the time, in order.
  void Advance(UINT milliseconds);
  unsigned long long Now() const { return m_now; }
  // Sends WM_PAINT to every window with an invalid area (parents first).
  void PaintPending();
  // A left click at the current cursor position on the window: a static with
  // SS_NOTIFY tells its parent (STN_CLICKED); a button tells it BN_CLICKED.
  // A static's click soon after another at the same place, on the virtual
  // clock, is the second of a double-click: WM_LBUTTONDBLCLK in place of
  // WM_LBUTTONDOWN, and STN_DBLCLK in place of STN_CLICKED.
  void Click(HWND window);
  Surface* SurfaceOf(HWND window);
  void SetSysColor(int index, COLORREF colour) { m_colours[index] = colour; }
  // What the window is now: class, text, style, rectangle as given (not
  // clamped), id, font and icon. Null for no window.
  const WindowSpec* Spec(HWND window) const;
  // Run by RunModal with the modal window before it returns, so that a test
  // can act inside a modal loop (click, send messages, look at the windows).
  std::function<void(HWND window)> duringModal;

  // A key pressed while the focused window has the focus, delivered as GTK
  // does: the window is asked with WM_GETDLGCODE and gets WM_KEYDOWN if it
  // wants the key. In a dialog a Tab it does not want goes to the dialog's
  // keyboard handling (DialogTabKey). Elsewhere such a Tab moves the focus
  // to the next focusable window (Shift: the previous), which takes that
  // Tab as its first; with no other, the focus leaves the window and comes
  // back. Returns whether a window took the key.
  bool PressKey(UINT virtualKey, Modifiers held = Modifiers::None);
  // A right click at the cursor position: the buttons, then WM_CONTEXTMENU
  // with that position on the screen.
  void RightClick(HWND window);
  struct Tooltip {
    bool shown = false;
    std::string text;
    RECT area;
  };
  // What the window's tooltip would show with the pointer resting at a
  // point of its client area; nothing without a provider.
  Tooltip QueryTooltip(HWND window, POINT client);
  bool HasTooltipProvider(HWND window) const;
  struct Menu {
    HWND owner;
    POINT screen;
    std::vector<std::string> items;
  };
  std::vector<Menu> menus;
  // What ShowContextMenu answers, first to last; -1, no choice, when empty.
  std::deque<int> menuChoices;
  std::vector<std::string> clipboard;  // every text put on it, in order
  // Every change of the focus: the window that lost it, the one that got it.
  std::vector<std::pair<HWND, HWND>> focusChanges;

  // Every move or size of a top level begun from its window menu: the
  // window and SC_MOVE or SC_SIZE. A desktop's window manager would take over.
  std::vector<std::pair<HWND, UINT>> moveSizeStarts;

  std::vector<Invalidation> invalidations;
  std::vector<HCURSOR> cursorChanges;
  std::vector<Box> messageBoxes;
  std::vector<TimerStart> timerStarts;
  int paints = 0;
  std::map<HWND, HICON> bigIcons, smallIcons;

  // WindowHost
  int Dpi() const override { return m_dpi; }
  HWND CreateWindowFor(const WindowSpec& spec) override;
  void DestroyWindow(HWND window) override;
  std::string Text(HWND window) const override;
  void SetText(HWND window, const std::string& text) override;
  RECT ClientRect(HWND window) const override;
  RECT WindowRect(HWND window) const override;
  POINT ClientOrigin(HWND window) const override;
  void MoveWindow(HWND window, const RECT& rect, bool repaint) override;
  void ShowWindow(HWND window, bool show) override;
  bool IsIconic(HWND window) const override;
  void Invalidate(HWND window, const RECT* rect, bool erase) override;
  Surface* BeginPaint(HWND window, RECT* invalid) override;
  void EndPaint(HWND window) override;
  bool SetTimer(HWND window, UINT_PTR id, UINT milliseconds) override;
  bool KillTimer(HWND window, UINT_PTR id) override;
  POINT CursorPos() const override { return m_cursor; }
  HCURSOR SetCursor(HCURSOR cursor) override;
  COLORREF SysColor(int index) const override;
  int MessageBox(HWND owner, const std::string& text, const std::string& caption,
                 UINT type) override;
  LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  int RunModal(HWND window) override;
  void QuitModal(HWND window, int code) override;
  void SetFocusable(HWND window, bool focusable) override;
  bool IsFocusable(HWND window) const override;
  HWND SetFocus(HWND window) override;
  HWND GetFocus() const override { return m_focus; }
  bool IsKeyDown(UINT virtualKey) const override;
  void SetTooltipProvider(HWND window, TooltipProvider provider) override;
  int ShowContextMenu(HWND owner, POINT screen, const std::vector<std::string>& items) override;
  void SetClipboardText(const std::string& text) override;

 private:
  using Window = HeadlessWindowRecord;
  struct Timer {
    UINT period;
    unsigned long long due;
  };
  void EnsureSurface(Window& window);

  Surfaces m_surfaces;
  int m_dpi;
  std::map<std::pair<HWND, UINT_PTR>, Timer> m_timers;
  unsigned long long m_now = 0;
  POINT m_cursor;
  HCURSOR m_currentCursor;
  std::map<int, COLORREF> m_colours;
  std::map<HWND, int> m_modalResults;
  HWND m_focus = nullptr;
  bool m_shiftDown = false;
  bool m_controlDown = false;
  DoubleClickTracker m_doubleClicks;
  std::map<HWND, bool> m_focusable;
  std::map<HWND, TooltipProvider> m_tooltips;
};
