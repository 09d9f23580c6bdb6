// The GTK 3 window host: real X11 windows. Top levels are GtkWindows holding
// a GtkLayout on which controls sit at their rectangles; statics are drawing
// areas painted through the cairo surface, buttons and edit boxes are GTK's
// own. Timers are g_timeout sources, pointer shapes come from the desktop
// cursor theme and message boxes are GtkMessageDialogs. Its members are
// defined by job in host_gtk.cpp (windows) and host_gtk_*.cpp.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/window/host_records.h"

struct GtkWindowRecord;  // the record of one window, used by the signal handlers
struct _GdkCursor;
struct _GdkWindow;
using GdkCursor = _GdkCursor;
using GdkWindow = _GdkWindow;

class GtkHost : public RecordHost<GtkWindowRecord> {
 public:
  // Opens the display. Without one, says "cannot open display" and the
  // display's name on standard error and ends the program with status 1.
  static std::unique_ptr<GtkHost> OpenOrExit(int* argc, char*** argv);
  ~GtkHost() override;

  // The resolution text is measured at: the screen's (Xft.dpi), 96 by default.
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
  POINT CursorPos() const override;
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
  HWND GetFocus() const override;
  bool IsKeyDown(UINT virtualKey) const override;
  void SetTooltipProvider(HWND window, TooltipProvider provider) override;
  int ShowContextMenu(HWND owner, POINT screen, const std::vector<std::string>& items) override;
  void SetClipboardText(const std::string& text) override;

  using Window = GtkWindowRecord;

  // Gives a window of ours that the pointer came into the shape the
  // pointer has; for the signal handlers.
  void ShowCursorOn(GdkWindow* window);
  // The pointer moved: the window under it is sent WM_SETCURSOR.
  void PointerMoved();
  // The pointer went to a window not ours.
  void PointerLeft();

 private:
  GtkHost();
  void SetIcon(Window& window, bool big, HICON icon);
  bool BeginMoveOrSize(Window& window, WPARAM command);
  void KillTimersOf(HWND window);
  GdkCursor* GdkCursorFor(HCURSOR cursor);
  GdkWindow* GdkWindowUnderPointer() const;
  // The window whose client area the GDK window is, or null.
  Window* ClientOf(GdkWindow* window) const;

  int m_dpi = 96;
  std::map<std::pair<HWND, UINT_PTR>, unsigned> m_timers;
  HCURSOR m_cursor;                                // the pointer's shape, the arrow at first
  std::map<std::string, GdkCursor*> m_gdkCursors;  // by shape name
  std::map<HWND, int> m_modalResults;
  std::map<HWND, unsigned long> m_tooltipHandlers;  // each static's query-tooltip handler
};
