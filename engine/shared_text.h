// Values that many runs share instead of copying: a reference-counted holder,
// and text as a slice of one such buffer. The tokenizer writes the decoded
// text of every run of a markup into one buffer; each run and each piece a
// layout cuts from it holds a slice (first byte, length), so a long text costs
// its length once. Counts are not atomic: like the runs that hold them, these
// values belong to one thread at a time. Depends on the platform core only.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/cstring.h"

// One value and the number of holders; the last holder to go deletes it.
template <class T>
class Shared {
 public:
  Shared() = default;
  explicit Shared(T value) : m_node(new Node{1, std::move(value)}) {}
  Shared(const Shared& other) : m_node(other.m_node) {
    if (m_node) ++m_node->holders;
  }
  Shared(Shared&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
  Shared& operator=(Shared other) noexcept {
    std::swap(m_node, other.m_node);
    return *this;
  }
  ~Shared() {
    if (m_node && --m_node->holders == 0) delete m_node;
  }

  bool IsNull() const { return m_node == nullptr; }
  // Whether both hold the same value object, not merely equal values.
  bool SameAs(const Shared& other) const { return m_node == other.m_node; }
  // Not null.
  const T& Get() const { return m_node->value; }
  // Not null. The value every holder sees, for the one writer that only ever
  // appends to it, so that what the others read stays as it was.
  T& InPlace() { return m_node->value; }
  // Not null. A value of this holder's own: copied first when it is shared.
  T& Edit() {
    if (m_node->holders > 1) *this = Shared(m_node->value);
    return m_node->value;
  }

 private:
  struct Node {
    long holders;
    T value;
  };
  Node* m_node = nullptr;
};

// Read-only text, shared on copy. Reads as a CString reads: positions out of
// range clamp and reading past the end gives 0. The bytes are not
// terminated; View() reads them in place, str() or a CString copy gives a
// string of its own.
class SharedText {
 public:
  SharedText() = default;
  SharedText(const char* text);         // NOLINT: implicit like CString; null gives empty
  SharedText(const CString& text);      // NOLINT
  SharedText(const std::string& text);  // NOLINT
  // count bytes of buffer from first, which the buffer holds.
  SharedText(Shared<std::string> buffer, int first, int count);

  int GetLength() const { return m_length; }
  bool IsEmpty() const { return m_length == 0; }
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  // GetLength() bytes, not terminated.
  const char* Bytes() const { return m_buffer.IsNull() ? "" : m_buffer.Get().data() + m_first; }
  // The bytes in place, for readers that need no string of their own.
  std::string_view View() const { return std::string_view(Bytes(), static_cast<size_t>(m_length)); }
  std::string str() const { return std::string(View()); }
  operator CString() const { return CString(Bytes(), m_length); }  // NOLINT: a copy

  // As CString's, with the same clamping; the slices share this text's buffer.
  int Find(const char* sub, int start = 0) const;
  SharedText Left(int count) const { return Mid(0, count); }
  SharedText Mid(int first) const { return Mid(first, m_length); }
  SharedText Mid(int first, int count) const;

  friend bool operator==(const SharedText& a, const SharedText& b);
  friend bool operator==(const SharedText& a, const char* b);
  friend bool operator==(const SharedText& a, const CString& b);
  friend bool operator!=(const SharedText& a, const SharedText& b) { return !(a == b); }
  friend bool operator!=(const SharedText& a, const char* b) { return !(a == b); }
  friend bool operator!=(const SharedText& a, const CString& b) { return !(a == b); }

 private:
  Shared<std::string> m_buffer;
  int m_first = 0;
  int m_length = 0;
};

// The bytes as they are, for test messages.
std::ostream& operator<<(std::ostream& out, const SharedText& text);

// Text appended here stays where it is; each append gives the slice holding
// it. The tokenizer writes all the text of one markup into one of these.
class TextBuffer {
 public:
  // Room for `expected` bytes before the buffer has to grow.
  explicit TextBuffer(size_t expected);
  SharedText Append(const char* text, size_t count);

 private:
  Shared<std::string> m_buffer;
};
