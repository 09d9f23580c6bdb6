// The painter on real fonts: the demo's sample markup at 400 x 200 pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/sample_markup.h"
#include "engine/painter.h"
#include "platform/draw/surface_cairo.h"

namespace {

const COLORREF kFace = RGB(240, 240, 240);

bool Dark(COLORREF c) { return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80; }
bool Red(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90; }
bool Blue(COLORREF c) { return GetBValue(c) > 180 && GetRValue(c) < 90 && GetGValue(c) < 90; }

class SamplePainting : public ::testing::Test {
 protected:
  void SetUp() override { Paint(); }

  void Paint() {
    dc.FillSolidRect(&whole, kFace);
    painter.Draw(&dc, RGB(255, 0, 0), 1);
  }

  const CTextRun& RunWithText(const char* text) const {
    for (int i = 0; i < painter.m_arrRuns.GetSize(); ++i) {
      const auto* run = static_cast<const CTextRun*>(painter.m_arrRuns[i]);
      if (run->m_strText == text) return *run;
    }
    ADD_FAILURE() << "no run '" << text << "'";
    static CTextRun none;
    return none;
  }

  // Pixels of the rectangle that satisfy the test.
  int Count(const RECT& r, const std::function<bool(COLORREF)>& test) const {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) count += test(surface.PixelAt(x, y)) ? 1 : 0;
    }
    return count;
  }

  CairoSurface surface{400, 200};
  CDC dc{&surface};
  RECT whole{0, 0, 400, 200};
  CMarkupPainter painter;
  int bottom = painter.Layout(&dc, kSampleMarkup, CTextStyle(), RECT{5, 5, 395, 195}, 0);
};

TEST_F(SamplePainting, BoldAndItalicWordsAreBlack) {
  EXPECT_GT(bottom, 0);
  for (const char* word : {"bold", "italic"}) {
    const CTextRun& run = RunWithText(word);
    EXPECT_GT(Count(run.m_rect, Dark), 10) << word;
    EXPECT_EQ(Count(run.m_rect, Red), 0) << word;
  }
  EXPECT_TRUE(RunWithText("bold").m_style->m_bBold);
  EXPECT_TRUE(RunWithText("italic").m_style->m_bItalic);
}

TEST_F(SamplePainting, RedWordIsRed) {
  const CTextRun& red = RunWithText("red");
  EXPECT_GT(Count(red.m_rect, Red), 10);
  EXPECT_EQ(Count(red.m_rect, Dark), 0);
}

