/*
 * Joins window handles of the current host to CWnd objects and routes messages between them. The
 * host calls SendMessageA, which records the message, finds the attached object and runs its
 * WindowProc; that searches the message maps and falls back to the host's default processing.
 * Commands take a detour through OnCommand, where the child control may handle them before the
 * parent. The host, the handle table and the message stack are shared by all windows and have no
 * locking, so use them from one thread.
 */
#include "platform/window/wnd.h"

#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/window/resources.h"
#include "platform/window/sys_colours.h"

namespace {

// Borrowed, not owned: whoever sets a host must keep it alive until it is replaced or set to null.
// Code here tests for null before each use.
WindowHost* g_host = nullptr;
std::string g_appName = "Tessello";

// Holds at most one object per handle. An object must leave the table before it dies, or messages
// would reach freed memory.
std::unordered_map<HWND, CWnd*>& Attached() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}

// The messages being handled, innermost last, for Default().
struct CurrentMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// A stack rather than one slot, because a handler may send further messages before it calls
// Default() for its own.
std::vector<CurrentMessage>& MessageStack() {
  static std::vector<CurrentMessage> stack;
  return stack;
}

// Finds the row for a message: for commands, the code and the control id must match too.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  // Moves on to the base class's map only when no row here matched, so a derived row hides a base
  // row for the same message.
  for (; map; map = map->base ? map->base() : nullptr) {
    // A row with a null dispatch ends each table.
    for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->dispatch; ++entry) {
      if (entry->message != message) continue;
      const bool command = message == WM_COMMAND || message == WM_REFLECT_BASE + WM_COMMAND;
      // A row with id 0 accepts the code from any control; a row with id 1001 accepts it from that
      // control alone.
      if (command && (entry->code != code || (entry->id != 0 && entry->id != id))) continue;
      return entry;
    }
  }
  return nullptr;
}

}  // namespace

void SetWindowHost(WindowHost* host) {
  g_host = host;
  // Without this route the host could not deliver its own messages to the window objects.
  if (host) host->SetMessageRoute(&SendMessageA);
}
WindowHost* GetWindowHost() { return g_host; }

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A handle whose window is already gone gets 0, and nothing is recorded.
  if (!g_host || !g_host->IsWindow(window)) return 0;
  MessageStack().push_back(CurrentMessage{window, message, wParam, lParam});
  // Pops on every way out, including an exception, and only after the return value has been
  // computed, so the entry is there for the whole handling.
  struct Pop {
    ~Pop() { MessageStack().pop_back(); }
  } pop;
  if (CWnd* object = CWnd::FromHandle(window)) return object->WindowProc(message, wParam, lParam);
  return g_host->DefWindowProc(window, message, wParam, lParam);
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The root has only the end row and no base map, which is where each search stops.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CStatic, CWnd)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  if (!m_hWnd) return;
  HWND window = m_hWnd;
  // Detached before the window is destroyed, so that messages sent during destruction go to
  // default processing and not to a half-destroyed object.
  Attached().erase(window);
  m_hWnd = nullptr;
  if (m_ownsWindow && g_host) g_host->DestroyWindow(window);
}

CWnd* CWnd::FromHandle(HWND window) {
  auto it = Attached().find(window);
  return it == Attached().end() ? nullptr : it->second;
}

BOOL CWnd::CreateEx(const WindowSpec& spec) {
  if (!g_host || m_hWnd) return FALSE;
  // The object is attached only after the host returns, so messages sent while the window is being
  // created get default processing and do not reach this object's handlers.
  HWND window = g_host->CreateWindowFor(spec);
  if (!window) return FALSE;
  m_hWnd = window;
  m_ownsWindow = true;
  Attached()[window] = this;
  return TRUE;
}

// Unlike the destructor, this destroys the window even if the object was merely attached to it.
// The members are cleared first, so the destructor has nothing left to do.
BOOL CWnd::DestroyWindow() {
  if (!m_hWnd || !g_host) return FALSE;
  HWND window = m_hWnd;
  Attached().erase(window);
  m_hWnd = nullptr;
  m_ownsWindow = false;
  g_host->DestroyWindow(window);
  return TRUE;
}

BOOL CWnd::SubclassWindow(HWND window) {
  // Refuses an object that already has a window and a window that already has an object, which
  // keeps the table one to one.
  if (m_hWnd || !g_host || !g_host->IsWindow(window) || FromHandle(window)) return FALSE;
  m_hWnd = window;
  Attached()[window] = this;
  // Runs after attaching, so an override can already use m_hWnd and send messages to the window.
  PreSubclassWindow();
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  HWND window = m_hWnd;
  if (window) Attached().erase(window);
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassDlgItem(int id, CWnd* parent) {
  if (!parent || !g_host) return FALSE;
  return SubclassWindow(g_host->ChildById(parent->m_hWnd, id));
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A FALSE from OnWndMsg means nobody handled the message, and whatever is in result is then
  // dropped.
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  return g_host ? g_host->DefWindowProc(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && OnCommand(wParam, lParam)) {
    *result = 0;
    return TRUE;
  }
  // These halves matter to FindEntry for command messages only; for others it compares the message
  // number alone.
  const UINT code = HIWORD(wParam), id = LOWORD(wParam);
  if (message == WM_COMMAND) return FALSE;  // OnCommand looked in the maps already
  const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), message, code, id);
  // A row whose dispatch returns false counts as unhandled, so default processing still follows.
  return entry && entry->dispatch(static_cast<CCmdTarget*>(this), wParam, lParam, result);
}

