// The process's code page, as the platform's "ANSI code page": what every
// byte string of ours means. Windows-1252 (every byte one character, the
// default) or UTF-8. Set once at start-up, before any text is converted,
// compared or measured; every conversion, comparison and measuring step
// reads it here.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_WINDOWS_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;

// 1252 or CP_UTF8.
UINT GetACP();
// Takes CP_UTF8 or 1252 (CP_ACP leaves the setting as it is) and returns
// TRUE; any other code page is refused with FALSE and changes nothing.
BOOL SetProcessCodePage(UINT codePage);
inline bool IsUtf8CodePage() { return GetACP() == CP_UTF8; }

// Characters of our text, counted as the desktop counts them: bytes in
// Windows-1252; in UTF-8 code points, each maximal invalid subpart being one
// (the U+FFFD it shows as).
int TextCharCount(const std::string& text);
// The number of characters in front of the byte offset (clamped to the text).
int TextCharIndex(const std::string& text, int byteOffset);
// The byte offset of the character at that index (clamped: the text's length
// for an index past the end, 0 for a negative one).
int TextByteOffset(const std::string& text, int charIndex);
