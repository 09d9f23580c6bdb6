#include "engine/text_style.h"

#include <memory>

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
