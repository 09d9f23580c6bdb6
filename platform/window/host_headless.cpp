/*
 * Runs windows without a display: each window is a record with its spec, an invalid area and a
 * surface made when first needed. Callers drive it step by step: MoveMouse, Click and PressKey
 * send input, Advance moves the clock m_now that timers and double-clicks share, and PaintPending
 * sends WM_PAINT for what Invalidate gathered. What would need a desktop, such as message boxes
 * and context menus, is logged in lists and answered at once. A message handler may destroy
 * windows, so records are looked up again by handle before use after a message.
 */
#include "platform/window/host_headless.h"

#include <algorithm>

#include "platform/core/rect.h"
#include "platform/draw/surface_cairo.h"
#include "platform/draw/surface_fixed.h"
#include "platform/shell/shell.h"
#include "platform/window/dialog.h"
#include "platform/window/host_records_impl.h"
#include "platform/window/messages.h"
#include "platform/window/sys_colours.h"
#include "platform/window/wnd.h"

struct HeadlessWindowRecord {
  HWND handle;
  WindowSpec spec;
  bool visible;
  bool hasInvalid = false;
  // Has a meaning while hasInvalid is set, and then lies within the client area.
  RECT invalid;
  std::unique_ptr<Surface> surface;
  // Set by PaintPending around WM_PAINT; BeginPaint refuses a surface without it.
  bool painting = false;
};

// Instantiated here, where the record is a complete type.
template class RecordHost<HeadlessWindowRecord>;

namespace {

// Top levels may have an owner as their parent; they still stand on their own.
bool IsTopLevel(const HeadlessWindowRecord& record) {
  return IsTopLevelClass(record.spec.className);
}

}  // namespace

HeadlessHost::HeadlessHost(Surfaces surfaces, int dpi)
    : m_surfaces(surfaces), m_dpi(dpi), m_currentCursor(LoadCursorA(nullptr, IDC_ARROW)) {}

HeadlessHost::~HeadlessHost() {
  // Another host may have been set since; that one stays in place.
  if (GetWindowHost() == this) SetWindowHost(nullptr);
}

HWND HeadlessHost::CreateWindowFor(const WindowSpec& spec) {
  // No parent is fine, but a parent that is named must be a living window.
  if (spec.parent && !Find(spec.parent)) return nullptr;
  auto window = std::make_unique<Window>();
  const HWND handle = window->handle = NewHandle();
  window->spec = spec;
  window->visible = (spec.style & WS_VISIBLE) != 0;
  Keep(std::move(window));
  return handle;
}

// Children go first, so they are already gone when their parent hears WM_DESTROY. The record
// outlasts that message, so a handler can still ask for the window's text or size.
void HeadlessHost::DestroyWindow(HWND window) {
  Window* record = Find(window);
  if (!record) return;
  for (HWND child : Children(window)) DestroyWindow(child);
  Send(window, WM_DESTROY, 0, 0);
  // Timers are dropped after WM_DESTROY, so that one started by its handler goes too.
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    it = it->first.first == window ? m_timers.erase(it) : std::next(it);
  }
  if (CWnd* object = CWnd::FromHandle(window)) object->UnsubclassWindow();
  // The focus is simply dropped: no WM_KILLFOCUS is sent and no other window receives it.
  if (m_focus == window) m_focus = nullptr;
  m_focusable.erase(window);
  m_tooltips.erase(window);
  Forget(window);
  auto modal = m_modalResults.find(window);
  // A result that QuitModal left stands; otherwise RunModal will report the destroyed window as
  // cancelled.
  if (modal == m_modalResults.end()) m_modalResults[window] = IDCANCEL;
}

const WindowSpec* HeadlessHost::Spec(HWND window) const {
  const Window* record = Find(window);
  return record ? &record->spec : nullptr;
}

std::string HeadlessHost::Text(HWND window) const {
  const Window* record = Find(window);
  return record ? record->spec.text : std::string();
}

void HeadlessHost::SetText(HWND window, const std::string& text) {
  if (Window* record = Find(window)) record->spec.text = text;
}

RECT HeadlessHost::ClientRect(HWND window) const {
  const Window* record = Find(window);
  if (!record) return RECT{};
  const RECT& r = record->spec.rect;
  // Windows have no frame here, so the client area is the whole rectangle moved to 0,0: {10, 20,
  // 110, 70} gives {0, 0, 100, 50}. A reversed rectangle gives an empty one.
  return RECT{0, 0, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)};
}

