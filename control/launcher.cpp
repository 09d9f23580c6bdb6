// The hyperlink launcher of the markup static control.
#include <cstring>

#include "control/markup_static.h"
#include "platform/core/mbstring.h"
#include "platform/shell/shell.h"

namespace {

constexpr int kCommandBuffer = 520;  // class name, then key path, then the command line

// Ends the command line in front of the argument placeholder, quoted or not.
void CutPlaceholder(char* command) {
  auto* line = reinterpret_cast<unsigned char*>(command);
  unsigned char* at =
      const_cast<unsigned char*>(_mbsstr(line, reinterpret_cast<const unsigned char*>("\"%1\"")));
  if (!at)
    at = const_cast<unsigned char*>(_mbsstr(line, reinterpret_cast<const unsigned char*>("%1")));
  if (at) *at = '\0';
}

const char* ErrorText(UINT code) {
  switch (code) {
    case 0:
      return "The operating system is out\nof memory or resources.";
    case SE_ERR_FNF:
      return "The specified file was not found.";
    case SE_ERR_PNF:
      return "The specified path was not found.";
    case SE_ERR_ACCESSDENIED:
      return "The operating system denied\naccess to the specified file.";
    case SE_ERR_OOM:
      return "There was not enough memory to complete the operation.";
    case ERROR_BAD_FORMAT:
      return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case SE_ERR_SHARE:
      return "A sharing violation occurred. ";
    case SE_ERR_ASSOCINCOMPLETE:
      return "The filename association is\nincomplete or invalid.";
    case SE_ERR_DDETIMEOUT:
      return "The DDE transaction could not\nbe completed because the request timed out.";
    case SE_ERR_DDEFAIL:
      return "The DDE transaction failed.";
    case SE_ERR_DDEBUSY:
      return "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
             "being processed.";
    case SE_ERR_NOASSOC:
      return "There is no application associated\nwith the given filename extension.";
    case SE_ERR_DLLNOTFOUND:
      return "The specified dynamic-link library was not found.";
    default:
      return nullptr;
  }
}

}  // namespace

UINT CMarkupStatic::OpenLink(const CString& target, int show) {
  // A target that begins with '-' would reach the browser as an option.
  if (target.GetAt(0) == '-') return SE_ERR_FNF;
  const UINT shell = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(
      ShellExecuteA(nullptr, "open", target, nullptr, nullptr, show)));
  if (shell > 32) return shell;

  char command[kCommandBuffer];
  if (ReadRegistryValue(HKEY_CLASSES_ROOT, ".htm", command) != ERROR_SUCCESS) return shell;
  lstrcatA(command, "\\shell\\open\\command");
  if (ReadRegistryValue(HKEY_CLASSES_ROOT, command, command) != ERROR_SUCCESS) return shell;
  CutPlaceholder(command);

  // Quoted by the rules the command line is split by, so that the target
  // arrives as exactly one argument whatever blanks or quotes it holds.
  const std::string argument = command_line::Quote(target.str());
  if (std::strlen(command) + 1 + argument.size() + 1 > kCommandBuffer) return shell;
  lstrcatA(command, " ");
  lstrcatA(command, argument.c_str());
  return WinExec(command, static_cast<UINT>(show));
}

LONG CMarkupStatic::ReadRegistryValue(HKEY root, LPCSTR subKey, LPSTR destination) {
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key);
  if (opened != ERROR_SUCCESS) return opened;
  char value[MAX_PATH];
  LONG size = MAX_PATH;
  // A value that is missing, not text or too long counts as a failed read.
  const LONG read = RegQueryValueA(key, nullptr, value, &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return read;
  if (strnlen(value, MAX_PATH) >= MAX_PATH) return ERROR_MORE_DATA;
  lstrcpyA(destination, value);
  return ERROR_SUCCESS;
}

void CMarkupStatic::ReportError(UINT code) {
  CString text;
  if (const char* known = ErrorText(code)) {
    text = known;
  } else {
    text.Format("Unknown Error (%d) occurred.", static_cast<int>(code));
  }
  CString message;
  message.Format("Unable to open hyperlink:\r\n%s", static_cast<LPCSTR>(text));
  AfxMessageBox(message, MB_OK, 0);
}
