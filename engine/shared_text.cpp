/*
 * Builds texts that own a buffer, compares and searches slices through View(), and appends to
 * chained blocks. A string given to a constructor becomes a one-string buffer with a slice over
 * all of it; SharedString puts one more node around such a slice. TextBuffer instead hands out
 * many slices of one block, which stays alive through their counts.
 */
#include "engine/shared_text.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <utility>

namespace {

// Text of its own: one buffer that holds exactly it.
SharedText Owned(std::string text) {
  // Read before the move below empties the string.
  const int length = static_cast<int>(text.size());
  return SharedText(Shared<std::string>(std::move(text)), 0, length);
}

}  // namespace

void SharedBlock::Free(void* node, std::uint32_t offset) {
  // An arena's nodes lie behind the block's count, so their offset is never 0.
  if (offset == 0) {
    ::operator delete(node);
    return;
  }
  Release(reinterpret_cast<SharedBlock*>(static_cast<unsigned char*>(node) - offset));
}

SharedText::SharedText(const char* text) : SharedText(text ? Owned(text) : SharedText()) {}

SharedText::SharedText(const CString& text) : SharedText(Owned(text.str())) {}

SharedText::SharedText(std::string text) : SharedText(Owned(std::move(text))) {}

char SharedText::GetAt(int index) const {
  return index >= 0 && index < m_length ? Bytes()[index] : '\0';
}

int SharedText::Find(const char* sub, int start) const {
  start = std::max(start, 0);
  // A start equal to the length passes: in "abc", an empty sub is found at 3, while start 4 gives
  // -1.
  if (!sub || start > m_length) return -1;
  const size_t found = View().find(sub, static_cast<size_t>(start));
  return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

bool operator==(const SharedText& a, const SharedText& b) { return a.View() == b.View(); }

bool operator==(const SharedText& a, const char* b) {
  // b ends at its first NUL, so a text with a NUL inside equals no b.
  return b ? a.View() == std::string_view(b) : a.IsEmpty();
}

bool operator==(const SharedText& a, const CString& b) { return a.View() == b.str(); }

std::ostream& operator<<(std::ostream& out, const SharedText& text) {
  return out.write(text.Bytes(), text.GetLength());
}

SharedString::SharedString(SharedText text)
    : m_text(text.IsEmpty() ? Shared<SharedText>() : Shared<SharedText>(std::move(text))) {}

SharedString::SharedString(SharedText text, SharedArena<SharedText>& arena)
    : m_text(text.IsEmpty() ? Shared<SharedText>() : arena.Make(std::move(text))) {}

SharedString::SharedString(const char* text) : SharedString(SharedText(text)) {}

SharedString::SharedString(const CString& text) : SharedString(SharedText(text)) {}

SharedString::SharedString(std::string text) : SharedString(SharedText(std::move(text))) {}

std::ostream& operator<<(std::ostream& out, const SharedString& text) {
  return out.write(text.Bytes(), text.GetLength());
}

SharedText TextBuffer::Append(const char* text, size_t count) {
  if (count == 0) return SharedText();
  // Appending only within capacity keeps the bytes from moving under views already handed out.
  if (m_block.IsNull() || m_block.Get().capacity() - m_block.Get().size() < count) {
    std::string block;
    // With m_room 100, a first append of 5000 bytes reserves 5000; the next block reserves at
    // least 4096.
    block.reserve(std::max(m_room, count));
    m_block = Shared<std::string>(std::move(block));
    m_room = kBlock;
  }
  // Edit() would copy the block whenever a slice holds it.
  std::string& bytes = m_block.InPlace();
  const int first = static_cast<int>(bytes.size());
  bytes.append(text, count);
  return SharedText(m_block, first, static_cast<int>(count));
}
