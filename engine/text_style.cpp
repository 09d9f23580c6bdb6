#include "engine/text_style.h"

#include <memory>

CTextStyle::~CTextStyle() = default;

namespace {

// The double nearest 1/72: multiplied, never divided, so heights come out as
// the original arithmetic gives them.
constexpr double kOneSeventySecond = 0.013888888888888888;

int FontHeight(CDC* dc, double pointSize) {
  double height;
  if (dc && dc->m_hAttribDC) {
    const double dpi = static_cast<double>(dc->GetDeviceCaps(LOGPIXELSY));
    height = dpi * pointSize * kOneSeventySecond;
  } else {
    height = pointSize * 1.25;
  }
  // Truncation toward zero; heights beyond the 32-bit range saturate instead
  // of overflowing the conversion.
  const double negated = -height;
  if (!(negated > -2147483648.0)) return negated != negated ? 0 : INT32_MIN;
  if (negated >= 2147483647.0) return INT32_MAX;
  return static_cast<int>(negated);
}

}  // namespace

CFont* CTextStyle::CreateFont(CDC* dc) const {
  auto font = std::make_unique<CFont>();
  HFONT handle = ::CreateFontA(FontHeight(dc, m_dPointSize), 0, 0, 0, m_bBold ? FW_BOLD : FW_NORMAL,
                               m_bItalic, m_bUnderline, 0, m_nCharSet & 0xFF, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, m_strFace);
  font->Attach(handle);
  return font.release();
}

double GetSizeFactor(int sizeIndex) {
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
