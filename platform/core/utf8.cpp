/*
 * Encodes code points and repairs or counts ill-formed text. Sanitize and CountInvalid both walk
 * with Decode, whose length is at least 1 before the end, so each step advances and their counts
 * agree.
 */
#include "platform/core/utf8.h"

#include <cstdint>
#include <cstring>

namespace utf8 {

void Append(std::string& out, char32_t code) {
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kReplacement;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // The lead byte takes the top bits and each following byte six more: U+00E9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Sanitize(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // Copy a valid stretch whole, then one U+FFFD for the subpart behind it.
    const size_t start = i;
    // Keeps the result that ended the loop, so the length of the invalid subpart is known below.
    // For "a", E2 82, "z" it is 2, and both bytes become one U+FFFD.
    Decoded next{0, 0, true};
    while (i < text.size() && (next = Decode(text.data(), text.size(), i)).valid) i += next.length;
    out.append(text, start, i - start);
    if (i < text.size()) {
      Append(out, kReplacement);
      i += next.length;
    }
  }
  return out;
}

int CountInvalid(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    const Decoded next = Decode(text.data(), text.size(), i);
    count += next.valid ? 0 : 1;
    i += next.length;
  }
  return count;
}

bool HasNonAscii(const char* text, size_t size) {
  // Eight bytes at a time: long ASCII stretches are the common case.
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    // memcpy allows a read from an address not aligned for a 64-bit word.
    std::memcpy(&word, text + i, 8);
    // The mask picks the top bit of each byte, so byte order does not matter.
    if (word & 0x8080808080808080ULL) return true;
  }
  // Checks the last bytes, up to seven, that fill no whole word.
  for (; i < size; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
  }
  return false;
}

}  // namespace utf8
