// The painter's text gathered into few calls per line on the cairo surface
// gives the very pixels of each piece drawn at once under its own clip, in
// both code pages, with italics cut at their pieces' edges, underlines, a
// hovered link and clips that cut lines in two.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/painter.h"
#include "platform/draw/surface_cairo.h"
#include "tests/platform/cairo_ink.h"
#include "tests/support/code_page_scope.h"

namespace {

const char kMarkup[] =
    "Plain words, then <b>bold ones</b> and <i>leaning fifty jiffy wolves</i> by "
    "<font color=Red>red</font><font color=Blue>blue</font><i>ff</i>j and "
    "<u>underlined, <i>slanted</i></u> text with <a href=\"x\">a link that wraps over "
    "the edge of the line</a>. <font size=+3 face=\"Times New Roman\">Large <i>Times</i></font> "
    "<font face=\"Courier New\" size=1>small mono &amp; more</font> AV To Wa yj."
    "<p><center>A centred line <b><i>bold italic</i></b></center><p>"
    "<font size=-1>smaller text: the quick brown fox jumps over the lazy dog</font> "
    "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 na\xC3\xAFve \xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C";

// Each piece drawn by itself, as the painter would without a batch.
void DrawEachAtOnce(CDC& dc, CairoSurface& surface, const CObArray& runs) {
  for (int i = 0; i < runs.GetSize(); ++i) {
    const auto* run = static_cast<const CTextRun*>(runs[i]);
    CTextStyle style = *run->m_style;
    if (run->m_bHover) {
      style.m_clrText = kLinkHoverColour;
      style.m_bUnderline = 1;
    }
    std::unique_ptr<CFont> font(style.CreateFont(&dc));
    CFont* previous = dc.SelectObject(font.get());
    surface.SetTextColor(style.m_clrText);
    RECT rect = run->m_rect;
    dc.DrawText(run->m_strText.Bytes(), run->m_strText.GetLength(), &rect,
                DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(previous);
  }
}

struct Case {
  UINT codePage;
  int width;
  RECT clip;  // empty: the whole picture
};

TEST(TextBatch, GivesThePixelsOfEachPieceDrawnAtOnce) {
  const Case cases[] = {
      {CP_WINDOWS_1252, 400, {}},
      {CP_UTF8, 400, {}},
      {CP_WINDOWS_1252, 170, {}},
      {CP_UTF8, 230, {}},
      {CP_WINDOWS_1252, 400, {3, 80, 390, 140}},  // cuts lines at the top and bottom
      {CP_UTF8, 300, {40, 64, 260, 120}},
  };
  for (const Case& c : cases) {
    CodePageScope scope(c.codePage);
    CairoSurface batched(c.width, 260), single(c.width, 260);
    CDC batchedDc(&batched), singleDc(&single);
    for (CDC* dc : {&batchedDc, &singleDc}) {
      if (!IsRectEmpty(&c.clip)) dc->m_hDC->SetDeviceClip(&c.clip);
      dc->SetBkMode(TRANSPARENT);
    }
    CMarkupPainter painter;
    painter.Layout(&batchedDc, kMarkup, CTextStyle(), RECT{2, 2, c.width - 2, 260}, 0);
    ASSERT_GT(painter.m_arrLinks.GetSize(), 0);
    RECT changed{};
    painter.UpdateHover(static_cast<CTextRun*>(painter.m_arrLinks[0]), changed);

    painter.Draw(&batchedDc, kLinkHoverColour, 1);
    DrawEachAtOnce(singleDc, single, painter.m_arrRuns);

    const std::string name = std::to_string(c.codePage) + " at " + std::to_string(c.width);
    EXPECT_GT(AllInk(single).count, 2000) << name;
    EXPECT_EQ(Differences(Pixels(batched), Pixels(single)), 0) << name;
  }
}

// Drawing of another kind in the middle of a batch comes after the text
// drawn before it, as it would without the batch.
TEST(TextBatch, OtherDrawingShowsTheWaitingTextFirst) {
  CodePageScope scope(CP_WINDOWS_1252);
  CairoSurface surface(120, 40);
  CDC dc(&surface);
  dc.SetBkMode(TRANSPARENT);
  ScopedFont font("Arial", -20);
  SelectObject(&surface, font);
  {
    const TextBatch batch(&dc);
    Draw(surface, "Hello", RECT{0, 0, 120, 40});
    dc.FillSolidRect(0, 0, 120, 40, RGB(0, 128, 0));  // covers the text
    Draw(surface, "Hi", RECT{60, 0, 120, 40});
  }
  for (int y = 0; y < 40; ++y) {  // all green: no text drawn over it later
    for (int x = 0; x < 55; ++x) ASSERT_EQ(surface.PixelAt(x, y), RGB(0, 128, 0)) << x << "," << y;
  }
  int dark = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 60; x < 120; ++x) dark += surface.PixelAt(x, y) == RGB(0, 0, 0);
  }
  EXPECT_GT(dark, 10);  // the text after the fill is on top of it
}

// A batch of pieces each in a font of its own, more fonts than the surface's
// cache keeps (it lets go of them while text waits), paints as drawn at once.
TEST(TextBatch, MoreFontsThanTheCacheKeepsPaintAsAtOnce) {
  CodePageScope scope(CP_WINDOWS_1252);
  CairoSurface batched(400, 320), single(400, 320);
  auto paint = [](CairoSurface& surface) {
    CDC dc(&surface);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < 300; ++i) {
      ScopedFont font("Arial", -11, i + 1);  // each weight a font of its own
      HGDIOBJ previous = SelectObject(&surface, font);
      const int x = (i % 20) * 20, y = (i / 20) * 20;
      Draw(surface, "ab", RECT{x, y, x + 20, y + 20});
      SelectObject(&surface, previous);
    }
  };
  {
    CDC dc(&batched);
    const TextBatch batch(&dc);
    paint(batched);
  }
  paint(single);
  EXPECT_GT(AllInk(single).count, 300 * 10);
  EXPECT_EQ(Differences(Pixels(batched), Pixels(single)), 0);
}

}  // namespace
