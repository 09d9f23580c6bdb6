/*
 * Keeps dialog templates and icon groups in two maps keyed by id, and answers lookups from them.
 * An icon handle is no pointer but a base number plus the group's id, so loading an icon and
 * finding its image need no table of handles.
 */
#include "platform/window/resources.h"

#include <cstdlib>
#include <map>

namespace {

std::map<UINT, DialogTemplate>& Dialogs() {
  // Built on first use, so registering works even from another file's static initialiser.
  static std::map<UINT, DialogTemplate> dialogs;
  return dialogs;
}

// Icon handles are numbers of their own range, apart from the cursors.
constexpr std::uintptr_t kIconBase = 0x51C0000;

std::map<UINT, std::vector<IconImage>>& Icons() {
  static std::map<UINT, std::vector<IconImage>> icons;
  return icons;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& dialog) { Dialogs()[dialog.id] = dialog; }

// The pointer stays valid while other ids are registered, since map nodes do not move; registering
// the same id again overwrites the template in place.
const DialogTemplate* FindDialogTemplate(UINT id) {
  auto it = Dialogs().find(id);
  return it == Dialogs().end() ? nullptr : &it->second;
}

void RegisterIconGroup(UINT id, std::vector<IconImage> images) { Icons()[id] = std::move(images); }

HICON LoadIconA(HINSTANCE /*module*/, LPCSTR name) {
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  // A value above 0xFFFF is a real string pointer, not an id, and names no icon here.
  if (id > 0xFFFF || !Icons().count(static_cast<UINT>(id))) return nullptr;
  return reinterpret_cast<HICON>(kIconBase + id);
}

const IconImage* IconImageFor(HICON icon, int size) {
  const auto handle = reinterpret_cast<std::uintptr_t>(icon);
  if (handle <= kIconBase || handle > kIconBase + 0xFFFF) return nullptr;
  auto it = Icons().find(static_cast<UINT>(handle - kIconBase));
  if (it == Icons().end() || it->second.empty()) return nullptr;
  const IconImage* best = &it->second.front();
  for (const IconImage& image : it->second) {
    // On a tie the earlier image stays: for size 24, with 16 and then 32 registered, 16 wins.
    if (std::abs(image.width - size) < std::abs(best->width - size)) best = &image;
  }
  return best;
}

HINSTANCE AfxFindResourceHandle(LPCSTR /*name*/, LPCSTR /*type*/) {
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    default:
      return 0;
  }
}