TEST_F(SamplePainting, BigBlueLineIsCentred) {
  const CTextRun& big = RunWithText("big and centered");
  EXPECT_GE(big.m_rect.bottom - big.m_rect.top, 35);  // 30 points at 96 dpi
  int left = 400, right = -1;
  for (int y = big.m_rect.top; y < big.m_rect.bottom; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (!Blue(surface.PixelAt(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ASSERT_LT(left, right);
  EXPECT_NEAR((left + right) / 2.0, 200.0, 4.0);
  EXPECT_GT(Count(big.m_rect, Blue), 500);
}

TEST_F(SamplePainting, LinkIsFoundWhereItIsDrawnAndTurnsRedWhenHovered) {
  ASSERT_EQ(painter.m_arrLinks.GetSize(), 1);
  auto* link = static_cast<CTextRun*>(painter.m_arrLinks[0]);
  const RECT r = link->m_rect;
  EXPECT_GT(Count(r, Dark), 20);
  CTextRun* hit = nullptr;
  ASSERT_TRUE(painter.HitTest(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, hit));
  EXPECT_EQ(hit, link);

  // The baseline lies at top + ascent; the underline below it.
  const RECT belowBaseline{r.left, r.top + link->m_nAscent + 1, r.right, r.bottom};
  EXPECT_EQ(Count(belowBaseline, Red), 0);
  const int underBefore = Count(belowBaseline, [](COLORREF c) { return c != kFace; });

  RECT changed{};
  ASSERT_TRUE(painter.UpdateHover(link, changed));
  EXPECT_EQ(changed, r);
  Paint();
  EXPECT_GT(Count(r, Red), 20);
  EXPECT_EQ(Count(r, Dark), 0);
  int underlinedColumns = 0;
  for (int x = r.left; x < r.right; ++x) {
    bool red = false;
    for (int y = belowBaseline.top; y < belowBaseline.bottom; ++y)
      red |= Red(surface.PixelAt(x, y));
    underlinedColumns += red ? 1 : 0;
  }
  EXPECT_GT(underlinedColumns, (r.right - r.left) * 9 / 10);  // a line under the whole link
  EXPECT_GT(Count(belowBaseline, [](COLORREF c) { return c != kFace; }), underBefore);
}

// Width of the first `count` bytes of the run's text in its own font.
int PrefixWidth(CDC& dc, const CTextRun& run, int count) {
  std::unique_ptr<CFont> font(run.m_style->CreateFont(&dc));
  CFont* previous = dc.SelectObject(font.get());
  const int width = dc.GetTextExtent(run.m_strText.Bytes(), count).cx;
  dc.SelectObject(previous);
  return width;
}

// Columns of the rectangle with a dark pixel in them.
int DarkColumns(const CairoSurface& surface, const RECT& r) {
  int columns = 0;
  for (int x = r.left; x < r.right; ++x) {
    bool dark = false;
    for (int y = r.top; y < r.bottom; ++y) dark |= Dark(surface.PixelAt(x, y));
    columns += dark ? 1 : 0;
  }
  return columns;
}

// Text is painted as it stands: '&' is a character of its own and marks no
// mnemonic, so nothing is drawn under the letter after it, where the same
// letter underlined by markup has its bar. The surface's own mnemonic
// drawing shows that the check sees such a bar.
TEST(PainterPrefix, AmpersandIsPaintedAndUnderlinesNothing) {
  CairoSurface surface{400, 60};
  CDC dc{&surface};
  RECT whole{0, 0, 400, 60};
  dc.FillSolidRect(&whole, kFace);
  CMarkupPainter painter;
  painter.Layout(&dc, "&Repaint <u>R</u>", CTextStyle(), RECT{5, 5, 395, 55}, 0);
  painter.Draw(&dc, RGB(255, 0, 0), 1);
  ASSERT_EQ(painter.m_arrRuns.GetSize(), 2);
  const auto& text = *static_cast<const CTextRun*>(painter.m_arrRuns[0]);
  const auto& underlined = *static_cast<const CTextRun*>(painter.m_arrRuns[1]);
  ASSERT_EQ(text.m_strText, "&Repaint ");
  ASSERT_EQ(underlined.m_strText, "R");
  ASSERT_EQ(text.m_nAscent, underlined.m_nAscent);

  // The '&' takes its own place: the last letter stands behind it. Below
  // the baseline, where an underline lies, "&R" has no ink (no descenders).
  const LONG left = text.m_rect.left, baseline = text.m_rect.top + text.m_nAscent;
  const RECT lastLetter{left + PrefixWidth(dc, text, 7), text.m_rect.top,
                        left + PrefixWidth(dc, text, 8), baseline};
  const RECT underAmpersandAndR{left, baseline + 1, left + PrefixWidth(dc, text, 2),
                                text.m_rect.bottom};
  const RECT underUnderlined{underlined.m_rect.left, baseline + 1, underlined.m_rect.right,
                             underlined.m_rect.bottom};
  EXPECT_GT(DarkColumns(surface, lastLetter), 0);
  EXPECT_EQ(DarkColumns(surface, underAmpersandAndR), 0);
  EXPECT_GT(DarkColumns(surface, underUnderlined),
            (underlined.m_rect.right - underlined.m_rect.left) * 8 / 10);

  // The same text drawn with a mnemonic: the R moves to where the '&' was,
  // with a bar under it.
  dc.FillSolidRect(&whole, kFace);
  RECT at = text.m_rect;
  std::unique_ptr<CFont> font(text.m_style->CreateFont(&dc));
  CFont* previous = dc.SelectObject(font.get());
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text.m_strText, &at, DT_SINGLELINE);
  const int mnemonicR = dc.GetTextExtent("R", 1).cx;
  dc.SelectObject(previous);
  const RECT underMnemonic{left, baseline + 1, left + mnemonicR, text.m_rect.bottom};
  EXPECT_GT(DarkColumns(surface, underMnemonic), mnemonicR * 8 / 10);
}

}  // namespace
