/*
 * Builds a GLib option table from the caller's flags, parses the command line with it and copies
 * the answers back. The table points into a local array that the parser fills, and the caller's
 * bools are written only in the last step. A bad option, a stray argument or --version ends the
 * process before that.
 */
#include "platform/window/program_options.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kExitUsage = 2;

// GLib allocates the context, so it must go back through GLib's own function, not delete.
struct ContextFree {
  void operator()(GOptionContext* context) const { g_option_context_free(context); }
};

[[noreturn]] void UsageError(const ProgramInfo& info, const std::string& message) {
  // In the locale's characters, as GLib prints --help.
  g_printerr("%s: %s\nUsage: %s [OPTION…]\n", info.name, message.c_str(), info.name);
  std::exit(kExitUsage);
}

[[noreturn]] void PrintVersion(const ProgramInfo& info) {
  std::printf("%s (Tessello) %s\n", info.name, info.version);
  // Flushing here brings a failed write, such as to a full disk, to light while the exit code can
  // still be chosen.
  std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kExitUsage);
}

// The entry borrows its pointers, so they must stay valid until parsing is over.
GOptionEntry FlagEntry(const char* name, const char* description, gboolean* value) {
  GOptionEntry entry{};
  entry.long_name = name;
  entry.arg = G_OPTION_ARG_NONE;
  entry.arg_data = value;
  entry.description = description;
  return entry;
}

}  // namespace

void ParseProgramOptions(const ProgramInfo& info, const std::vector<ProgramFlag>& flags, int* argc,
                         char*** argv) {
  // GLib's flags are gboolean: one per flag, then --version's.
  std::vector<gboolean> given(flags.size() + 1, FALSE);
  std::vector<GOptionEntry> entries;
  // The array already has its final size; growing it after an address is taken would leave entries
  // dangling. With two flags, index 2 belongs to --version.
  for (size_t i = 0; i < flags.size(); ++i) {
    entries.push_back(FlagEntry(flags[i].name, flags[i].description, &given[i]));
  }
  entries.push_back(FlagEntry("version", "Print the version", &given.back()));
  // GLib stops reading at the first entry without a long name.
  entries.push_back(GOptionEntry{});

  g_set_prgname(info.name);
  const std::unique_ptr<GOptionContext, ContextFree> context(g_option_context_new(nullptr));
  g_option_context_set_summary(context.get(), info.summary);
  g_option_context_set_description(context.get(), info.description);
  g_option_context_add_main_entries(context.get(), entries.data(), nullptr);
  // FALSE: the display is opened later, by the window host, and only when needed.
  g_option_context_add_group(context.get(), gtk_get_option_group(FALSE));
  GError* error = nullptr;
  if (!g_option_context_parse(context.get(), argc, argv, &error)) {
    // Copied first, because freeing the error frees its text too.
    const std::string message = error->message;
    g_error_free(error);
    UsageError(info, message);
  }
  if (given.back()) PrintVersion(info);
  // GLib leaves the "--" that ends the options; what follows it is no option either.
  const int first = *argc > 1 && std::string((*argv)[1]) == "--" ? 2 : 1;
  // With "prog -- file" left, first is 2 and "file" is reported; with "prog --" nothing is.
  if (*argc > first) UsageError(info, std::string("unexpected argument '") + (*argv)[first] + "'");
  *argc = 1;
  // A flag that was not given is set to false, whatever it held before.
  for (size_t i = 0; i < flags.size(); ++i) *flags[i].set = given[i] != FALSE;
}
