// Conversion between UTF-8, as the desktop speaks it, and the single-byte
// Windows-1252 text of the engine.
#pragma once

#include <string>

// Characters the code page cannot hold, and malformed UTF-8 sequences,
// become '?'.
std::string Utf8ToWindows1252(const std::string& utf8);
// Bytes the code page leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(const std::string& text);

// Our text for the desktop: UTF-8, with the CR LF line breaks as "\n".
std::string ToDesktopText(const std::string& text);
// The desktop's UTF-8 text as ours: "\n" line ends become CR LF, and a CR LF
// pasted in stays one.
std::string FromDesktopText(const char* utf8);
