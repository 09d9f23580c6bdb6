/*
 * Keeps one process-wide code page and translates between byte offsets and character indices by
 * it. In Windows-1252 the two numbers are equal, so only clamping remains. In UTF-8 the text is
 * decoded from its start, so the cost grows with the position.
 */
#include "platform/core/code_page.h"

#include <algorithm>
#include <atomic>

#include "platform/core/utf8.h"

namespace {

std::atomic<UINT> g_codePage{CP_WINDOWS_1252};

}  // namespace

UINT GetACP() { return g_codePage.load(std::memory_order_relaxed); }

BOOL SetProcessCodePage(UINT codePage) {
  if (codePage == CP_ACP) return TRUE;
  if (codePage != CP_UTF8 && codePage != CP_WINDOWS_1252) return FALSE;
  g_codePage.store(codePage, std::memory_order_relaxed);
  return TRUE;
}

int TextCharCount(const std::string& text) {
  if (!IsUtf8CodePage()) return static_cast<int>(text.size());
  return TextCharIndex(text, static_cast<int>(text.size()));
}

int TextCharIndex(const std::string& text, int byteOffset) {
  const size_t end = static_cast<size_t>(std::clamp(byteOffset, 0, static_cast<int>(text.size())));
  if (!IsUtf8CodePage()) return static_cast<int>(end);
  int index = 0;
  // Decoding sees the whole text, not just the part before end, so an offset inside a character
  // still counts it once: offset 1 in a two-byte character gives 1.
  for (size_t i = 0; i < end; i += utf8::Decode(text.data(), text.size(), i).length) ++index;
  return index;
}

int TextByteOffset(const std::string& text, int charIndex) {
  const int size = static_cast<int>(text.size());
  if (charIndex <= 0) return 0;
  if (!IsUtf8CodePage()) return std::min(charIndex, size);
  size_t i = 0;
  for (int k = 0; k < charIndex && i < text.size(); ++k) {
    // With "a", a two-byte character and "b", index 2 steps over 1 + 2 bytes and gives 3.
    i += utf8::Decode(text.data(), text.size(), i).length;
  }
  return static_cast<int>(i);
}
