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

 protected:
  Record* Find(HWND window) const;
  // Handles are numbers that are never reused.
  HWND NewHandle() { return reinterpret_cast<HWND>(m_next++); }
  void Keep(std::unique_ptr<Record> record);
  void Forget(HWND window) { m_windows.erase(reinterpret_cast<std::uintptr_t>(window)); }
  // The windows whose parent it is, in the order they were made.
  std::vector<HWND> ChildrenOf(HWND parent) const;
  // The default processing every host gives the same way: the window menu's
  // Close sends WM_CLOSE, and WM_CLOSE destroys the window. False for
  // every other message.
  bool CloseByDefault(HWND window, UINT message, WPARAM wParam);

  std::map<std::uintptr_t, std::unique_ptr<Record>> m_windows;

 private:
  std::uintptr_t m_next = 1;
};
