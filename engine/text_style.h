// The font and colour of a piece of text, and the size factors that tie the
// seven markup font sizes to point sizes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/draw/dc.h"

// Final, with its destructor inline: font tags save and restore styles by
// value, and each copy they drop is destroyed without a call.
class CTextStyle final : public CObject {
 public:
  CTextStyle() = default;
  CTextStyle(const CTextStyle& other) = default;
  CTextStyle& operator=(const CTextStyle& other) = default;
  // A closing font tag moves the style it saved back instead of copying it.
  CTextStyle(CTextStyle&& other) = default;
  CTextStyle& operator=(CTextStyle&& other) = default;
  ~CTextStyle() override = default;

  // Styles are equal when every field below is. Inline, as the tokenizer
  // compares styles at every run: the numbers come first, since styles
  // mostly differ in one and comparing those is cheaper than the faces.
  bool operator==(const CTextStyle& other) const {
    return m_clrText == other.m_clrText && m_bBold == other.m_bBold &&
           m_bItalic == other.m_bItalic && m_bUnderline == other.m_bUnderline &&
           m_nSizeIndex == other.m_nSizeIndex && m_dPointSize == other.m_dPointSize &&
           m_nCharSet == other.m_nCharSet && SameFace(m_strFace.str(), other.m_strFace.str());
  }
  bool operator!=(const CTextStyle& other) const { return !(*this == other); }

  // A new font for this style at the context's resolution; the caller owns it
  // and deletes it only after another font has been selected in its place.
  CFont* CreateFont(CDC* dc) const;

  CString m_strFace{"Times New Roman"};
  double m_dPointSize = 10.0;
  BYTE m_bBold = 0;
  BYTE m_bItalic = 0;
  BYTE m_bUnderline = 0;
  WORD m_nCharSet = 0;
  COLORREF m_clrText = 0;
  int m_nSizeIndex = 3;

 private:
  // Faces are short names: up to 16 bytes they are compared by two loads
  // from each end, as the library's call costs more than such a comparison.
  static bool SameFace(const std::string& a, const std::string& b) {
    const size_t size = a.size();
    if (size != b.size()) return false;
    if (size >= 8) return size > 16 ? a == b : SameEnds<std::uint64_t>(a.data(), b.data(), size);
    if (size >= 4) return SameEnds<std::uint32_t>(a.data(), b.data(), size);
    for (size_t i = 0; i < size; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  // Whether the first and the last sizeof(Word) of `size` bytes are the
  // same; they overlap unless size is twice that, so all bytes are compared.
  template <class Word>
  static bool SameEnds(const char* a, const char* b, size_t size) {
    const size_t last = size - sizeof(Word);
    return ((Load<Word>(a) ^ Load<Word>(b)) | (Load<Word>(a + last) ^ Load<Word>(b + last))) == 0;
  }
  template <class Word>
  static Word Load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
};

// The scale of a markup font size: 1.0 for the normal size 3 and for 0 or
// less. Inline: every size attribute reads two.
inline double GetSizeFactor(int sizeIndex) {
  switch (sizeIndex) {
    case 1:
      return 0.625;
    case 2:
      return 0.8;
    case 3:
      return 1.0;
    case 4:
      return 1.125;
    case 5:
      return 1.5;
    case 6:
      return 2.0;
    case 7:
      return 3.0;
    default:
      // 3/7 a step beyond 7; every index of 0 or less is the normal size.
      return sizeIndex >= 8 ? sizeIndex * 0.42857142857142855 : 1.0;
  }
}
