// What every host keeps of its windows: a record per window holding at
// least its handle and the spec it was made from, filed by handle. The
// answers that need nothing but the record are given here, once for all
// hosts; host_records_impl.h defines them for the host that instantiates it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/window/host.h"

template <typename Record>
class RecordHost : public WindowHost {
 public:
  bool IsWindow(HWND window) const override;
  HWND Parent(HWND window) const override;
  HWND ChildById(HWND parent, int id) const override;
  int ControlId(HWND window) const override;
  DWORD Style(HWND window) const override;
  void SetStyle(HWND window, DWORD style) override;
  std::vector<HWND> Children(HWND parent) const override;

  // For the hosts' event handlers, which both hosts tell alike.
  // A click on the window told to its parent: a button tells BN_CLICKED, a
  // static with SS_NOTIFY STN_CLICKED (STN_DBLCLK for the second click of
  // a double-click); other windows tell nothing.
  void NotifyClick(HWND window, bool doubleClick);
  // The pointer moved over the window: WM_SETCURSOR asks it for the shape.
  void TellPointerOver(HWND window);

 protected:
  Record* Find(HWND window) const;
  // Handles are numbers that are never reused.
  HWND NewHandle() { return reinterpret_cast<HWND>(m_next++); }
  void Keep(std::unique_ptr<Record> record);
  void Forget(HWND window) { m_windows.erase(reinterpret_cast<std::uintptr_t>(window)); }
  // The default processing every host gives the same way: the window menu's
  // Close sends WM_CLOSE, and WM_CLOSE destroys the window. False for
  // every other message.
  bool CloseByDefault(HWND window, UINT message, WPARAM wParam);
  // WM_SETCURSOR: a child's parent may set the cursor first (true ends
  // it); else the class cursor of the window under the pointer (wParam).
  LRESULT SetCursorByDefault(HWND window, WPARAM wParam, LPARAM lParam);
  // WM_GETDLGCODE: a multi-line edit box wants Ctrl+Tab, which types a tab
  // into it, and leaves Tab to the dialog; other windows want no key.
  LRESULT DialogCodeByDefault(HWND window, WPARAM key);

  std::map<std::uintptr_t, std::unique_ptr<Record>> m_windows;

 private:
  std::uintptr_t m_next = 1;
};
