// The shell's "open" verb over GIO: a URI goes to the desktop's default
// handler for its scheme, an existing file or folder to its default
// application. GIO starts desktop-file commands itself, without a shell.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/mbstring.h"
#include "platform/shell/glib_owners.h"
#include "platform/shell/program_file.h"
#include "platform/shell/shell.h"

namespace {

constexpr UINT kOpened = 33;

using glib::AppInfo;
using glib::Error;
using glib::KeyFile;
using glib::Strv;

HINSTANCE Result(UINT code) {
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(code));
}

// Failures GIO reports when it launches a handler whose program was found:
// a refused program counts as "access denied", anything else (a broken
// command, a failed launch) as "file not found", which sends the caller to
// its fallback.
UINT CodeForLaunchError(const GError* error) {
  if (error && error->domain == G_SPAWN_ERROR) {
    switch (error->code) {
      case G_SPAWN_ERROR_ACCES:
      case G_SPAWN_ERROR_PERM:
        return SE_ERR_ACCESSDENIED;
      case G_SPAWN_ERROR_NOMEM:
        return SE_ERR_OOM;
      default:
        return SE_ERR_FNF;
    }
  }
  return SE_ERR_FNF;
}

UINT CodeFor(program_file::Status status) {
  switch (status) {
    case program_file::Status::Startable:
      return kOpened;
    case program_file::Status::NotFound:
      return SE_ERR_FNF;
    case program_file::Status::NotExecutable:
      return SE_ERR_ACCESSDENIED;
    case program_file::Status::BadFormat:
      return static_cast<UINT>(ERROR_BAD_FORMAT);
    case program_file::Status::NoResources:
      break;
  }
  return SE_ERR_OOM;
}

// Whether the program of a desktop entry's command would start: the file
// found as GIO finds it, and for a script its interpreter, as the kernel
// finds them. An entry without a command is started over D-Bus instead.
UINT CheckCommand(const char* exec) {
  if (!exec || !*exec) return kOpened;
  int argc = 0;
  char** raw = nullptr;
  if (!g_shell_parse_argv(exec, &argc, &raw, nullptr)) return SE_ERR_FNF;
  const Strv argv(raw);
  std::string path;
  program_file::Status status = program_file::Resolve(argv.get()[0], path);
  if (status == program_file::Status::Startable) status = program_file::CheckFormat(path);
  return CodeFor(status);
}

// GIO starts a handler through a helper program that then executes the
// handler's own, so a program that cannot start would still count as
// launched; it is checked first.
UINT CheckHandler(GAppInfo* handler) {
  if (!G_IS_DESKTOP_APP_INFO(handler)) return kOpened;
  const glib::String exec(g_desktop_app_info_get_string(G_DESKTOP_APP_INFO(handler), "Exec"));
  return CheckCommand(exec.get());
}

std::vector<std::string> ApplicationFolders() {
  std::vector<std::string> folders{std::string(g_get_user_data_dir()) + "/applications"};
  for (const char* const* dir = g_get_system_data_dirs(); *dir; ++dir) {
    folders.push_back(std::string(*dir) + "/applications");
  }
  return folders;
}

// The association lists in the order GIO reads them: the configuration
// folders, then the applications folders, each with the current desktops'
// own lists before the common one.
std::vector<std::string> AssociationLists() {
  std::vector<std::string> folders{g_get_user_config_dir()};
  for (const char* const* dir = g_get_system_config_dirs(); *dir; ++dir) folders.push_back(*dir);
  for (const std::string& folder : ApplicationFolders()) folders.push_back(folder);
  std::vector<std::string> desktops;
  if (const char* current = g_getenv("XDG_CURRENT_DESKTOP")) {
    const Strv names(g_strsplit(current, ":", 0));
    for (char** name = names.get(); *name; ++name) {
      if (!**name) continue;
      const glib::String lower(g_ascii_strdown(*name, -1));
      desktops.push_back(std::string(lower.get()) + "-mimeapps.list");
    }
  }
  desktops.push_back("mimeapps.list");
  std::vector<std::string> lists;
  for (const std::string& folder : folders) {
    for (const std::string& name : desktops) lists.push_back(folder + "/" + name);
  }
  return lists;
}

