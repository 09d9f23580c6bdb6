/*
 * Converts text between UTF-8 and the process's code page, which is looked up on each call, and
 * reads single characters for drawing. Line ends are changed before the outgoing conversion and
 * after the incoming one, so ToLf and ToCrLf both work on text in our code page.
 */
#include "platform/draw/text_codec.h"

#include "platform/core/code_page.h"
#include "platform/core/line_ends.h"
#include "platform/core/utf8.h"
#include "platform/draw/cp1252.h"

std::string Utf8ToWindows1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Each decoded sequence yields one byte, so the output never outgrows the reservation: E2 82 AC
  // (U+20AC) becomes the single byte 80.
  for (size_t i = 0; i < utf8.size();) {
    const utf8::Decoded next = utf8::Decode(utf8.data(), utf8.size(), i);
    const std::int32_t byte = next.valid ? cp1252::FromUnicode(next.code) : cp1252::kNone;
    out += byte == cp1252::kNone ? '?' : static_cast<char>(byte);
    i += static_cast<size_t>(next.length);
  }
  return out;
}

std::string Windows1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char byte : text) {
    const std::int32_t code = cp1252::ToUnicode(byte);
    utf8::Append(out, code == cp1252::kNone ? utf8::kReplacement : static_cast<char32_t>(code));
  }
  return out;
}

std::string TextToUtf8(const std::string& text) {
  return IsUtf8CodePage() ? utf8::Sanitize(text) : Windows1252ToUtf8(text);
}

std::string TextFromUtf8(const std::string& utf8) {
  return IsUtf8CodePage() ? utf8 : Utf8ToWindows1252(utf8);
}

std::string ToDesktopText(const std::string& text) { return TextToUtf8(ToLf(text)); }

std::string FromDesktopText(const char* utf8) { return ToCrLf(TextFromUtf8(utf8 ? utf8 : "")); }

// The bytes C3 A9 read at 0 give U+00C3 with length 1 in Windows-1252, but U+00E9 with length 2 in
// UTF-8.
TextChar TextCharAt(const char* text, int count, int at) {
  if (!IsUtf8CodePage())
    return TextChar{cp1252::ToUnicode(static_cast<unsigned char>(text[at])), 1};
  const utf8::Decoded next =
      utf8::Decode(text, static_cast<size_t>(count), static_cast<size_t>(at));
  return TextChar{static_cast<std::int32_t>(next.code), next.length};
}
