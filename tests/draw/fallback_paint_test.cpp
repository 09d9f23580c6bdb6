// Line layout over the cairo surface in UTF-8: words in scripts the style's
// fonts lack, each drawn unclipped where the layout placed it, put their ink
// only inside the rectangle the layout gave them (the painter clips to it,
// so a rectangle measured short would cut glyphs off).
#include <gtest/gtest.h>

#include <memory>

#include "engine/painter.h"
#include "platform/draw/surface_cairo.h"
#include "tests/platform/cairo_ink.h"
#include "tests/support/code_page_scope.h"

namespace {

// Each word in a colour of its own, neighbours differing, so that every
// pixel tells which word drew it.
const char kMarkup[] =
    "<font face=Arial size=5>"
    "<font color=Red>\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97</font> "              // 中文字
    "<font color=Blue><b>\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C</b></font> "  // Жизнь
    "<font color=Lime><i>\xCE\xB1\xCE\xB2\xCE\xB3</i></font> "                  // αβγ
    "<font color=Red>\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85</font> "                  // سلام
    "<font color=Blue>\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x81\xA7\xE3\x81\x99</font>"
    "<font color=Lime>\xE3\x80\x82</font> "  // テストです。
    "<font color=Red>cafe\xCC\x81</font> "
    "<font color=Blue>\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87"
    "</font></font>";  // नमस्ते

// The primary colour a pixel leans to clearly, or white for none.
COLORREF Hue(COLORREF pixel) {
  const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
  if (r - std::max(g, b) > 60) return RGB(255, 0, 0);
  if (g - std::max(r, b) > 60) return RGB(0, 255, 0);
  if (b - std::max(r, g) > 60) return RGB(0, 0, 255);
  return kWhite;
}

// Each run alone in its own font and colour, not clipped to its rectangle.
void DrawUnclipped(CDC& dc, CairoSurface& surface, const CObArray& runs) {
  for (int i = 0; i < runs.GetSize(); ++i) {
    const auto* run = static_cast<const CTextRun*>(runs[i]);
    std::unique_ptr<CFont> font(run->m_style->CreateFont(&dc));
    CFont* previous = dc.SelectObject(font.get());
    surface.SetTextColor(run->m_style->m_clrText);
    Draw(surface, run->m_strText.str(), run->m_rect, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    dc.SelectObject(previous);
  }
}

}  // namespace

TEST(FallbackPainting, EachWordsInkStaysInItsRectangle) {
  CodePageScope scope(CP_UTF8);
  for (int width : {500, 260, 120}) {
    CairoSurface surface(width, 400);
    CDC dc(&surface);
    CMarkupPainter painter;
    painter.Layout(&dc, kMarkup, CTextStyle(), RECT{0, 0, width, 400}, 0);
    DrawUnclipped(dc, surface, painter.m_arrRuns);
    ASSERT_GT(painter.m_arrRuns.GetSize(), 7) << width;
    int coloured = 0, misplaced = 0;
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) {
        const COLORREF hue = Hue(surface.PixelAt(x, y));
        if (hue == kWhite) continue;
        ++coloured;
        bool inItsRun = false;
        for (int i = 0; i < painter.m_arrRuns.GetSize() && !inItsRun; ++i) {
          const auto* run = static_cast<const CTextRun*>(painter.m_arrRuns[i]);
          // A glyph's ink may pass its advance by a pixel (an italic's
          // overhang, a Devanagari sign's bearing), and fallback glyphs may
          // rise or sink a little past the style's cell.
          RECT rect = run->m_rect;
          InflateRect(&rect, 1, 4);
          inItsRun = run->m_style->m_clrText == hue && PtInRect(&rect, POINT{x, y});
        }
        misplaced += !inItsRun;
      }
    }
    EXPECT_GT(coloured, 1000) << width;
    EXPECT_EQ(misplaced, 0) << width;
  }
}