// The applications the lists name for the type, defaults and added ones.
std::vector<std::string> NamedApplications(const std::string& type) {
  std::vector<std::string> ids;
  for (const std::string& list : AssociationLists()) {
    const KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), list.c_str(), G_KEY_FILE_NONE, nullptr)) continue;
    for (const char* group : {"Default Applications", "Added Associations"}) {
      const Strv named(
          g_key_file_get_string_list(file.get(), group, type.c_str(), nullptr, nullptr));
      for (char** id = named.get(); id && *id; ++id) ids.push_back(*id);
    }
  }
  return ids;
}

// The command of the first desktop file installed under that id; false
// when there is none.
bool InstalledCommand(const std::string& id, std::string& exec) {
  for (const std::string& folder : ApplicationFolders()) {
    const KeyFile file(g_key_file_new());
    const std::string path = folder + "/" + id;
    if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) continue;
    const glib::String command(
        g_key_file_get_string(file.get(), G_KEY_FILE_DESKTOP_GROUP, "Exec", nullptr));
    exec = command ? command.get() : "";
    return true;
  }
  return false;
}

// When no handler was found: GIO leaves out an application whose program
// it cannot find, as if it were not installed, though the desktop still
// associates it with the type. Such an application's failure is reported
// as the launch would have reported it; with none, nothing is associated.
UINT CodeWithoutHandler(const std::string& type) {
  for (const std::string& id : NamedApplications(type)) {
    std::string exec;
    if (!InstalledCommand(id, exec)) continue;
    const UINT code = CheckCommand(exec.c_str());
    if (code != kOpened) return code;
  }
  return SE_ERR_NOASSOC;
}

UINT Launch(GAppInfo* handler, GList* uris, GList* files) {
  const UINT checked = CheckHandler(handler);
  if (checked != kOpened) return checked;
  GError* raw = nullptr;
  const gboolean launched = uris ? g_app_info_launch_uris(handler, uris, nullptr, &raw)
                                 : g_app_info_launch(handler, files, nullptr, &raw);
  if (launched) return kOpened;
  const Error error(raw);
  return CodeForLaunchError(error.get());
}

// The handler as GIO chooses it for a URI: the scheme's, else the default
// application for what the URI names.
UINT OpenUri(const char* uri, const char* scheme) {
  AppInfo handler(g_app_info_get_default_for_uri_scheme(scheme));
  if (!handler) {
    const glib::Object<GFile> file(g_file_new_for_uri(uri));
    handler.reset(g_file_query_default_handler(file.get(), nullptr, nullptr));
  }
  if (!handler) return CodeWithoutHandler(std::string("x-scheme-handler/") + scheme);
  GList uris = {const_cast<char*>(uri), nullptr, nullptr};
  return Launch(handler.get(), &uris, nullptr);
}

std::string ContentType(GFile* file) {
  const glib::Object<GFileInfo> info(g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                       G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  const char* type = info ? g_file_info_get_content_type(info.get()) : nullptr;
  return type ? type : "";
}

UINT OpenFile(GFile* file) {
  const AppInfo handler(g_file_query_default_handler(file, nullptr, nullptr));
  if (!handler) return CodeWithoutHandler(ContentType(file));
  GList files = {file, nullptr, nullptr};
  return Launch(handler.get(), nullptr, &files);
}

bool IsOpen(LPCSTR operation) {
  return !operation || !*operation ||
         _mbsicmp(reinterpret_cast<const unsigned char*>(operation),
                  reinterpret_cast<const unsigned char*>("open")) == 0;
}

}  // namespace

// Parameters and directory are not used: the only thing opened is a
// document or URI, never a program with arguments. There is no window to show.
HINSTANCE ShellExecuteA(HWND /*owner*/, LPCSTR operation, LPCSTR file, LPCSTR /*parameters*/,
                        LPCSTR /*directory*/, int /*show*/) {
  if (!file || !*file) return Result(SE_ERR_FNF);
  if (!IsOpen(operation)) return Result(SE_ERR_NOASSOC);

  if (glib::String scheme{g_uri_parse_scheme(file)}) {
    return Result(OpenUri(file, scheme.get()));
  }
  glib::Object<GFile> path(g_file_new_for_path(file));
  if (!g_file_query_exists(path.get(), nullptr)) return Result(SE_ERR_FNF);
  return Result(OpenFile(path.get()));
}
