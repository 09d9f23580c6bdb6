// Window objects: CWnd with message maps, notification reflection and
// default processing, CStatic, and the paint context CPaintDC. They talk to
// the window system only through the current WindowHost.
#pragma once

#include <string>

#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/core/rect.h"
#include "platform/draw/dc.h"
#include "platform/window/host.h"
#include "platform/window/messages.h"

// The host every window class uses. Set once at start-up (or per test); it
// is given the route by which its messages reach the window objects.
void SetWindowHost(WindowHost* host);
WindowHost* GetWindowHost();

// Delivers a message to a window: to its window object when it has one,
// else to the host's default processing.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The root of everything with a message map.
class CCmdTarget : public CObject {
 public:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // Detaches from its window; destroys the window only if it created it.
  ~CWnd() override;

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

  // The window object attached to a handle, or null.
  static CWnd* FromHandle(HWND window);
  HWND GetSafeHwnd() const { return m_hWnd; }

  // Creates a new window for this object.
  BOOL CreateEx(const WindowSpec& spec);
  BOOL DestroyWindow();
  // Attaches this object to an existing window and runs PreSubclassWindow.
  BOOL SubclassWindow(HWND window);
  HWND UnsubclassWindow();
  BOOL SubclassDlgItem(int id, CWnd* parent);
  virtual void PreSubclassWindow() {}

  // The message pump hands every message here.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Looks the message up in the maps, most derived class first.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A command from a child: the child gets it back reflected first.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The default processing of the message being handled.
  LRESULT Default();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL IsWindow() const;
  DWORD GetStyle() const;
  LONG SetWindowLongA(int index, LONG value);
  void GetClientRect(LPRECT rect) const;
  void GetWindowRect(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void (*proc)(HWND, UINT, UINT_PTR, DWORD));
  BOOL KillTimer(UINT_PTR id);
  BOOL IsIconic() const;
  void SetWindowText(LPCSTR text);
  void GetWindowText(CString& text) const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  BOOL ShowWindow(int show);
  // Takes the keyboard focus; returns the window object that had it, if any.
  CWnd* SetFocus();
  static CWnd* GetFocus();

  HWND m_hWnd = nullptr;

 protected:
  bool m_ownsWindow = false;
};

class CStatic : public CWnd {
 public:
  DECLARE_MESSAGE_MAP()
};

// Begins painting when made and ends it when destroyed. Its context draws
// on the host's paint surface, clipped to the invalid area.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;

  RECT m_rcPaint;

 private:
  HWND m_hWndPaint;
};

BOOL GetCursorPos(POINT* point);
// Negative while the key is held during the key message being handled.
short GetKeyState(int virtualKey);
// Whether the window, asked with WM_GETDLGCODE, wants the key itself.
bool WindowWantsKey(HWND window, UINT key);
HCURSOR SetCursor(HCURSOR cursor);
COLORREF GetSysColor(int index);
// A modal message box with the program's name as its caption.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpContext = 0);
// The caption AfxMessageBox uses.
void AfxSetAppName(LPCSTR name);

// What a static window without a painting class of its own shows: its text
// in the dialog font (or its icon for SS_ICON) on the dialog face colour.
void PaintStaticByDefault(Surface* surface, const WindowSpec& spec, const RECT& client,
                          COLORREF face);
