// Menus as data: the window menu of each top level holds "Move", "Size"
// (with a sizing frame), a separator and "Close", then what the program
// appends; a host shows it and sends the chosen command as WM_SYSCOMMAND.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

struct HMENU__;
using HMENU = HMENU__*;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;

struct MenuItem {
  UINT flags;
  UINT_PTR id;
  std::string text;  // single-byte, '&' marking the mnemonic
};

// The window's menu, made on first use with its first entries, from the
// window's styles then. With revert, the menu goes back to that first state
// and null is returned.
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
// The entries, or none for an unknown menu.
std::vector<MenuItem> MenuItems(HMENU menu);
void ForgetSystemMenu(HWND window);

class CMenu {
 public:
  static CMenu* FromHandle(HMENU menu);
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return AppendMenuA(m_hMenu, flags, id, text);
  }
  HMENU m_hMenu = nullptr;
};
