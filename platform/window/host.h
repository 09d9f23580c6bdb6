// The seam between the window classes and a window system. A host keeps the
// windows (their tree, rectangles, styles and texts), delivers messages to
// them, runs timers, tracks the mouse and the pointer shape, paints through a
// surface and shows message boxes. Two hosts: GTK for real windows and a
// headless one for tests. Only an interface: it needs nothing of the window
// classes (wnd.h) that sit on it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/draw/surface.h"

// What a new window is: the host creates a native counterpart by class name
// ("static", "button", "edit", or a top-level frame or dialog for "#frame" /
// "#dialog").
struct WindowSpec {
  WindowSpec() = default;
  WindowSpec(std::string ofClass, std::string withText, DWORD styles, DWORD exStyles, RECT at,
             HWND parentWindow = nullptr, int controlId = 0)
      : className(std::move(ofClass)),
        text(std::move(withText)),
        style(styles),
        exStyle(exStyles),
        rect(at),
        parent(parentWindow),
        id(controlId) {}

  std::string className;
  std::string text;  // single-byte text
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;  // in the parent's client coordinates, or on the screen for a top level
  HWND parent = nullptr;
  int id = 0;
  // The dialog font of a dialog and its controls: a face fontconfig knows
  // and its em in pixels; empty for the host's own.
  std::string fontFace;
  int fontPixels = 0;
  HICON icon = nullptr;  // what an SS_ICON static shows
};

// The shortest period a timer runs at: a shorter one is raised to it.
constexpr UINT kShortestTimerPeriod = 1;

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // The resolution text is laid out at.
  virtual int Dpi() const = 0;

  virtual HWND CreateWindowFor(const WindowSpec& spec) = 0;
  virtual void DestroyWindow(HWND window) = 0;
  virtual bool IsWindow(HWND window) const = 0;
  virtual HWND Parent(HWND window) const = 0;
  virtual HWND ChildById(HWND parent, int id) const = 0;
  virtual int ControlId(HWND window) const = 0;
  // The windows whose parent it is (null: the top levels), in the order
  // they were made, which is the order Tab walks a dialog's controls in.
  virtual std::vector<HWND> Children(HWND parent) const = 0;

  virtual DWORD Style(HWND window) const = 0;
  virtual void SetStyle(HWND window, DWORD style) = 0;
  virtual std::string Text(HWND window) const = 0;
  virtual void SetText(HWND window, const std::string& text) = 0;

  // The client area's size; its left and top are 0.
  virtual RECT ClientRect(HWND window) const = 0;
  // The window's outer rectangle in screen coordinates.
  virtual RECT WindowRect(HWND window) const = 0;
  // Where the client area's origin lies on the screen.
  virtual POINT ClientOrigin(HWND window) const = 0;
  // Moves within the parent's client coordinates; sends WM_SIZE when the size changes.
  virtual void MoveWindow(HWND window, const RECT& rect, bool repaint) = 0;
  virtual void ShowWindow(HWND window, bool show) = 0;
  virtual bool IsIconic(HWND window) const = 0;

  // Marks the area (all of the client area when null) to be painted.
  virtual void Invalidate(HWND window, const RECT* rect, bool erase) = 0;
  // During WM_PAINT: the surface to paint on, clipped to the invalid area,
  // which goes into *invalid. Null outside a paint.
  virtual Surface* BeginPaint(HWND window, RECT* invalid) = 0;
  virtual void EndPaint(HWND window) = 0;

  // A WM_TIMER every period; setting the same id again restarts it.
  virtual bool SetTimer(HWND window, UINT_PTR id, UINT milliseconds) = 0;
  virtual bool KillTimer(HWND window, UINT_PTR id) = 0;

  virtual POINT CursorPos() const = 0;
  // Gives the pointer the cursor's shape now (none for null); returns the
  // cursor set before. The shape lasts until the next move of the pointer
  // over a window, which sends that window WM_SETCURSOR; its default
  // processing sets the class cursor of the window under the pointer.
  virtual HCURSOR SetCursor(HCURSOR cursor) = 0;
  virtual COLORREF SysColor(int index) const = 0;
  // A modal box with the text and an OK button; returns the button pressed.
  virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption,
                         UINT type) = 0;

  // The processing a window gets for a message its own classes do not handle.
  virtual LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // Runs messages until QuitModal(window) is called for this window or it is
  // destroyed; returns the code given to QuitModal.
  virtual int RunModal(HWND window) = 0;
  virtual void QuitModal(HWND window, int code) = 0;

  // Keyboard, tooltips, menus and the clipboard: optional, so the defaults
  // do nothing, and a window that never asks for them behaves as before.

  // Lets a static take the keyboard focus (a tab stop), or not; a focusable
  // window is sent WM_SETFOCUS, WM_KILLFOCUS, WM_GETDLGCODE and WM_KEYDOWN.
  virtual void SetFocusable(HWND /*window*/, bool /*focusable*/) {}
  virtual bool IsFocusable(HWND /*window*/) const { return false; }
  // Gives the keyboard focus to the window; returns the one that had it.
  virtual HWND SetFocus(HWND /*window*/) { return nullptr; }
  virtual HWND GetFocus() const { return nullptr; }
  // Whether the key (VK_SHIFT, VK_CONTROL) is held in the key message being delivered.
  virtual bool IsKeyDown(UINT /*virtualKey*/) const { return false; }

  // Asked for the tooltip at a point of the window's client area: true and
  // the text and the area it stands for, or false for none. An empty
  // provider takes the window's tooltips away.
  using TooltipProvider = std::function<bool(POINT client, std::string& text, RECT& area)>;
  virtual void SetTooltipProvider(HWND /*window*/, TooltipProvider /*provider*/) {}

  // A modal pop-up menu of single-byte items at a point on the screen;
  // returns the index of the chosen item, or -1 when none was chosen.
  virtual int ShowContextMenu(HWND /*owner*/, POINT /*screen*/,
                              const std::vector<std::string>& /*items*/) {
    return -1;
  }
  // Puts single-byte text on the desktop's clipboard.
  virtual void SetClipboardText(const std::string& /*text*/) {}

  // Messages reach a window's object through a route the window classes
  // give the host as it becomes theirs (SetWindowHost), so that a host and
  // its records send messages without knowing those classes. Until then a
  // message reaches nobody and answers 0.
  using MessageRoute = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void SetMessageRoute(MessageRoute route) { m_route = route; }
  LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_route ? m_route(window, message, wParam, lParam) : 0;
  }

 private:
  MessageRoute m_route = nullptr;
};