POINT HeadlessHost::ClientOrigin(HWND window) const {
  POINT origin;
  // Rectangles are relative to the parent, so the offsets add up along the chain: a child at 5,7
  // in a window at 100,200 starts at 105,207.
  for (const Window* record = Find(window); record; record = Find(record->spec.parent)) {
    origin.x += record->spec.rect.left;
    origin.y += record->spec.rect.top;
  }
  return origin;
}

RECT HeadlessHost::WindowRect(HWND window) const {
  const POINT origin = ClientOrigin(window);
  RECT rect = ClientRect(window);
  OffsetRect(&rect, origin.x, origin.y);
  return rect;
}

void HeadlessHost::MoveWindow(HWND window, const RECT& rect, bool repaint) {
  Window* record = Find(window);
  if (!record) return;
  // Taken before the new rectangle is stored, since ClientRect reads it from the record.
  const RECT before = ClientRect(window);
  record->spec.rect = rect;
  const RECT after = ClientRect(window);
  // A move alone keeps the surface and sends nothing. Going from 100x50 to 100x60 drops the
  // surface, so that EnsureSurface makes one of the new size, and sends WM_SIZE with 100 and 60.
  if (before.right != after.right || before.bottom != after.bottom) {
    record->surface.reset();
    Send(window, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(after.right), static_cast<WORD>(after.bottom)));
  }
  if (repaint) Invalidate(window, nullptr, true);
}

void HeadlessHost::ShowWindow(HWND window, bool show) {
  Window* record = Find(window);
  if (!record) return;
  record->visible = show;
  // As on the platform, the style's visible bit follows.
  record->spec.style =
      show ? (record->spec.style | WS_VISIBLE) : (record->spec.style & ~WS_VISIBLE);
}

bool HeadlessHost::IsIconic(HWND window) const {
  const Window* record = Find(window);
  return record && (record->spec.style & WS_MINIMIZE);
}

void HeadlessHost::Invalidate(HWND window, const RECT* rect, bool erase) {
  Window* record = Find(window);
  if (!record) return;
  // The log keeps each call for a living window as it was made, before clipping, even one that
  // leaves nothing to paint.
  invalidations.push_back(Invalidation{window, rect == nullptr, rect ? *rect : RECT{}, erase});
  RECT area = rect ? *rect : ClientRect(window);
  const RECT client = ClientRect(window);
  IntersectRect(&area, &area, &client);
  if (IsRectEmpty(&area)) return;
  if (record->hasInvalid) {
    // The union is one bounding rectangle: {0, 0, 10, 10} and {20, 20, 30, 30} become {0, 0, 30,
    // 30}, with the space between them.
    UnionRect(&record->invalid, &record->invalid, &area);
  } else {
    record->invalid = area;
    record->hasInvalid = true;
  }
}

void HeadlessHost::EnsureSurface(Window& window) {
  if (window.surface) return;
  const RECT client = ClientRect(window.handle);
  // An empty client area still gets a surface of one pixel by one.
  const int width = std::max<int>(1, client.right), height = std::max<int>(1, client.bottom);
  if (m_surfaces == Surfaces::Fixed) {
    window.surface = std::make_unique<FixedSurface>(width, height, m_dpi);
  } else {
    window.surface = std::make_unique<CairoSurface>(width, height, m_dpi);
  }
}

// The record owns the surface, so the pointer holds until the window changes size or is destroyed.
Surface* HeadlessHost::SurfaceOf(HWND window) {
  Window* record = Find(window);
  if (!record) return nullptr;
  EnsureSurface(*record);
  return record->surface.get();
}

Surface* HeadlessHost::BeginPaint(HWND window, RECT* invalid) {
  Window* record = Find(window);
  // A surface is handed out while PaintPending is sending this window its WM_PAINT, and at no
  // other time.
  if (!record || !record->painting) return nullptr;
  EnsureSurface(*record);
  if (invalid) *invalid = record->invalid;
  // The invalid area is the context's clip region, not a limit under it, so
  // that a window selecting a wider region paints that region.
  record->surface->SelectClipRect(&record->invalid);
  return record->surface.get();
}

// Lifts both clips, so that later drawing through SurfaceOf is not confined to the painted area.
// The painting and hasInvalid flags are left to PaintPending.
void HeadlessHost::EndPaint(HWND window) {
  Window* record = Find(window);
  if (!record || !record->surface) return;
  record->surface->SetDeviceClip(nullptr);
  record->surface->SelectClipRect(nullptr);
}

