// The Windows directory, the help viewer module that stands in for
// "winhlp32.exe", and cursor handles named by the desktop's cursor theme.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/mbstring.h"
#include "platform/shell/shell.h"

namespace {

// The built-in directory exists only here: no file holds the module, the
// layer itself answers for it.
constexpr char kBuiltInWindowsDir[] = "C:\\WINDOWS";
constexpr char kHelpViewer[] = "winhlp32.exe";
constexpr std::uintptr_t kHandCursorId = 106;
constexpr char kArrowShape[] = "default";
constexpr char kPointerShape[] = "pointer";
constexpr char kTextShape[] = "text";

bool EqualNoCase(const std::string& a, const char* b) {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                  reinterpret_cast<const unsigned char*>(b)) == 0;
}

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// The built-in folder matches with either separator and trailing ones dropped.
bool IsBuiltInFolder(std::string folder) {
  while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
  for (char& ch : folder) {
    if (ch == '/') ch = '\\';
  }
  return EqualNoCase(folder, kBuiltInWindowsDir);
}

// A regular file of the help viewer's name, in any letter case, in a real folder.
bool FolderHoldsHelpViewer(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (!EqualNoCase(entry->d_name, kHelpViewer)) continue;
    struct stat st {};
    const std::string path = folder + "/" + entry->d_name;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Handles are numbers from a counter that never repeats, so a stale handle
// names nothing rather than another object. Distinct bases keep modules and
// cursors from ever being mistaken for each other.
std::mutex g_mutex;
std::uintptr_t g_nextModule = 0x10000;
std::uintptr_t g_nextCursor = 0x20000;

struct Module {
  int references = 0;
  std::uintptr_t cursor = 0;  // its shared cursor 106, once loaded
};
std::map<std::uintptr_t, Module> g_modules;
std::uintptr_t g_helpViewer = 0;  // the loaded help viewer, or 0

struct Cursor {
  const char* shape;
  bool owned;  // copies are the caller's; loaded cursors belong to the system
};
std::map<std::uintptr_t, Cursor> g_cursors;
std::uintptr_t g_arrow = 0;
std::uintptr_t g_hand = 0;
std::uintptr_t g_ibeam = 0;

std::uintptr_t NewCursor(const char* shape, bool owned) {
  const std::uintptr_t id = g_nextCursor++;
  g_cursors[id] = Cursor{shape, owned};
  return id;
}

// The standard cursors are made once and live as long as the program.
std::uintptr_t StandardCursor(std::uintptr_t& slot, const char* shape) {
  if (!slot) slot = NewCursor(shape, false);
  return slot;
}

HCURSOR ToHandle(std::uintptr_t id) { return reinterpret_cast<HCURSOR>(id); }
std::uintptr_t FromHandle(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

BOOL DestroyOwned(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto it = g_cursors.find(FromHandle(cursor));
  // A shared cursor is not the caller's to destroy; it stays usable.
  if (it == g_cursors.end() || !it->second.owned) return FALSE;
  g_cursors.erase(it);
  return TRUE;
}

}  // namespace

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  const char* setting = std::getenv("TESSELLO_WINDOWS_DIR");
  const char* dir = (setting && *setting) ? setting : kBuiltInWindowsDir;
  const std::size_t length = std::strlen(dir);
  if (!buffer || size <= length) return static_cast<UINT>(length + 1);
  std::memcpy(buffer, dir, length + 1);
  return static_cast<UINT>(length);
}

HMODULE LoadLibraryA(LPCSTR path) {
  if (!path) return nullptr;
  const std::string full(path);
  const std::size_t cut = full.find_last_of("\\/");
  const std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
  if (!EqualNoCase(name, kHelpViewer)) return nullptr;
  std::string folder = cut == std::string::npos ? std::string(".") : full.substr(0, cut);
  if (folder.empty()) folder = "/";
  if (!IsBuiltInFolder(folder) && !FolderHoldsHelpViewer(folder)) return nullptr;

  std::lock_guard<std::mutex> lock(g_mutex);
  // Like a loaded library, the one module is shared and counted.
  if (!g_helpViewer) g_helpViewer = g_nextModule++;
  ++g_modules[g_helpViewer].references;
  return reinterpret_cast<HMODULE>(g_helpViewer);
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto it = g_modules.find(FromHandle(module));
  if (it == g_modules.end()) return FALSE;
  if (--it->second.references > 0) return TRUE;
  // Unloading takes the module's own cursor with it; copies stay.
  if (it->second.cursor) g_cursors.erase(it->second.cursor);
  if (it->first == g_helpViewer) g_helpViewer = 0;
  g_modules.erase(it);
  return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name) {
  const std::uintptr_t id = FromHandle(name);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!module) {
    if (id == IDC_ARROW_ID) return ToHandle(StandardCursor(g_arrow, kArrowShape));
    if (id == IDC_HAND_ID) return ToHandle(StandardCursor(g_hand, kPointerShape));
    if (id == IDC_IBEAM_ID) return ToHandle(StandardCursor(g_ibeam, kTextShape));
    return nullptr;
  }
  const auto it = g_modules.find(FromHandle(module));
  if (it == g_modules.end() || id != kHandCursorId) return nullptr;
  if (!it->second.cursor) it->second.cursor = NewCursor(kPointerShape, false);
  return ToHandle(it->second.cursor);
}

HICON CopyIcon(HICON icon) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto it = g_cursors.find(FromHandle(icon));
  if (it == g_cursors.end()) return nullptr;
  return ToHandle(NewCursor(it->second.shape, true));
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyOwned(cursor); }
BOOL DestroyIcon(HICON icon) { return DestroyOwned(icon); }

const char* CursorShapeName(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto it = g_cursors.find(FromHandle(cursor));
  return it == g_cursors.end() ? nullptr : it->second.shape;
}
