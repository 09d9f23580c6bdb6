// The shell's "open" verb over GIO: a URI goes to the desktop's default
// handler for its scheme, an existing file or folder to its default
// application. GIO starts desktop-file commands itself, without a shell.
#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/mbstring.h"
#include "platform/shell/shell.h"

namespace {

constexpr UINT kOpened = 33;

struct GFree {
  void operator()(void* p) const { g_free(p); }
};
struct GUnref {
  void operator()(void* p) const { g_object_unref(p); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using Error = std::unique_ptr<GError, GErrorFree>;

HINSTANCE Result(UINT code) {
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(code));
}

// Failures after a handler was chosen. The program of the association
// missing counts as "file not found" and a refused one as "access denied";
// anything else that GIO reports (a broken command, a failed launch) counts
// as "file not found" too, which sends the caller to its fallback.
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

UINT OpenUri(const char* uri, const char* scheme) {
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri(uri, nullptr, &raw)) return kOpened;
  const Error error(raw);
  // GIO gives no distinct error for "nothing handles this", so ask directly.
  std::unique_ptr<GAppInfo, GUnref> handler(g_app_info_get_default_for_uri_scheme(scheme));
  if (!handler) return SE_ERR_NOASSOC;
  return CodeForLaunchError(error.get());
}

UINT OpenFile(GFile* file) {
  GError* raw = nullptr;
  std::unique_ptr<GAppInfo, GUnref> handler(g_file_query_default_handler(file, nullptr, &raw));
  const Error queryError(raw);
  if (!handler) return SE_ERR_NOASSOC;
  GList files = {file, nullptr, nullptr};
  raw = nullptr;
  if (g_app_info_launch(handler.get(), &files, nullptr, &raw)) return kOpened;
  const Error error(raw);
  return CodeForLaunchError(error.get());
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

  if (std::unique_ptr<char, GFree> scheme{g_uri_parse_scheme(file)}) {
    return Result(OpenUri(file, scheme.get()));
  }
  std::unique_ptr<GFile, GUnref> path(g_file_new_for_path(file));
  if (!g_file_query_exists(path.get(), nullptr)) return Result(SE_ERR_FNF);
  return Result(OpenFile(path.get()));
}
