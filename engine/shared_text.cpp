#include "engine/shared_text.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string_view>

namespace {

// Text of its own: one buffer that holds exactly it.
SharedText Owned(std::string text) {
  const int length = static_cast<int>(text.size());
  return SharedText(Shared<std::string>(std::move(text)), 0, length);
}

}  // namespace

SharedText::SharedText(const char* text) : SharedText(text ? Owned(text) : SharedText()) {}

SharedText::SharedText(const CString& text) : SharedText(Owned(text.str())) {}

SharedText::SharedText(const std::string& text) : SharedText(Owned(text)) {}

SharedText::SharedText(Shared<std::string> buffer, int first, int count)
    : m_buffer(count > 0 ? std::move(buffer) : Shared<std::string>()),
      m_first(count > 0 ? first : 0),
      m_length(std::max(count, 0)) {}

char SharedText::GetAt(int index) const {
  return index >= 0 && index < m_length ? Bytes()[index] : '\0';
}

int SharedText::Find(const char* sub, int start) const {
  start = std::max(start, 0);
  if (!sub || start > m_length) return -1;
  const size_t found = std::string_view(Bytes(), static_cast<size_t>(m_length))
                           .find(sub, static_cast<size_t>(start));
  return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

SharedText SharedText::Mid(int first, int count) const {
  first = std::clamp(first, 0, m_length);
  count = std::clamp(count, 0, m_length - first);
  return SharedText(m_buffer, m_first + first, count);
}

bool operator==(const SharedText& a, const SharedText& b) {
  return a.m_length == b.m_length &&
         std::memcmp(a.Bytes(), b.Bytes(), static_cast<size_t>(a.m_length)) == 0;
}

bool operator==(const SharedText& a, const char* b) {
  if (!b) return a.IsEmpty();
  const size_t length = std::strlen(b);
  return length == static_cast<size_t>(a.GetLength()) && std::memcmp(a.Bytes(), b, length) == 0;
}

bool operator==(const SharedText& a, const CString& b) {
  return a.GetLength() == b.GetLength() &&
         std::memcmp(a.Bytes(), b.str().data(), static_cast<size_t>(a.GetLength())) == 0;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) {
  return out.write(text.Bytes(), text.GetLength());
}

TextBuffer::TextBuffer(size_t expected) : m_buffer(std::string()) {
  m_buffer.InPlace().reserve(expected);
}

SharedText TextBuffer::Append(const char* text, size_t count) {
  std::string& bytes = m_buffer.InPlace();
  const int first = static_cast<int>(bytes.size());
  bytes.append(text, count);
  return SharedText(m_buffer, first, static_cast<int>(count));
}
