// The hyperlink launcher of the markup static control.
#include "control/launcher.h"

#include <cstring>
#include <string>
#include <vector>

#include "control/markup_static.h"
#include "platform/core/code_page.h"
#include "platform/core/mbstring.h"
#include "platform/core/utf8.h"
#include "platform/shell/shell.h"

namespace {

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

// A zero-terminated line or file name ends at the first NUL byte.
bool HoldsNul(const CString& target) { return target.str().find('\0') != std::string::npos; }

void AppendPercentEscaped(std::string& out, unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

}  // namespace

CString LaunchTarget(const CString& target) {
  const std::string& bytes = target.str();
  if (!IsUtf8CodePage() || !utf8::HasNonAscii(bytes.data(), bytes.size())) return target;
  std::string escaped;
  for (size_t at = 0; at < bytes.size();) {
    const utf8::Decoded decoded = utf8::Decode(bytes.data(), bytes.size(), at);
    if (decoded.valid) {
      escaped.append(bytes, at, static_cast<size_t>(decoded.length));
    } else {
      for (int i = 0; i < decoded.length; ++i) {
        AppendPercentEscaped(escaped, static_cast<unsigned char>(bytes[at + i]));
      }
    }
    at += static_cast<size_t>(decoded.length);
  }
  return CString(escaped);
}

// The target must arrive as one argument of its own: the arguments of the
// line are those of the command, then exactly the target. A command whose
// quote is still open at the cut would swallow it, so that quote is closed.
bool BuildLinkCommand(char (&command)[kLinkCommandBuffer], const CString& target) {
  CutPlaceholder(command);
  if (HoldsNul(target)) return false;  // the line ends at a NUL byte
  const std::string cut = command;
  // Without a program of its own the line would start the target itself.
  if (command_line::Split(cut).empty()) return false;
  const std::string argument = " " + command_line::Quote(target.str());
  for (const std::string& prefix : {cut, cut + "\""}) {
    const std::string line = prefix + argument;
    std::vector<std::string> arguments = command_line::Split(line);
    if (arguments.empty() || arguments.back() != target.str()) continue;
    arguments.pop_back();
    if (arguments != command_line::Split(prefix) || line.size() + 1 > kLinkCommandBuffer) continue;
    lstrcpyA(command, line.c_str());
    return true;
  }
  return false;
}

UINT CMarkupStatic::OpenLink(const CString& target, int show) {
  // A target that begins with '-' would reach the browser as an option; one
  // that holds a NUL byte would reach anything cut short at it.
  if (target.GetAt(0) == '-' || HoldsNul(target)) return SE_ERR_FNF;
  // Both routes below hand on the same bytes.
  const CString launched = LaunchTarget(target);
  const UINT shell = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(
      ShellExecuteA(nullptr, "open", launched, nullptr, nullptr, show)));
  if (shell > 32) return shell;

  char command[kLinkCommandBuffer];
  if (ReadRegistryValue(HKEY_CLASSES_ROOT, ".htm", command) != ERROR_SUCCESS) return shell;
  lstrcatA(command, "\\shell\\open\\command");
  if (ReadRegistryValue(HKEY_CLASSES_ROOT, command, command) != ERROR_SUCCESS) return shell;
  // A line that would not fit the buffer is refused; the shell's result stands.
  if (!BuildLinkCommand(command, launched)) return shell;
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

CString LinkErrorMessage(UINT code) {
  CString text;
  if (const char* known = ErrorText(code)) {
    text = known;
  } else {
    text.Format("Unknown Error (%d) occurred.", static_cast<int>(code));
  }
  CString message;
  message.Format("Unable to open hyperlink:\r\n%s", static_cast<LPCSTR>(text));
  return message;
}

void CMarkupStatic::ReportError(UINT code) { AfxMessageBox(LinkErrorMessage(code), MB_OK, 0); }
