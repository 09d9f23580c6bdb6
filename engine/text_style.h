// The font and colour of a piece of text, and the size factors that tie the
// seven markup font sizes to point sizes.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/draw/dc.h"

class CTextStyle : public CObject {
 public:
  CTextStyle();
  CTextStyle(const CTextStyle& other);
  CTextStyle& operator=(const CTextStyle& other);
  ~CTextStyle() override;

  // A new font for this style at the context's resolution; the caller owns it
  // and deletes it only after another font has been selected in its place.
  CFont* CreateFont(CDC* dc) const;

  CString m_strFace;
  double m_dPointSize;
  BYTE m_bBold;
  BYTE m_bItalic;
  BYTE m_bUnderline;
  WORD m_nCharSet;
  COLORREF m_clrText;
  int m_nSizeIndex;
};

// The scale of a markup font size: 1.0 for the normal size 3 and for 0 or less.
double GetSizeFactor(int sizeIndex);
