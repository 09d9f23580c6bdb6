// The registry view over desktop files written from the fuzzer's bytes into
// a private desktop: every read is zero-terminated within its buffer and
// agrees with the size the view reports, the web-page command keeps a
// program of its own and takes a target as one argument, and every opened
// key closes once. The files' names and the association list stay as set up
// (GIO reads those once per process); their contents are read at every query.
#include <cstring>
#include <iterator>
#include <string>

#include "control/launcher.h"
#include "control/markup_static.h"
#include "platform/core/utf8.h"
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_desktop.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Names that the registry's key paths and its matching without case make
// hard: a backslash in a name, names that differ in case only, and one in a
// subfolder (whose desktop id is "kde-viewer.desktop").
const char* const kEntries[] = {"a\\b.desktop", "browser.desktop", "Browser.desktop",
                                "kde/viewer.desktop"};

// GLib 2.74 loses an error object for every text value it cannot read in a
// key that may have translations (Name, Comment and the like): values that
// are not UTF-8 or hold a backslash that escapes nothing. Only the command's
// line may hold backslashes here, and GIO rejects files that are not UTF-8.
bool ReadableByGLib(const std::string& entry) {
  if (utf8::CountInvalid(entry) != 0) return false;
  std::size_t start = 0;
  while (start < entry.size()) {
    std::size_t end = entry.find('\n', start);
    if (end == std::string::npos) end = entry.size();
    const std::string line = entry.substr(start, end - start);
    if (line.find('\\') != std::string::npos && line.compare(0, 5, "Exec=") != 0) return false;
    start = end + 1;
  }
  return true;
}

class Associations {
 public:
  Associations() {
    m_desktop.SetDefaults({{"text/html",
                            "missing.desktop;a\\\\b.desktop;BROWSER.desktop;kde-viewer.desktop;"
                            "browser.desktop;"}});
    EnterDesktop(m_desktop);
  }
  void Write(int index, const std::string& contents) const {
    sandbox::WriteFile(m_desktop.dir() / (std::string("data/applications/") + kEntries[index]),
                       contents);
  }

 private:
  sandbox::Desktop m_desktop;
};

// A key's value by the registry's protocol: the size alone first, then a
// buffer one byte short (refused, untouched), then one that fits exactly.
void CheckValueProtocol(const char* subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  LONG size = 0;
  if (RegQueryValueA(key, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    if (size < 1) __builtin_trap();
    std::string buffer(static_cast<std::size_t>(size) + 1, '\x7F');
    LONG shorter = size - 1;
    if (RegQueryValueA(key, nullptr, &buffer[0], &shorter) != ERROR_MORE_DATA) __builtin_trap();
    if (shorter != size || buffer.find_first_not_of('\x7F') != std::string::npos) __builtin_trap();
    LONG exact = size;
    if (RegQueryValueA(key, nullptr, &buffer[0], &exact) != ERROR_SUCCESS) __builtin_trap();
    if (exact != size || std::strlen(buffer.c_str()) + 1 != static_cast<std::size_t>(size)) {
      __builtin_trap();
    }
  }
  if (RegCloseKey(key) != ERROR_SUCCESS || RegCloseKey(key) != ERROR_INVALID_HANDLE) {
    __builtin_trap();
  }
}

// The launcher's two reads: the web-page application, then its command.
void CheckPageCommand() {
  char command[kLinkCommandBuffer];
  if (CMarkupStatic::ReadRegistryValue(HKEY_CLASSES_ROOT, ".htm", command) != ERROR_SUCCESS) return;
  if (std::strlen(command) >= MAX_PATH) __builtin_trap();
  std::strcat(command, "\\shell\\open\\command");
  if (CMarkupStatic::ReadRegistryValue(HKEY_CLASSES_ROOT, command, command) != ERROR_SUCCESS) {
    return;
  }
  if (std::strlen(command) >= MAX_PATH) __builtin_trap();
  const auto registered = command_line::Split(command);
  if (registered.empty() || registered[0].empty()) __builtin_trap();
  const CString target("http://example.com/a b\"c");
  if (BuildLinkCommand(command, target) && command_line::Split(command).back() != target.str()) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Associations associations;
  FuzzInput input(data, size);
  std::string entries[std::size(kEntries)];
  for (std::string& entry : entries) {
    entry = input.Part();
    if (!ReadableByGLib(entry)) return 0;
  }
  for (int i = 0; i < static_cast<int>(std::size(kEntries)); ++i) associations.Write(i, entries[i]);
  const std::string subKey = input.Part();

  CheckValueProtocol(".htm");
  CheckValueProtocol(subKey.c_str());
  CheckValueProtocol((subKey + "\\shell\\open\\command").c_str());
  CheckPageCommand();
  return 0;
}