// The high word of wParam is the notification code and the low word the control id: 0x000103E9 is
// code 1 from control 1001. If the child's reflected handler takes the command, the parent's maps
// are not searched. A null lParam, meaning no child sent it, goes straight to them.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND child = reinterpret_cast<HWND>(lParam);
  if (CWnd* control = child ? FromHandle(child) : nullptr) {
    LRESULT ignored = 0;
    if (control != this && control->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) {
      return TRUE;
    }
  }
  const AFX_MSGMAP_ENTRY* entry =
      FindEntry(GetMessageMap(), WM_COMMAND, HIWORD(wParam), LOWORD(wParam));
  LRESULT ignored = 0;
  return entry && entry->dispatch(static_cast<CCmdTarget*>(this), wParam, lParam, &ignored);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The offset keeps reflected rows apart from ordinary ones, so a control can tell its own
  // notification from a command sent by one of its children.
  const AFX_MSGMAP_ENTRY* entry =
      FindEntry(GetMessageMap(), WM_REFLECT_BASE + message, HIWORD(wParam), LOWORD(wParam));
  return entry && entry->dispatch(static_cast<CCmdTarget*>(this), wParam, lParam, result);
}

LRESULT CWnd::Default() {
  if (!g_host || MessageStack().empty()) return 0;
  // Nested sends have been popped by the time they return, so the last entry is again the message
  // of the calling handler. Outside any message the result is 0.
  const CurrentMessage& current = MessageStack().back();
  return g_host->DefWindowProc(m_hWnd, current.message, current.wParam, current.lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(m_hWnd, message, wParam, lParam);
}

// The guard for most methods below: it covers a missing host, an unattached object and a window
// the host no longer knows.
BOOL CWnd::IsWindow() const { return g_host && m_hWnd && g_host->IsWindow(m_hWnd); }

DWORD CWnd::GetStyle() const { return IsWindow() ? g_host->Style(m_hWnd) : 0; }

LONG CWnd::SetWindowLongA(int index, LONG value) {
  // Only the style can be changed. A 0 result can mean refusal or a previous style of 0.
  if (!IsWindow() || index != GWL_STYLE) return 0;
  const DWORD previous = g_host->Style(m_hWnd);
  g_host->SetStyle(m_hWnd, static_cast<DWORD>(value));
  return static_cast<LONG>(previous);
}

void CWnd::GetClientRect(LPRECT rect) const {
  if (rect) *rect = IsWindow() ? g_host->ClientRect(m_hWnd) : RECT{};
}

void CWnd::GetWindowRect(LPRECT rect) const {
  if (rect) *rect = IsWindow() ? g_host->WindowRect(m_hWnd) : RECT{};
}

void CWnd::ScreenToClient(LPPOINT point) const {
  if (!point || !IsWindow()) return;
  const POINT origin = g_host->ClientOrigin(m_hWnd);
  point->x -= origin.x;
  point->y -= origin.y;
}

void CWnd::ScreenToClient(LPRECT rect) const {
  if (!rect || !IsWindow()) return;
  const POINT origin = g_host->ClientOrigin(m_hWnd);
  // With the client origin at (100, 50), a left edge of 120 becomes 20; the size is unchanged.
  OffsetRect(rect, -origin.x, -origin.y);
}

void CWnd::ClientToScreen(LPPOINT point) const {
  if (!point || !IsWindow()) return;
  const POINT origin = g_host->ClientOrigin(m_hWnd);
  point->x += origin.x;
  point->y += origin.y;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  // The host takes edges, not sizes: x 10 and width 200 give a right edge of 210.
  const RECT rect{x, y, x + width, y + height};
  MoveWindow(&rect, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  if (rect && IsWindow()) g_host->MoveWindow(m_hWnd, *rect, repaint != 0);
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
  if (IsWindow()) g_host->Invalidate(m_hWnd, rect, erase != 0);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void (*)(HWND, UINT, UINT_PTR, DWORD)) {
  // Returns the id as the sign of success, so a timer with id 0 cannot be told from a failure. The
  // callback is ignored.
  return IsWindow() && g_host->SetTimer(m_hWnd, id, elapse) ? id : 0;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return IsWindow() && g_host->KillTimer(m_hWnd, id); }

BOOL CWnd::IsIconic() const { return IsWindow() && g_host->IsIconic(m_hWnd); }

void CWnd::SetWindowText(LPCSTR text) {
  if (IsWindow()) g_host->SetText(m_hWnd, text ? text : "");
}

void CWnd::GetWindowText(CString& text) const {
  text = IsWindow() ? CString(g_host->Text(m_hWnd)) : CString();
}

// Also null for a child that exists but has no object attached; no temporary object is made for
// it.
CWnd* CWnd::GetDlgItem(int id) const {
  return IsWindow() ? FromHandle(g_host->ChildById(m_hWnd, id)) : nullptr;
}

int CWnd::GetDlgCtrlID() const { return IsWindow() ? g_host->ControlId(m_hWnd) : 0; }

CWnd* CWnd::GetParent() const { return IsWindow() ? FromHandle(g_host->Parent(m_hWnd)) : nullptr; }

BOOL CWnd::ShowWindow(int show) {
  if (!IsWindow()) return FALSE;
  // Any nonzero show code simply shows the window. The result says whether there was a window, not
  // whether it was visible before.
  g_host->ShowWindow(m_hWnd, show != 0);
  return TRUE;
}

CWnd* CWnd::SetFocus() { return IsWindow() ? FromHandle(g_host->SetFocus(m_hWnd)) : nullptr; }

CWnd* CWnd::GetFocus() { return g_host ? FromHandle(g_host->GetFocus()) : nullptr; }

CPaintDC::CPaintDC(CWnd* window) : m_rcPaint{}, m_hWndPaint(window ? window->m_hWnd : nullptr) {
  if (g_host && m_hWndPaint) Attach(g_host->BeginPaint(m_hWndPaint, &m_rcPaint));
}

CPaintDC::~CPaintDC() {
  // Ends only a paint that gave a context, so BeginPaint and EndPaint stay paired.
  if (g_host && m_hWndPaint && m_hDC) g_host->EndPaint(m_hWndPaint);
}

BOOL GetCursorPos(POINT* point) {
  if (!point || !g_host) return FALSE;
  *point = g_host->CursorPos();
  return TRUE;
}

short GetKeyState(int virtualKey) {
  const bool down = g_host && virtualKey >= 0 && g_host->IsKeyDown(static_cast<UINT>(virtualKey));
  // The smallest short, -32768, has just the top bit set, so callers test for a value below 0. The
  // toggle state of lock keys is not reported.
  return down ? std::numeric_limits<short>::min() : short{0};
}

bool WindowWantsKey(HWND window, UINT key) {
  const LRESULT code = SendMessageA(window, WM_GETDLGCODE, key, 0);
  // DLGC_WANTALLKEYS claims any key, DLGC_WANTTAB only Tab. A window that answers 0 leaves the key
  // to the caller.
  return (code & DLGC_WANTALLKEYS) || (key == VK_TAB && (code & DLGC_WANTTAB));
}

HCURSOR SetCursor(HCURSOR cursor) { return g_host ? g_host->SetCursor(cursor) : nullptr; }

// Without a host every colour is the face colour, which is what a control
// made before the host asks for: its background.
COLORREF GetSysColor(int index) { return g_host ? g_host->SysColor(index) : kDialogFaceColour; }

int AfxMessageBox(LPCSTR text, UINT type, UINT /*helpContext*/) {
  // With no host nothing can be shown, and the caller goes on as if OK had been pressed.
  if (!g_host) return IDOK;
  return g_host->MessageBox(nullptr, text ? text : "", g_appName, type);
}

void AfxSetAppName(LPCSTR name) { g_appName = name ? name : ""; }

void PaintStaticByDefault(Surface* surface, const WindowSpec& spec, const RECT& client,
                          COLORREF face) {
  if (!surface) return;
  CDC dc(surface);
  dc.FillSolidRect(&client, face);
  // The type is a number in the masked bits, not a flag, so it is compared whole after other style
  // bits are removed.
  if ((spec.style & SS_TYPEMASK) == SS_ICON) {
    if (const IconImage* image = IconImageFor(spec.icon, 32)) {
      // Drawn unscaled at the top left corner, whatever the image's real size. With an unknown
      // icon only the background remains.
      surface->DrawPixels(0, 0, image->width, image->height, image->pixels.data());
    }
    return;
  }
  CFont font;
  // By GDI's convention a negative height measures the characters without the extra leading: 13
  // pixels are passed as -13, and 0 asks for the default height.
  font.CreateFont(spec.fontPixels ? -spec.fontPixels : 0, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                  DEFAULT_CHARSET, 0, 0, 0, 0,
                  spec.fontFace.empty() ? "MS Sans Serif" : spec.fontFace.c_str());
  CFont* saved = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  const COLORREF savedColour = dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  // DrawText takes a rectangle it may change, and client is const.
  RECT rect = client;
  dc.DrawText(spec.text.c_str(), static_cast<int>(spec.text.size()), &rect,
              DT_SINGLELINE | ((spec.style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
  dc.SetTextColor(savedColour);
  // The font is declared after dc and so destroyed before it; restoring the old one keeps dc from
  // holding a dead font.
  dc.SelectObject(saved);
}