void HeadlessHost::PaintPending() {
  // Handles are gathered first, because a WM_PAINT handler may make or destroy windows and so
  // change m_windows. A window first invalidated during the loop waits for the next call.
  std::vector<HWND> pending;
  for (auto& entry : m_windows) {
    if (entry.second->hasInvalid) pending.push_back(entry.second->handle);
  }
  for (HWND window : pending) {
    Window* record = Find(window);
    // An earlier window's handler may have destroyed this one.
    if (!record || !record->hasInvalid) continue;
    record->painting = true;
    ++paints;
    Send(window, WM_PAINT, 0, 0);
    if ((record = Find(window))) {
      record->painting = false;
      // Cleared even if the handler did not call BeginPaint, so the window is not painted again
      // until it is invalidated anew.
      record->hasInvalid = false;
    }
  }
}

HWND HeadlessHost::WindowFromPoint(POINT point) const {
  const auto contains = [&](HWND window) {
    const Window* record = Find(window);
    const RECT rect = WindowRect(window);
    return record && record->visible && PtInRect(&rect, point);
  };
  HWND found = nullptr;
  // Goes backwards, so that of overlapping top levels the one made last is found.
  for (auto it = m_windows.rbegin(); it != m_windows.rend() && !found; ++it) {
    const Window& record = *it->second;
    if ((IsTopLevel(record) || !record.spec.parent) && contains(record.handle)) {
      found = record.handle;
    }
  }
  // Goes down one level at a time and stops at the window none of whose children holds the point.
  for (HWND inside = found; inside;) {
    found = inside;
    inside = nullptr;
    for (HWND child : Children(found)) {
      // A top level with an owner is listed among the owner's children, but was already considered
      // in the loop above.
      if (!IsTopLevel(*Find(child)) && contains(child)) {
        inside = child;
        break;
      }
    }
  }
  return found;
}

HWND HeadlessHost::MoveMouse(POINT point) {
  // Stored even when no window is under the point; Click and RightClick use it later.
  m_cursor = point;
  const HWND under = WindowFromPoint(point);
  if (!under) {
    // Set directly, so this arrow does not show up in cursorChanges.
    m_currentCursor = LoadCursorA(nullptr, IDC_ARROW);
    return nullptr;
  }
  TellPointerOver(under);
  // The message carries client coordinates: the point 120,90 over a window at 100,50 is told as
  // 20,40.
  const POINT origin = ClientOrigin(under);
  Send(under, WM_MOUSEMOVE, 0,
       MAKELPARAM(static_cast<WORD>(point.x - origin.x), static_cast<WORD>(point.y - origin.y)));
  return under;
}

void HeadlessHost::Click(HWND window) {
  Window* record = Find(window);
  if (!record) return;
  // Time stands still between calls to Advance, so two clicks in a row count as simultaneous. The
  // tracker does not hear of presses on classes that take no double-clicks.
  const bool doubleClick =
      ClassTakesDoubleClicks(record->spec.className) &&
      m_doubleClicks.Press(window, m_now, m_cursor, kDoubleClickMilliseconds, kDoubleClickDistance);
  Send(window, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 0, 0);
  Send(window, WM_LBUTTONUP, 0, 0);
  NotifyClick(window, doubleClick);
}

