// The definitions of RecordHost, for the one file of each host that
// instantiates it with its complete record type. Messages go out through
// the host's Send: nothing here may need the window classes (wnd.h).
#pragma once

#include "platform/window/classes.h"
#include "platform/window/host_records.h"
#include "platform/window/messages.h"

template <typename Record>
bool RecordHost<Record>::IsWindow(HWND window) const {
  return Find(window) != nullptr;
}

template <typename Record>
HWND RecordHost<Record>::Parent(HWND window) const {
  const Record* record = Find(window);
  return record ? record->spec.parent : nullptr;
}

// Looks at direct children only. The map runs in ascending handle order, so with duplicate ids the
// child whose handle NewHandle gave out first wins.
template <typename Record>
HWND RecordHost<Record>::ChildById(HWND parent, int id) const {
  for (const auto& entry : m_windows) {
    if (entry.second->spec.parent == parent && entry.second->spec.id == id) {
      return entry.second->handle;
    }
  }
  return nullptr;
}

template <typename Record>
int RecordHost<Record>::ControlId(HWND window) const {
  const Record* record = Find(window);
  return record ? record->spec.id : 0;
}

template <typename Record>
DWORD RecordHost<Record>::Style(HWND window) const {
  const Record* record = Find(window);
  return record ? record->spec.style : 0;
}

template <typename Record>
void RecordHost<Record>::SetStyle(HWND window, DWORD style) {
  if (Record* record = Find(window)) record->spec.style = style;
}

// Null finds nothing, since NewHandle starts at 1. The pointer stays good while other windows come
// and go, but not past Forget of this one.
template <typename Record>
Record* RecordHost<Record>::Find(HWND window) const {
  auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(window));
  return it == m_windows.end() ? nullptr : it->second.get();
}

// Takes ownership under the record's own handle, which must be set by now; a record already filed
// there is destroyed.
template <typename Record>
void RecordHost<Record>::Keep(std::unique_ptr<Record> record) {
  const auto key = reinterpret_cast<std::uintptr_t>(record->handle);
  m_windows[key] = std::move(record);
}

// A copy of the handles, so a caller may destroy windows while walking it. A null parent gives the
// windows that have no parent.
template <typename Record>
std::vector<HWND> RecordHost<Record>::Children(HWND parent) const {
  std::vector<HWND> children;
  for (const auto& entry : m_windows) {
    if (entry.second->spec.parent == parent) children.push_back(entry.second->handle);
  }
  return children;
}

template <typename Record>
void RecordHost<Record>::NotifyClick(HWND window, bool doubleClick) {
  const Record* record = Find(window);
  if (!record || !record->spec.parent) return;
  const WindowSpec& spec = record->spec;
  const bool button = spec.className == "button";
  if (!button && !(spec.className == "static" && (spec.style & SS_NOTIFY))) return;
  // A button tells BN_CLICKED even for a double-click. With id 5, a static's STN_DBLCLK makes
  // wParam 0x00010005.
  const WORD code = static_cast<WORD>(button ? BN_CLICKED : doubleClick ? STN_DBLCLK : STN_CLICKED);
  Send(spec.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(spec.id), code),
       reinterpret_cast<LPARAM>(window));
}

template <typename Record>
void RecordHost<Record>::TellPointerOver(HWND window) {
  Send(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
       MAKELPARAM(HTCLIENT, static_cast<WORD>(WM_MOUSEMOVE)));
}

// Close goes through WM_CLOSE so that the window's own handler can answer first. Every
// WM_SYSCOMMAND counts as handled, SC_MOVE and SC_SIZE too, so a host that acts on those must do
// so before calling this.
template <typename Record>
bool RecordHost<Record>::CloseByDefault(HWND window, UINT message, WPARAM wParam) {
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return true;
  }
  if (message == WM_SYSCOMMAND) {
    if (SystemCommandOf(wParam) == SC_CLOSE) Send(window, WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

template <typename Record>
LRESULT RecordHost<Record>::SetCursorByDefault(HWND window, WPARAM wParam, LPARAM lParam) {
  const HWND parent = Parent(window);
  // The parent gets wParam unchanged, still naming the window under the pointer, so an ancestor
  // that ends up in this default picks that window's class cursor, not its own.
  if ((Style(window) & WS_CHILD) && parent && Send(parent, WM_SETCURSOR, wParam, lParam)) {
    return TRUE;
  }
  const Record* under = LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT
                            ? Find(reinterpret_cast<HWND>(wParam))
                            : nullptr;
  const HCURSOR cursor = under ? ClassCursor(under->spec.className) : nullptr;
  // Outside the client area, or without a class cursor, the pointer keeps its shape.
  if (!cursor) return FALSE;
  SetCursor(cursor);
  return TRUE;
}

template <typename Record>
LRESULT RecordHost<Record>::DialogCodeByDefault(HWND window, WPARAM key) {
  const Record* record = Find(window);
  const bool multiLineEdit =
      record && record->spec.className == "edit" && (record->spec.style & ES_MULTILINE);
  // Ctrl is read from the host at this moment, so the host must have noted the held keys before it
  // asks.
  return multiLineEdit && key == VK_TAB && IsKeyDown(VK_CONTROL) ? DLGC_WANTTAB : 0;
}
