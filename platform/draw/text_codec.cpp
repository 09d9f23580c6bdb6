#include "platform/draw/text_codec.h"

#include <cstdint>

#include "platform/core/line_ends.h"
#include "platform/draw/cp1252.h"

namespace {

// Decodes one UTF-8 sequence at `i`, advancing past it; -1 when malformed
// (then only the first byte is consumed).
std::int32_t DecodeOne(const std::string& utf8, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(utf8[i++]);
  if (lead < 0x80) return lead;
  int extra;
  std::int32_t code;
  std::int32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07, minimum = 0x10000;
  } else {
    return -1;
  }
  size_t j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= utf8.size() || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) return -1;
    code = (code << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  i = j;
  return code;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string Utf8ToWindows1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const std::int32_t code = DecodeOne(utf8, i);
    const std::int32_t byte = code < 0 ? cp1252::kNone : cp1252::FromUnicode(code);
    out += byte == cp1252::kNone ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string Windows1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char byte : text) {
    const std::int32_t code = cp1252::ToUnicode(byte);
    AppendUtf8(out, code == cp1252::kNone ? 0xFFFD : static_cast<std::uint32_t>(code));
  }
  return out;
}

std::string ToDesktopText(const std::string& text) { return Windows1252ToUtf8(ToLf(text)); }

std::string FromDesktopText(const char* utf8) {
  return ToCrLf(Utf8ToWindows1252(utf8 ? utf8 : ""));
}