// Fires every timer due up to and including the end, earliest first. With a period of 100 set at
// time 0, Advance(250) sends WM_TIMER at 100 and 200, then leaves the clock at 250 and the timer
// due at 300.
void HeadlessHost::Advance(UINT milliseconds) {
  const unsigned long long end = m_now + milliseconds;
  for (;;) {
    // Searched afresh each time round, since a handler may set or kill timers.
    auto next =
        std::min_element(m_timers.begin(), m_timers.end(),
                         [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
    if (next == m_timers.end() || next->second.due > end) break;
    // The clock stands at the due time while the handler runs, so a timer it starts counts from
    // there.
    m_now = next->second.due;
    const auto key = next->first;
    // Renewed before Send, with the key copied, because the handler may kill this timer and leave
    // the iterator dangling.
    next->second.due += std::max(kShortestTimerPeriod, next->second.period);
    Send(key.first, WM_TIMER, key.second, 0);
  }
  m_now = end;
}

bool HeadlessHost::SetTimer(HWND window, UINT_PTR id, UINT milliseconds) {
  if (!Find(window)) return false;
  // Logs the period as asked for; the shortest period is applied to the due time below.
  timerStarts.push_back(TimerStart{window, id, milliseconds});
  // Setting an id again overwrites its entry, so the wait starts over from m_now.
  m_timers[{window, id}] =
      Timer{milliseconds, m_now + std::max(kShortestTimerPeriod, milliseconds)};
  return true;
}

bool HeadlessHost::KillTimer(HWND window, UINT_PTR id) { return m_timers.erase({window, id}) != 0; }

HCURSOR HeadlessHost::SetCursor(HCURSOR cursor) {
  cursorChanges.push_back(cursor);
  const HCURSOR previous = m_currentCursor;
  m_currentCursor = cursor;
  return previous;
}

COLORREF HeadlessHost::SysColor(int index) const {
  auto it = m_colours.find(index);
  // A colour set for this host goes before the default.
  return it != m_colours.end() ? it->second : DefaultSysColor(index);
}

int HeadlessHost::MessageBox(HWND /*owner*/, const std::string& text, const std::string& caption,
                             UINT type) {
  messageBoxes.push_back(Box{text, caption, type});
  // The answer is the same whichever buttons the type asks for.
  return IDOK;
}

LRESULT HeadlessHost::DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = Find(window);
  switch (message) {
    case WM_PAINT:
      // Outside PaintPending a WM_PAINT draws nothing.
      if (record && record->painting && record->spec.className == "static") {
        EnsureSurface(*record);
        PaintStaticByDefault(record->surface.get(), record->spec, ClientRect(window),
                             SysColor(COLOR_BTNFACE));
      }
      return 0;
    case WM_SETICON:
      (wParam == ICON_BIG ? bigIcons : smallIcons)[window] = reinterpret_cast<HICON>(lParam);
      return 0;
    case WM_SETCURSOR:
      return SetCursorByDefault(window, wParam, lParam);
    case WM_GETDLGCODE:
      return DialogCodeByDefault(window, wParam);
    case WM_KEYDOWN:  // an edit box types the tab it asked for
      if (record && record->spec.className == "edit" && wParam == VK_TAB) record->spec.text += '\t';
      return 0;
    case WM_SYSCOMMAND:
      if (SystemCommandOf(wParam) == SC_MOVE || SystemCommandOf(wParam) == SC_SIZE) {
        // The move or resize is noted but not carried out; the window keeps its rectangle.
        moveSizeStarts.emplace_back(window, SystemCommandOf(wParam));
        return 0;
      }
      CloseByDefault(window, message, wParam);
      return 0;
    default:
      CloseByDefault(window, message, wParam);
      return 0;
  }
}

// There is no message loop: the script runs once and must end the window itself, through QuitModal
// or by destroying it. If it does neither, the result is -1. A window already destroyed skips the
// script and yields the result stored for it.
int HeadlessHost::RunModal(HWND window) {
  if (duringModal && Find(window)) {
    // A copy, so that the script may replace duringModal while it runs.
    const auto script = duringModal;
    script(window);
  }
  auto it = m_modalResults.find(window);
  if (it == m_modalResults.end()) return -1;
  const int code = it->second;
  // Taken out, so that a later run for the same handle does not find an old result.
  m_modalResults.erase(it);
  return code;
}

void HeadlessHost::QuitModal(HWND window, int code) { m_modalResults[window] = code; }

void HeadlessHost::SetFocusable(HWND window, bool focusable) {
  if (!Find(window)) return;
  if (focusable) {
    m_focusable[window] = true;
  } else {
    m_focusable.erase(window);
  }
}

bool HeadlessHost::IsFocusable(HWND window) const { return m_focusable.count(window) != 0; }

HWND HeadlessHost::SetFocus(HWND window) {
  const HWND previous = m_focus;
  // Null is allowed and clears the focus, while an unknown window leaves it where it was.
  if (window && !Find(window)) return previous;
  if (window == previous) return previous;
  focusChanges.emplace_back(previous, window);
  // Changed before any message, so that the WM_KILLFOCUS handler already sees the new focus.
  m_focus = window;
  if (previous) {
    Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  }
  // That handler may have moved the focus on or destroyed the window; then WM_SETFOCUS is not
  // sent.
  if (window && m_focus == window) {
    Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

bool HeadlessHost::IsKeyDown(UINT virtualKey) const {
  return (virtualKey == VK_SHIFT && m_shiftDown) || (virtualKey == VK_CONTROL && m_controlDown);
}

// Returns true when the focused window took the key as WM_KEYDOWN. A Tab it does not want moves
// the focus instead, and that returns false.
bool HeadlessHost::PressKey(UINT virtualKey, Modifiers held) {
  const auto holds = [held](Modifiers key) {
    return (static_cast<unsigned>(held) & static_cast<unsigned>(key)) != 0;
  };
  const bool shift = holds(Modifiers::Shift);
  // Puts the key state back on every way out. A handler that presses a key itself thus gets the
  // outer call's state back afterwards.
  struct Restore {
    bool& flag;
    bool saved;
    ~Restore() { flag = saved; }
  } restoreShift{m_shiftDown, m_shiftDown}, restoreControl{m_controlDown, m_controlDown};
  m_shiftDown = shift;
  m_controlDown = holds(Modifiers::Control);
  const HWND window = m_focus;
  if (!window) return false;
  const auto wants = [&](HWND target) { return WindowWantsKey(target, virtualKey); };
  if (wants(window)) {
    Send(window, WM_KEYDOWN, virtualKey, 1);
    return true;
  }
  if (virtualKey != VK_TAB) return false;
  HWND top = window;
  while (Parent(top) && !IsTopLevel(*Find(top))) top = Parent(top);
  // A dialog has its own tab order, so the chain below serves other top levels.
  if (Find(top)->spec.className == "#dialog") {
    DialogTabKey(top, shift);
    return false;
  }
  // The focusable windows in the order they were made, as GTK's focus chain.
  std::vector<HWND> chain;
  for (const auto& entry : m_windows) {
    if (IsFocusable(entry.second->handle)) chain.push_back(entry.second->handle);
  }
  auto at = std::find(chain.begin(), chain.end(), window);
  HWND next = window;
  if (at != chain.end() && chain.size() > 1) {
    const long size = static_cast<long>(chain.size());
    // Adding size - 1 steps back without going negative: of three windows, Shift+Tab from index 0
    // gives (0 + 2) % 3 = 2, and Tab from index 2 gives (2 + 1) % 3 = 0.
    const long index = ((at - chain.begin()) + (shift ? size - 1 : 1)) % size;
    next = chain[static_cast<size_t>(index)];
  }
  // With nowhere else to go, the window loses the focus and regains it, hearing both messages.
  // Clearing it first is needed, since SetFocus does nothing for the window that already has it.
  if (next == window) {
    SetFocus(nullptr);
    SetFocus(window);
    return false;
  }
  SetFocus(next);
  // The window reached also gets the Tab if it wants that key, provided its focus handlers left
  // the focus there.
  if (m_focus == next && wants(next)) Send(next, WM_KEYDOWN, VK_TAB, 1);
  return false;
}

void HeadlessHost::RightClick(HWND window) {
  if (!Find(window)) return;
  Send(window, WM_RBUTTONDOWN, 0, 0);
  Send(window, WM_RBUTTONUP, 0, 0);
  // A handler of either button message may have destroyed the window.
  if (!Find(window)) return;
  // Carries the pointer's screen position from the last MoveMouse, unlike the button messages,
  // which carry 0,0.
  Send(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
       MAKELPARAM(static_cast<WORD>(m_cursor.x), static_cast<WORD>(m_cursor.y)));
}

void HeadlessHost::SetTooltipProvider(HWND window, TooltipProvider provider) {
  if (!Find(window)) return;
  // An empty provider takes the tooltip away.
  if (provider) {
    m_tooltips[window] = std::move(provider);
  } else {
    m_tooltips.erase(window);
  }
}

bool HeadlessHost::HasTooltipProvider(HWND window) const { return m_tooltips.count(window) != 0; }

HeadlessHost::Tooltip HeadlessHost::QueryTooltip(HWND window, POINT client) {
  Tooltip tooltip;
  auto it = m_tooltips.find(window);
  if (it == m_tooltips.end()) return tooltip;
  // A copy, since the provider may take itself away.
  const TooltipProvider provider = it->second;
  tooltip.shown = provider(client, tooltip.text, tooltip.area);
  // Discards any text or area a provider wrote before it declined.
  if (!tooltip.shown) tooltip = Tooltip{};
  return tooltip;
}

int HeadlessHost::ShowContextMenu(HWND owner, POINT screen, const std::vector<std::string>& items) {
  menus.push_back(Menu{owner, screen, items});
  if (menuChoices.empty()) return -1;
  const int choice = menuChoices.front();
  // Each call uses up one prepared choice, even one that does not fit the menu: with three items 2
  // is returned as it is, while 3 becomes -1, as if nothing were chosen.
  menuChoices.pop_front();
  return choice >= 0 && choice < static_cast<int>(items.size()) ? choice : -1;
}

// Texts are added and not replaced, so the last entry is the newest.
void HeadlessHost::SetClipboardText(const std::string& text) { clipboard.push_back(text); }
