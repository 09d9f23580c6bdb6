// UTF-8 decoding with the replacement the desktop's toolkits agree on (the
// WHATWG decoder, Unicode's "best practice"): every maximal subpart of an
// ill-formed sequence is one U+FFFD. Overlong forms, surrogates, code points
// past U+10FFFF, bytes F5..FF and C0, C1, stray continuation bytes and
// sequences cut short all count as ill-formed. Plain C++.
#pragma once

#include <cstddef>
#include <string>

namespace utf8 {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t code;  // kReplacement when not valid
  int length;     // bytes consumed, at least 1 (0 only at or past the end)
  bool valid;
};

// The character starting at byte `at` of text[0..size).
Decoded Decode(const char* text, size_t size, size_t at);

// Appends the UTF-8 form of a code point; surrogates and values past
// U+10FFFF append U+FFFD.
void Append(std::string& out, char32_t code);

// The text with every maximal invalid subpart replaced by U+FFFD; valid
// text comes back unchanged.
std::string Sanitize(const std::string& text);
// The number of U+FFFD that Sanitize puts in for invalid subparts.
int CountInvalid(const std::string& text);

// True for a byte that starts no character of its own in valid text.
inline bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
inline bool IsAscii(unsigned char byte) { return byte < 0x80; }
// Whether any byte of text[0..size) is not ASCII.
bool HasNonAscii(const char* text, size_t size);

}  // namespace utf8
