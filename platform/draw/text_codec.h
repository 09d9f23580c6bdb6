// Conversion between UTF-8, as the desktop speaks it, and our text in the
// process's code page (platform/core/code_page.h): Windows-1252, or UTF-8 itself.
#pragma once

#include <cstdint>
#include <string>

// Characters the code page cannot hold, and malformed UTF-8 sequences,
// become '?'.
std::string Utf8ToWindows1252(const std::string& utf8);
// Bytes the code page leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(const std::string& text);

// Our text as UTF-8: Windows-1252 converted as above; in the UTF-8 code page
// the text itself, each maximal invalid subpart becoming one U+FFFD.
std::string TextToUtf8(const std::string& text);
// The desktop's UTF-8 as our text: converted to Windows-1252 as above; in
// the UTF-8 code page byte for byte.
std::string TextFromUtf8(const std::string& utf8);

// Our text for the desktop: TextToUtf8, with the CR LF line breaks as "\n".
std::string ToDesktopText(const std::string& text);
// The desktop's UTF-8 text as ours (TextFromUtf8): "\n" line ends become
// CR LF, and a CR LF pasted in stays one.
std::string FromDesktopText(const char* utf8);

// One character of our text, for drawing: its code point and its bytes.
struct TextChar {
  std::int32_t code;  // cp1252::kNone for the five bytes Windows-1252 leaves undefined
  int length;         // at least 1 inside the text
};
// The character at byte `at` of text[0..count): one byte in Windows-1252;
// in UTF-8 a sequence, or one U+FFFD for a maximal invalid subpart.
TextChar TextCharAt(const char* text, int count, int at);
