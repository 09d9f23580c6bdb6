/*
 * Keeps window menus as lists of entries in one store shared by the whole program. The first
 * GetSystemMenu for a window makes its handle and starting entries; AppendMenuA, called directly
 * or through a CMenu, adds to that list, and MenuItems hands out a copy. ForgetSystemMenu drops
 * the handle, entries and wrapper together.
 */
#include "platform/window/menu.h"

#include <map>
#include <memory>

#include "platform/window/messages.h"
#include "platform/window/wnd.h"

namespace {

struct Menus {
  std::map<HWND, HMENU> ofWindow;
  std::map<HMENU, std::vector<MenuItem>> items;
  std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
  // Only grows from 1, so no handle is null or given out twice.
  std::uintptr_t next = 1;
};

Menus& All() {
  static Menus menus;
  return menus;
}

// As the platform makes it for a window with a caption and a window menu
// but no minimise or maximise box: Move, Size when it has a sizing frame,
// a separator, Close.
std::vector<MenuItem> FirstState(HWND window) {
  WindowHost* host = GetWindowHost();
  const bool sizable = host && (host->Style(window) & WS_THICKFRAME);
  std::vector<MenuItem> items{MenuItem{MF_STRING, SC_MOVE, "&Move"}};
  if (sizable) items.push_back(MenuItem{MF_STRING, SC_SIZE, "&Size"});
  items.push_back(MenuItem{MF_SEPARATOR, 0, ""});
  items.push_back(MenuItem{MF_STRING, SC_CLOSE, "&Close"});
  return items;
}

}  // namespace

HMENU GetSystemMenu(HWND window, BOOL revert) {
  Menus& menus = All();
  auto it = menus.ofWindow.find(window);
  if (it == menus.ofWindow.end()) {
    const HMENU menu = reinterpret_cast<HMENU>(menus.next++);
    it = menus.ofWindow.emplace(window, menu).first;
    menus.items[menu] = FirstState(window);
  }
  // The handle survives a revert; appended entries are lost, and the sizing frame is checked
  // afresh.
  if (revert) {
    menus.items[it->second] = FirstState(window);
    return nullptr;
  }
  return it->second;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  auto it = All().items.find(menu);
  if (it == All().items.end()) return FALSE;
  it->second.push_back(MenuItem{flags, id, (flags & MF_SEPARATOR) || !text ? "" : text});
  return TRUE;
}

std::vector<MenuItem> MenuItems(HMENU menu) {
  auto it = All().items.find(menu);
  return it == All().items.end() ? std::vector<MenuItem>() : it->second;
}

// CMenu pointers from FromHandle die here. The ofWindow entry goes last because it supplies the
// key for the other two.
void ForgetSystemMenu(HWND window) {
  Menus& menus = All();
  auto it = menus.ofWindow.find(window);
  if (it == menus.ofWindow.end()) return;
  menus.items.erase(it->second);
  menus.wrappers.erase(it->second);
  menus.ofWindow.erase(it);
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  auto& wrapper = All().wrappers[menu];
  if (!wrapper) {
    wrapper = std::make_unique<CMenu>();
    wrapper->m_hMenu = menu;
  }
  return wrapper.get();
}
