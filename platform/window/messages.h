// Window messages, notification codes and styles, and the message maps that
// route them to handlers: each entry names a message (and for commands a
// notification code and a control id) and a small dispatcher that unpacks
// the parameters and calls the handler of the class that declared the map.
#pragma once

#include <type_traits>

#include "platform/core/wintypes.h"

class CWnd;
class CCmdTarget;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_SETICON = 0x0080;
// Asks a focused window which keys it handles itself; wParam is the key.
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
// The second press of a double-click, in place of its WM_LBUTTONDOWN.
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400;
// Notifications a control sends its parent come back to the control itself
// as this base plus the original message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;
constexpr UINT BN_CLICKED = 0;

// Answers to WM_GETDLGCODE: the window wants Tab, or the key it was asked about.
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;

// Virtual-key codes of WM_KEYDOWN.
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_F10 = 0x79;

constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_CLOSE = 0xF060;
// The command of a WM_SYSCOMMAND: its four low bits are the system's own.
constexpr UINT SystemCommandOf(WPARAM wParam) { return static_cast<UINT>(wParam & 0xFFF0); }
constexpr UINT HTCLIENT = 1;
constexpr UINT ICON_SMALL = 0;
constexpr UINT ICON_BIG = 1;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// A static's and a button's kind are the style's low bits.
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_WANTRETURN = 0x1000;

constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_SETFONT = 0x0040;

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;

constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// One row of a message map. The dispatcher returns whether it handled the
// message and leaves the handler's result in *result.
struct AFX_MSGMAP_ENTRY {
  UINT message;
  UINT code;  // notification code of a command or a reflected command
  UINT id;    // control id of a command; 0 for any
  // target is the CCmdTarget whose map holds the row
  BOOL (*dispatch)(void* target, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*base)();      // null for the root map
  const AFX_MSGMAP_ENTRY* entries;  // ends with a null dispatcher
};

#define DECLARE_MESSAGE_MAP()                       \
 public:                                            \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static_assert(std::is_base_of<TheBaseClass, ThisClass>::value, "map base");     \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                        \
  { 0, 0, 0, nullptr }                                                           \
  }                                                                              \
  ;                                                                              \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
  return &map;                                                                   \
  }

#define AFX_HANDLER(call)                                                   \
  [](void* target, WPARAM wParam, LPARAM lParam, LRESULT* result) -> BOOL { \
    (void)wParam;                                                           \
    (void)lParam;                                                           \
    auto* self = static_cast<ThisClass*>(static_cast<CCmdTarget*>(target)); \
    (void)self;                                                             \
    *result = 0;                                                            \
    call;                                                                   \
    return TRUE;                                                            \
  }

#define ON_WM_PAINT() {WM_PAINT, 0, 0, AFX_HANDLER(self->OnPaint())},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, AFX_HANDLER(self->OnTimer(static_cast<UINT_PTR>(wParam)))},
#define ON_WM_SETCURSOR()                                                                    \
  {WM_SETCURSOR, 0, 0,                                                                       \
   AFX_HANDLER(*result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                           LOWORD(lParam), HIWORD(lParam)))},
#define ON_WM_SIZE() \
  {WM_SIZE, 0, 0,    \
   AFX_HANDLER(self->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))},
#define ON_WM_SYSCOMMAND() \
  {WM_SYSCOMMAND, 0, 0, AFX_HANDLER(self->OnSysCommand(static_cast<UINT>(wParam), lParam))},
#define ON_WM_QUERYDRAGICON() \
  {WM_QUERYDRAGICON, 0, 0,    \
   AFX_HANDLER(*result = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()))},
#define ON_WM_KEYDOWN()                                                     \
  {WM_KEYDOWN, 0, 0,                                                        \
   AFX_HANDLER(self->OnKeyDown(static_cast<UINT>(wParam),                   \
                               LOWORD(static_cast<std::uintptr_t>(lParam)), \
                               HIWORD(static_cast<std::uintptr_t>(lParam))))},
#define ON_WM_SETFOCUS() \
  {WM_SETFOCUS, 0, 0,    \
   AFX_HANDLER(self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))},
#define ON_WM_KILLFOCUS() \
  {WM_KILLFOCUS, 0, 0,    \
   AFX_HANDLER(self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))},
// The key asked about reaches the handler, which answers with DLGC_ bits.
#define ON_WM_GETDLGCODE() \
  {WM_GETDLGCODE, 0, 0,    \
   AFX_HANDLER(*result = static_cast<LRESULT>(self->OnGetDlgCode(static_cast<UINT>(wParam))))},
// The point is on the screen; (-1, -1) when the keyboard asked for the menu.
#define ON_WM_CONTEXTMENU()                                                   \
  {WM_CONTEXTMENU, 0, 0,                                                      \
   AFX_HANDLER(self->OnContextMenu(                                           \
       CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),                      \
       POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))), \
             static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))}))},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, AFX_HANDLER(self->OnClose())},
#define ON_CONTROL_REFLECT(notification, handler) \
  {WM_REFLECT_BASE + WM_COMMAND, notification, 0, AFX_HANDLER(self->handler())},
#define ON_BN_CLICKED(controlId, handler) \
  {WM_COMMAND, BN_CLICKED, static_cast<UINT>(controlId), AFX_HANDLER(self->handler())},
#define ON_COMMAND(commandId, handler) \
  {WM_COMMAND, 0, static_cast<UINT>(commandId), AFX_HANDLER(self->handler())},
