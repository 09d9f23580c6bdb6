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

namespace detail {

// The range the first continuation byte must lie in after a lead byte; later
// continuation bytes are always 80..BF. Narrower first ranges keep out
// overlongs (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
struct Lead {
  int extra;  // continuation bytes that follow, -1 for a byte that leads nothing
  unsigned char low, high;
};

inline Lead LeadOf(unsigned char byte) {
  if (byte < 0x80) return {0, 0, 0};
  if (byte < 0xC2) return {-1, 0, 0};
  if (byte < 0xE0) return {1, 0x80, 0xBF};
  if (byte == 0xE0) return {2, 0xA0, 0xBF};
  if (byte == 0xED) return {2, 0x80, 0x9F};
  if (byte < 0xF0) return {2, 0x80, 0xBF};
  if (byte == 0xF0) return {3, 0x90, 0xBF};
  if (byte < 0xF4) return {3, 0x80, 0xBF};
  if (byte == 0xF4) return {3, 0x80, 0x8F};
  return {-1, 0, 0};
}

}  // namespace detail

// The character starting at byte `at` of text[0..size). Inline: text
// layout decodes every character other than ASCII several times.
inline Decoded Decode(const char* text, size_t size, size_t at) {
  if (at >= size) return {kReplacement, 0, false};
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  const detail::Lead rule = detail::LeadOf(lead);
  if (rule.extra < 0) return {kReplacement, 1, false};
  char32_t code = lead & (0x3F >> rule.extra);
  unsigned char low = rule.low, high = rule.high;
  for (int k = 1; k <= rule.extra; ++k) {
    // A byte out of range ends the subpart without being part of it.
    if (at + k >= size) return {kReplacement, k, false};
    const unsigned char byte = static_cast<unsigned char>(text[at + k]);
    if (byte < low || byte > high) return {kReplacement, k, false};
    code = (code << 6) | (byte & 0x3F);
    low = 0x80, high = 0xBF;
  }
  return {code, rule.extra + 1, true};
}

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
