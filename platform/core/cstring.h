// A single-byte string in the manner of the classic framework string class.
// Positions out of range are clamped as that class clamps them; no operation
// has undefined behaviour for any argument. Bytes may include NUL.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(const char* text);  // NOLINT: implicit like the original; null gives empty
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  CString(const std::string& text) : m_str(text) {}  // NOLINT

  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  // Reading outside the string gives 0 rather than undefined behaviour.
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch);                    // ignored when out of range
  operator LPCSTR() const { return m_str.c_str(); }  // NOLINT
  const std::string& str() const { return m_str; }

  // -1 when not found. A negative start counts as 0; a start past the end finds nothing.
  int Find(char ch, int start = 0) const;
  int Find(LPCSTR sub, int start = 0) const;
  int ReverseFind(char ch) const;

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  CString& operator=(const char* text);
  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);

  // White space is blank, tab, CR, LF, vertical tab and form feed.
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim();
  // Removes count bytes from index (clamped); returns the new length.
  int Delete(int index, int count = 1);
  int Insert(int index, char ch);
  int Replace(LPCSTR oldText, LPCSTR newText);
  CString& MakeLower();
  CString& MakeUpper();

  int Compare(LPCSTR other) const;
  int CompareNoCase(LPCSTR other) const;

  // A writable buffer of at least minLength bytes plus a terminating zero,
  // for calls that fill a character buffer; ReleaseBuffer(-1) then takes the
  // text up to the first zero (a length of 0 or more takes that many bytes).
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

  // The string resource of that id; FALSE (and the text left alone) without one.
  BOOL LoadString(UINT id);

  // printf-style formatting; the result replaces the contents.
  void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

 private:
  std::string m_str;
};

// The white space Trim removes: blank, tab, CR, LF, vertical tab, form feed.
// Inline: the tag parser trims every tag and attribute with it.
inline bool IsWhiteSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

// An array of strings; indices past the end read as empty.
class CStringArray {
 public:
  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_items.empty(); }
  int Add(const CString& item);
  CString GetAt(int index) const;
  void SetAt(int index, const CString& item);
  void SetAtGrow(int index, const CString& item);
  void InsertAt(int index, const CString& item, int count = 1);
  void RemoveAt(int index, int count = 1);
  void SetSize(int size, int growBy = -1);
  void RemoveAll() { m_items.clear(); }
  CString operator[](int index) const { return GetAt(index); }

 private:
  std::vector<CString> m_items;
};
