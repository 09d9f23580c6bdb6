// A read-only HKEY_CLASSES_ROOT derived from the desktop's MIME database:
// ".htm" names the default text/html application, and that application's
// "shell\open\command" is its desktop-file command written the Windows way.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/mbstring.h"
#include "platform/shell/glib_owners.h"
#include "platform/shell/shell.h"

namespace {

// Access rights that would change the registry; the view refuses them.
constexpr DWORD kWriteAccess = 0x0002 /*set value*/ | 0x0004 /*create sub-key*/ |
                               0x0020 /*create link*/ | 0x00010000 /*delete*/ |
                               0x00040000 /*write DAC*/ | 0x00080000 /*write owner*/;

using glib::AppInfo;
using Path = std::vector<std::string>;

bool EqualNoCase(const std::string& a, const char* b) {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                  reinterpret_cast<const unsigned char*>(b)) == 0;
}

// Splits at backslashes; an empty part (a doubled, leading or trailing
// backslash) names no key.
bool Append(Path& path, const char* subKey) {
  if (!subKey || !*subKey) return true;
  const std::string text(subKey);
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = text.find('\\', start);
    std::string part = text.substr(start, cut == std::string::npos ? cut : cut - start);
    if (part.empty()) return false;
    path.push_back(std::move(part));
    if (cut == std::string::npos) return true;
    start = cut + 1;
  }
}

// Desktop ids are file names and so case-sensitive; the registry is not, so
// an exact match comes first and a match ignoring case after it.
AppInfo FindApp(const std::string& id) {
  if (GDesktopAppInfo* exact = g_desktop_app_info_new(id.c_str())) {
    return AppInfo(G_APP_INFO(exact));
  }
  AppInfo found;
  GList* all = g_app_info_get_all();
  for (GList* it = all; it; it = it->next) {
    GAppInfo* app = G_APP_INFO(it->data);
    const char* appId = g_app_info_get_id(app);
    if (appId && EqualNoCase(id, appId)) {
      found.reset(G_APP_INFO(g_object_ref(app)));
      break;
    }
  }
  g_list_free_full(all, g_object_unref);
  return found;
}

// One argument of a desktop-file command with its field codes expanded for
// the registry: the file and URL codes become the placeholder %1, "%%" a
// percent sign, and every other code (icon, name, location, deprecated) is
// dropped. False when nothing is left of the argument.
bool ExpandFieldCodes(const std::string& arg, std::string& out, bool& wholePlaceholder) {
  out.clear();
  wholePlaceholder = arg.size() == 2 && arg[0] == '%' && std::strchr("uUfF", arg[1]);
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] != '%' || i + 1 == arg.size()) {
      out += arg[i];
      continue;
    }
    const char code = arg[++i];
    if (code == '%') {
      out += '%';
    } else if (std::strchr("uUfF", code)) {
      out += "%1";
    }
  }
  return !out.empty();
}

bool CommandFor(GAppInfo* app, std::string& command) {
  if (!G_IS_DESKTOP_APP_INFO(app)) return false;
  glib::String exec(g_desktop_app_info_get_string(G_DESKTOP_APP_INFO(app), "Exec"));
  return exec && command_line::FromDesktopExec(exec.get(), command);
}

struct Node {
  bool exists = false;
  bool hasValue = false;
  std::string value;
};

Node Resolve(const Path& path) {
  Node node;
  if (path.empty()) {
    node.exists = true;
    return node;
  }
  if (path.size() == 1 && (EqualNoCase(path[0], ".htm") || EqualNoCase(path[0], ".html"))) {
    const AppInfo app(g_app_info_get_default_for_type("text/html", FALSE));
    const char* id = app ? g_app_info_get_id(app.get()) : nullptr;
    if (id) {
      node.exists = node.hasValue = true;
      node.value = id;
    }
    return node;
  }
  static const char* const kVerbPath[] = {"shell", "open", "command"};
  if (path.size() > 4) return node;
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (!EqualNoCase(path[i], kVerbPath[i - 1])) return node;
  }
  const AppInfo app = FindApp(path[0]);
  if (!app) return node;
  node.exists = true;
  if (path.size() == 4) node.hasValue = CommandFor(app.get(), node.value);
  return node;
}

// Open keys are numbers from a counter that never repeats, never addresses.
std::mutex g_mutex;
std::uintptr_t g_nextKey = 0x1000;
std::map<std::uintptr_t, Path> g_keys;

// The path a handle stands for; false for an unknown handle.
bool PathOf(HKEY key, Path& path) {
  if (key == HKEY_CLASSES_ROOT) {
    path.clear();
    return true;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto it = g_keys.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == g_keys.end()) return false;
  path = it->second;
  return true;
}

}  // namespace

// The command is parsed as GIO parses it (g_shell_parse_argv only reads;
// nothing is run) and written back by the Windows rules. The program is
// always quoted, the placeholder too when it stands alone.
bool command_line::FromDesktopExec(const char* exec, std::string& command) {
  if (!exec) return false;
  int argc = 0;
  char** raw = nullptr;
  if (!g_shell_parse_argv(exec, &argc, &raw, nullptr)) return false;
  const glib::Strv argv(raw);
  const std::string program = argv.get()[0];
  // The program is read up to its closing quote, so it cannot hold one.
  if (program.empty() || program.find('"') != std::string::npos) return false;
  command = "\"" + program + "\"";
  for (int i = 1; i < argc; ++i) {
    std::string arg;
    bool whole = false;
    if (!ExpandFieldCodes(argv.get()[i], arg, whole)) continue;
    command += ' ';
    command += whole ? std::string("\"%1\"") : command_line::Quote(arg);
  }
  return true;
}

// Open keys may also serve as the root of a further open, as on the platform.
LONG RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD /*options*/, DWORD access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Path path;
  if (!PathOf(root, path)) return ERROR_INVALID_HANDLE;
  if (!(access & KEY_QUERY_VALUE) || (access & kWriteAccess)) return ERROR_ACCESS_DENIED;
  if (!Append(path, subKey) || !Resolve(path).exists) return ERROR_FILE_NOT_FOUND;
  std::lock_guard<std::mutex> lock(g_mutex);
  const std::uintptr_t id = g_nextKey++;
  g_keys[id] = std::move(path);
  *result = reinterpret_cast<HKEY>(id);
  return ERROR_SUCCESS;
}

// The value is read when asked for, so it follows the desktop's current
// associations, as a live registry would.
LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR value, LONG* size) {
  Path path;
  if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
  if (value && !size) return ERROR_INVALID_PARAMETER;
  if (!Append(path, subKey)) return ERROR_FILE_NOT_FOUND;
  const Node node = Resolve(path);
  if (!node.exists || !node.hasValue) return ERROR_FILE_NOT_FOUND;
  const std::size_t needed = node.value.size() + 1;
  if (!size) return ERROR_SUCCESS;
  const bool fits = *size >= 0 && static_cast<std::size_t>(*size) >= needed;
  *size = static_cast<LONG>(needed);
  if (!value) return ERROR_SUCCESS;  // a query for the size alone
  if (!fits) return ERROR_MORE_DATA;
  std::memcpy(value, node.value.c_str(), needed);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;  // predefined; nothing to close
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_keys.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
