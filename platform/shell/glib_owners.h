// Owners for what GLib and GIO hand out, for the shell layer's files.
#pragma once

#include <gio/gio.h>

#include <memory>

namespace glib {

struct Free {
  void operator()(void* p) const { g_free(p); }
};
struct Unref {
  void operator()(void* p) const { g_object_unref(p); }
};
struct StrvFree {
  void operator()(char** v) const { g_strfreev(v); }
};
struct KeyFileFree {
  void operator()(GKeyFile* f) const { g_key_file_free(f); }
};
struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

using String = std::unique_ptr<char, Free>;
using Strv = std::unique_ptr<char*, StrvFree>;
using AppInfo = std::unique_ptr<GAppInfo, Unref>;
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;
using Error = std::unique_ptr<GError, ErrorFree>;
template <typename T>
using Object = std::unique_ptr<T, Unref>;

}  // namespace glib
