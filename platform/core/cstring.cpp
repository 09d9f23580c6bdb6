/*
 * Puts int positions on top of a std::string: arguments are clamped or refused first and cast to
 * size_t afterwards, so a negative number does not turn into a huge one. CStringArray applies the
 * same checks to a vector of strings. Direct writing goes through GetBuffer and must end with
 * ReleaseBuffer, because the length in between covers the whole buffer. Comparison without case
 * and resource lookup are handed on to _mbsicmp and FindStringResource.
 */
#include "platform/core/cstring.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/core/mbstring.h"
#include "platform/core/string_table.h"

namespace {

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

CString::CString(const char* text) {
  if (text) m_str = text;
}

CString::CString(const char* text, int length) {
  if (text && length > 0) m_str.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<size_t>(repeat), ch);
}

char CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) return '\0';
  return m_str[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) m_str[static_cast<size_t>(index)] = ch;
}

int CString::Find(char ch, int start) const {
  start = std::max(start, 0);
  if (start >= GetLength()) return -1;
  const size_t pos = m_str.find(ch, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(LPCSTR sub, int start) const {
  start = std::max(start, 0);
  // Unlike the search for a single char, start may equal the length here, so an empty sub is found
  // at the very end: in "abc" from 3 the result is 3.
  if (!sub || start > GetLength()) return -1;
  const size_t pos = m_str.find(sub, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
  const size_t pos = m_str.rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
  count = Clamp(count, 0, GetLength());
  return CString(m_str.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  count = Clamp(count, 0, GetLength());
  return CString(m_str.substr(static_cast<size_t>(GetLength() - count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = Clamp(first, 0, GetLength());
  // The room left is taken after first is clamped, so first + count is not formed and cannot
  // overflow: Mid(3, 10) of "hello" gives "lo".
  count = Clamp(count, 0, GetLength() - first);
  return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString& CString::operator=(const char* text) {
  if (!text) {
    m_str.clear();
  } else if (text < m_str.data() || text > m_str.data() + m_str.size()) {
    m_str = text;
  } else {
    m_str = std::string(text);  // text points into ourselves
  }
  return *this;
}

CString& CString::operator+=(const CString& other) {
  m_str += other.m_str;
  return *this;
}

CString& CString::operator+=(const char* text) {
  // The temporary keeps the added bytes intact when text points into this very string and
  // appending moves its buffer.
  if (text) m_str += std::string(text);
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str += ch;
  return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
CString operator+(const CString& a, const char* b) {
  CString result(a);
  result += b;
  return result;
}
CString operator+(const char* a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && IsWhiteSpace(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && IsWhiteSpace(m_str[n - 1])) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::Trim() {
  // Cutting the right end first leaves fewer bytes for TrimLeft to move forward.
  TrimRight();
  return TrimLeft();
}

int CString::Delete(int index, int count) {
  index = std::max(index, 0);
  if (index < GetLength() && count > 0) {
    // Comparing with the bytes left, rather than adding index and count, avoids overflow for a
    // huge count.
    count = std::min(count, GetLength() - index);
    m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

int CString::Insert(int index, char ch) {
  // An index equal to the length stays valid and appends.
  index = Clamp(index, 0, GetLength());
  m_str.insert(m_str.begin() + index, ch);
  return GetLength();
}

int CString::Replace(LPCSTR oldText, LPCSTR newText) {
  // An empty search text would match at every position, so it counts as nothing to replace.
  if (!oldText || !*oldText) return 0;
  // Copies, since either argument may point into the text that the loop changes.
  const std::string from(oldText), to(newText ? newText : "");
  int count = 0;
  // The search resumes behind the inserted text, so a replacement that contains the search text is
  // not replaced again: "a" to "aa" in "aba" gives "aabaa" and a count of 2.
  for (size_t pos = m_str.find(from); pos != std::string::npos;
       pos = m_str.find(from, pos + to.size())) {
    m_str.replace(pos, from.size(), to);
    ++count;
  }
  return count;
}

CString& CString::MakeLower() {
  // std::tolower is defined only for unsigned char values and EOF; a plain char above 127 may be
  // negative.
  for (char& ch : m_str) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return *this;
}

CString& CString::MakeUpper() {
  for (char& ch : m_str) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return *this;
}

// Stops at the first zero byte, while == between two CString objects compares all bytes, including
// those behind a zero.
int CString::Compare(LPCSTR other) const { return std::strcmp(m_str.c_str(), other ? other : ""); }

int CString::CompareNoCase(LPCSTR other) const {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(m_str.c_str()),
                  reinterpret_cast<const unsigned char*>(other ? other : ""));
}

// The old text stays in front and zeros fill the rest. Until ReleaseBuffer is called, GetLength
// counts this filling too: "abc" with minLength 10 reports 11.
char* CString::GetBuffer(int minLength) {
  const size_t length = std::max<size_t>(m_str.size(), static_cast<size_t>(std::max(minLength, 0)));
  m_str.resize(length + 1, '\0');  // room for the zero a filling call writes
  return &m_str[0];
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_str.resize(std::strlen(m_str.c_str()));
  } else {
    // The cap means that this call can shorten the buffer but not extend it past what GetBuffer
    // made.
    m_str.resize(std::min(static_cast<size_t>(newLength), m_str.size()));
  }
}

BOOL CString::LoadString(UINT id) {
  const char* text = FindStringResource(id);
  if (!text) return FALSE;
  m_str = text;
  return TRUE;
}

void CString::Format(LPCSTR format, ...) {
  if (!format) {
    m_str.clear();
    return;
  }
  va_list args;
  va_start(args, format);
  // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
  // writing pass.
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  // A formatting error gives a negative number; like an empty result it leaves out empty, and the
  // old text is cleared.
  if (needed > 0) {
    // The extra byte takes the terminating zero that vsnprintf writes; the second resize removes
    // it from the length.
    out.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(&out[0], out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
  }
  va_end(args);
  // The old text is replaced only now, so the arguments may point into it.
  m_str.swap(out);
}

int CStringArray::Add(const CString& item) {
  m_items.push_back(item);
  return GetSize() - 1;
}

CString CStringArray::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return CString();
  return m_items[static_cast<size_t>(index)];
}

void CStringArray::SetAt(int index, const CString& item) {
  if (index >= 0 && index < GetSize()) m_items[static_cast<size_t>(index)] = item;
}

void CStringArray::SetAtGrow(int index, const CString& item) {
  if (index < 0) return;
  if (index >= GetSize()) m_items.resize(static_cast<size_t>(index) + 1);
  m_items[static_cast<size_t>(index)] = item;
}

void CStringArray::InsertAt(int index, const CString& item, int count) {
  if (index < 0 || count <= 0) return;
  // Fills the gap with empty strings: inserting at 4 into 2 items leaves 2 and 3 empty and puts
  // the item at 4.
  if (index > GetSize()) m_items.resize(static_cast<size_t>(index));
  m_items.insert(m_items.begin() + index, static_cast<size_t>(count), item);
}

void CStringArray::RemoveAt(int index, int count) {
  if (index < 0 || index >= GetSize() || count <= 0) return;
  count = std::min(count, GetSize() - index);
  m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}

void CStringArray::SetSize(int size, int /*growBy*/) {
  // A smaller size drops strings from the end, a larger one adds empty ones, and a negative one
  // counts as 0.
  m_items.resize(static_cast<size_t>(std::max(size, 0)));
}
