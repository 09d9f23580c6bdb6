// The shell, registry and kernel calls the hyperlink launcher and the
// control rely on, over the desktop's MIME database (GIO) and posix_spawn.
// Nothing here ever runs a command through a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;

// The read-only view of file types, derived from the desktop's MIME database.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_BAD_FORMAT = 11;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr UINT MAX_PATH = 260;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// Shell results of 32 or less are errors.
constexpr UINT SE_ERR_FNF = 2;
constexpr UINT SE_ERR_PNF = 3;
constexpr UINT SE_ERR_ACCESSDENIED = 5;
constexpr UINT SE_ERR_OOM = 8;
constexpr UINT SE_ERR_SHARE = 26;
constexpr UINT SE_ERR_ASSOCINCOMPLETE = 27;
constexpr UINT SE_ERR_DDETIMEOUT = 28;
constexpr UINT SE_ERR_DDEFAIL = 29;
constexpr UINT SE_ERR_DDEBUSY = 30;
constexpr UINT SE_ERR_NOASSOC = 31;
constexpr UINT SE_ERR_DLLNOTFOUND = 32;

// "open" on a target: a URI with a scheme goes to the desktop's default
// handler for it; an existing file or folder opens in its default
// application; anything else gives SE_ERR_FNF, so that a caller's fallback
// runs. Results above 32 mean success.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int show);
// In detail: 33 when the handler was started. SE_ERR_FNF for a null or empty
// target, one that is neither a URI nor an existing file or folder, or a
// handler that could not be started, its program or a script's interpreter
// missing; SE_ERR_ACCESSDENIED when its program may not be run;
// ERROR_BAD_FORMAT when it is neither a program nor a script; SE_ERR_OOM when
// memory ran out; SE_ERR_NOASSOC when nothing handles the scheme or file
// type, or for a verb other than "open" (null or empty means "open"). An
// application that the desktop's association lists name but GIO leaves out,
// since it cannot find its program, gives its program's code. Parameters,
// directory and show are not used.

// HKEY_CLASSES_ROOT: ".htm" holds the desktop id of the default text/html
// application; "<id>\shell\open\command" holds its command line written the
// Windows way, with the URL and file field codes shown as "%1".
LONG RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, DWORD access, PHKEY result);
// The key's (or its sub-key's) default value. ERROR_FILE_NOT_FOUND when it
// has none, ERROR_MORE_DATA (and *size set to what is needed) when the buffer
// is too small; the buffer is written only on success.
LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR value, LONG* size);
LONG RegCloseKey(HKEY key);

// Splits the line by the Windows rules and starts the program directly.
// 33 on success, 2 when the program is not found, 11 when it cannot be
// executed, 0 when out of resources.
UINT WinExec(LPCSTR commandLine, UINT show);

// The Windows directory: the setting TESSELLO_WINDOWS_DIR, or a built-in one
// that holds the help viewer module. Returns the length, or the size needed
// when the buffer is too small.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
// Loads the help viewer module "winhlp32.exe" (its only module): from the
// built-in Windows directory, or from a folder where a file of that name exists.
HMODULE LoadLibraryA(LPCSTR path);
BOOL FreeLibrary(HMODULE module);
// The help viewer's cursor 106 is the desktop's hand pointer; null module
// with the standard identifiers gives the standard cursors.
HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name);
HICON CopyIcon(HICON icon);
// Cursors from LoadCursorA are shared: the help viewer's lives until the
// module is freed, the standard ones for good, and destroying either fails
// (FALSE) and leaves it. Copies are the caller's to destroy.
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
// The desktop cursor-theme name of a live cursor ("default", "pointer"), or
// null for a destroyed or unknown handle.
const char* CursorShapeName(HCURSOR cursor);

constexpr std::uintptr_t IDC_ARROW_ID = 32512;
constexpr std::uintptr_t IDC_HAND_ID = 32649;
constexpr std::uintptr_t IDC_IBEAM_ID = 32513;
#define IDC_ARROW MAKEINTRESOURCEA(IDC_ARROW_ID)
#define IDC_HAND MAKEINTRESOURCEA(IDC_HAND_ID)
#define IDC_IBEAM MAKEINTRESOURCEA(IDC_IBEAM_ID)

LPSTR lstrcpyA(LPSTR destination, LPCSTR source);
LPSTR lstrcatA(LPSTR destination, LPCSTR source);
int lstrlenA(LPCSTR text);

namespace command_line {
// The Windows rules: blanks and tabs separate arguments, double quotation
// marks group them, 2n backslashes before a quote give n backslashes and a
// quote that groups, 2n+1 give n and a literal quote; other backslashes are
// literal. The first argument (the program) is read up to its closing quote
// or the first blank, backslashes literal.
std::vector<std::string> Split(const std::string& line);
// The argument written so that Split gives it back whole as one argument.
std::string Quote(const std::string& argument);
// A desktop entry's Exec line written the Windows way, as the registry view
// shows it: the file and URL field codes become "%1", other codes go. False
// when the line cannot be parsed or written so.
bool FromDesktopExec(const char* exec, std::string& command);
}  // namespace command_line
