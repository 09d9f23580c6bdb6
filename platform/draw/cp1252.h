// The Windows-1252 code page: what each byte of our single-byte text means in
// Unicode, and back. Plain C++: the surface uses it for glyph lookup, a window
// host for converting edit text to and from UTF-8.
#pragma once

#include <cstdint>

namespace cp1252 {

// Returned for the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) and for code points it cannot hold.
constexpr std::int32_t kNone = -1;

// The code point of a byte; bytes outside 0x80-0x9F map to themselves.
std::int32_t ToUnicode(unsigned char byte);
// The byte for a code point, or kNone when the code page has none for it.
std::int32_t FromUnicode(std::uint32_t codePoint);

}  // namespace cp1252
