// The font and colour of a piece of text, and the size factors that tie the
// seven markup font sizes to point sizes.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/draw/dc.h"

class CTextStyle : public CObject {
 public:
  CTextStyle() = default;
  CTextStyle(const CTextStyle& other) = default;
  CTextStyle& operator=(const CTextStyle& other) = default;
  // A closing font tag moves the style it saved back instead of copying it.
  CTextStyle(CTextStyle&& other) = default;
  CTextStyle& operator=(CTextStyle&& other) = default;
  ~CTextStyle() override;

  // Styles are equal when every field below is. Inline, as the tokenizer
  // compares styles at every run: the numbers come first, since styles
  // mostly differ in one and comparing those is cheaper than the faces.
  bool operator==(const CTextStyle& other) const {
    return m_clrText == other.m_clrText && m_bBold == other.m_bBold &&
           m_bItalic == other.m_bItalic && m_bUnderline == other.m_bUnderline &&
           m_nSizeIndex == other.m_nSizeIndex && m_dPointSize == other.m_dPointSize &&
           m_nCharSet == other.m_nCharSet && m_strFace == other.m_strFace;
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
};

// The scale of a markup font size: 1.0 for the normal size 3 and for 0 or less.
double GetSizeFactor(int sizeIndex);
