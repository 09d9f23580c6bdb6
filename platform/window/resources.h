// Resources as data: dialog templates (positions in dialog units) and icons
// (ARGB images), registered by the program at start-up and found by id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

struct DialogItem {
  const char* className;  // "button", "edit", "static"
  const char* text;
  int id;
  int x, y, cx, cy;  // dialog units
  DWORD style;
  UINT iconId = 0;  // for an SS_ICON static: the icon shown
};

struct DialogTemplate {
  UINT id;
  int cx, cy;  // dialog units
  DWORD style;
  DWORD exStyle;
  const char* caption;
  int fontPoints;
  const char* fontFace;
  std::vector<DialogItem> items;
};

void RegisterDialogTemplate(const DialogTemplate& dialog);
const DialogTemplate* FindDialogTemplate(UINT id);

// One image of an icon group: width x height pixels, 0xAARRGGBB, rows top down.
struct IconImage {
  int width, height;
  std::vector<std::uint32_t> pixels;
};

void RegisterIconGroup(UINT id, std::vector<IconImage> images);
// A shared handle to the icon group: loading twice gives the same handle,
// and it is never destroyed.
HICON LoadIconA(HINSTANCE module, LPCSTR name);
// The image of the group nearest to the size, or null for an unknown handle.
const IconImage* IconImageFor(HICON icon, int size);
// The module whose resources the program registered: what resource lookups get.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);

constexpr std::uintptr_t RT_GROUP_ICON_ID = 14;
#define RT_GROUP_ICON (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(RT_GROUP_ICON_ID)))

constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
int GetSystemMetrics(int index);
