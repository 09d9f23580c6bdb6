#include "platform/core/utf8.h"

#include <cstdint>
#include <cstring>

namespace utf8 {
namespace {

// The range the first continuation byte must lie in after a lead byte; later
// continuation bytes are always 80..BF. Narrower first ranges keep out
// overlongs (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
struct Lead {
  int extra;  // continuation bytes that follow, -1 for a byte that leads nothing
  unsigned char low, high;
};

Lead LeadOf(unsigned char byte) {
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

}  // namespace

Decoded Decode(const char* text, size_t size, size_t at) {
  if (at >= size) return {kReplacement, 0, false};
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  const Lead rule = LeadOf(lead);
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

void Append(std::string& out, char32_t code) {
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kReplacement;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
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
    std::memcpy(&word, text + i, 8);
    if (word & 0x8080808080808080ULL) return true;
  }
  for (; i < size; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
  }
  return false;
}

}  // namespace utf8
