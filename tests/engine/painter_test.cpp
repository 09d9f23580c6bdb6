#include "engine/painter.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "app/sample_markup.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/run_dump.h"

// Fixed-surface metrics at 96 dpi: 10 points give ascent 13, height 16 and
// ordinary bytes 6 wide; 12 points give ascent 16 and height 20.
namespace {

class PainterTest : public ::testing::Test {
 protected:
  int Layout(const char* markup, RECT rect = RECT{5, 5, 395, 195}) {
    return painter.Layout(&dc, markup, style, rect, 0);
  }
  CTextRun& Run(int i) { return *static_cast<CTextRun*>(painter.m_arrRuns[i]); }
  CTextRun& Link(int i) { return *static_cast<CTextRun*>(painter.m_arrLinks[i]); }

  FixedSurface surface{400, 200};
  CDC dc{&surface};
  CTextStyle style;
  CMarkupPainter painter;
};

TEST_F(PainterTest, MarkupWithoutRunsTouchesNothing) {
  for (const char* markup : {"", "<b></b>", "<font size=7></font><p>"}) {
    EXPECT_EQ(Layout(markup), 0) << markup;
    EXPECT_EQ(painter.m_arrRuns.GetSize(), 0);
    EXPECT_TRUE(surface.Calls().empty());
    surface.SetBkMode(OPAQUE);
    painter.Draw(&dc, RGB(255, 0, 0), 1);
    EXPECT_EQ(surface.BkMode(), TRANSPARENT);
    EXPECT_TRUE(surface.Calls().empty());
    CTextRun* hit = nullptr;
    EXPECT_FALSE(painter.HitTest(POINT{10, 10}, hit));
    EXPECT_EQ(hit, nullptr);
    RECT changed{};
    EXPECT_FALSE(painter.UpdateHover(nullptr, changed));
  }
}

TEST_F(PainterTest, LoneBreakLaysOutAnEmptyLine) {
  EXPECT_GT(Layout("<br>"), 0);
  EXPECT_EQ(DumpRuns(painter.m_arrRuns), "0 [0,89,3,105] 0 ' '\n");
}

// A painter keeps its pool's blocks from one layout to the next: laying out
// again, longer or shorter text than before, gives what a new painter gives.
TEST_F(PainterTest, LayingOutAgainGivesWhatANewPainterGives) {
  std::string longMarkup;
  for (int i = 0; i < 700; ++i) longMarkup += "<b>bold</b> <a href=x>link</a> words<br>";
  const RECT rect{5, 5, 395, 195};
  for (const std::string& markup : {longMarkup, std::string("short <i>text</i>"), longMarkup}) {
    const int bottom = painter.Layout(&dc, markup.c_str(), style, rect, 0);
    CMarkupPainter fresh;
    EXPECT_EQ(bottom, fresh.Layout(&dc, markup.c_str(), style, rect, 0));
    EXPECT_EQ(DumpRuns(painter.m_arrRuns), DumpRuns(fresh.m_arrRuns));
    EXPECT_EQ(DumpRuns(painter.m_arrLinks), DumpRuns(fresh.m_arrLinks));
  }
  EXPECT_GT(painter.m_arrRuns.GetSize(), 2000);  // the pool's blocks hold 1024 each
}

TEST_F(PainterTest, VerticalOffsetComparesTheBottomWithTheHeight) {
  style.m_dPointSize = 12.0;
  struct Case {
    RECT rect;
    int result;
    int top;
  } cases[] = {
      {{5, 5, 105, 105}, 62, 42},                           // bottom 25, height 100: dy 37
      {{5, 5, 105, 30}, 25, 5},                             // bottom 25 reaches the height 25
      {{5, 5, 105, 31}, 25, 5},                             // (26 - 25) / 2 discards the remainder
      {{5, 5, 105, 32}, 26, 6},   {{5, 5, 105, 5}, 25, 5},  // zero height
      {{5, 5, 105, -50}, 25, 5},                            // negative height
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Layout("x", c.rect), c.result);
    EXPECT_EQ(Run(0).m_rect.top, c.top);
  }
}

CTextRun* MakeRun(int line, int left, int right, int align) {
  auto* run = new CTextRun;
  run->m_nLine = line;
  run->m_nAlign = static_cast<WORD>(align);
  run->m_rect = RECT{left, 0, right, 10};
  return run;
}

TEST(AlignLines, FirstRunOfALineDecides) {
  struct Case {
    int firstAlign, laterAlign;
    int lineRight;
    int shift;
  } cases[] = {
      {1, 1, 60, 20}, {2, 2, 60, 40}, {1, 0, 104, -1}, {1, 0, 105, -2},
      {0, 1, 60, 0},  {0, 2, 60, 0},  {7, 0, 60, 40},  {2, 0, 101, -1},
  };
  for (const Case& c : cases) {
    CObArray runs;
    runs.Add(MakeRun(0, 0, 30, c.firstAlign));
    runs.Add(MakeRun(0, 30, c.lineRight, c.laterAlign));
    runs.Add(MakeRun(1, 0, 10, 0));  // a placeholder line: moves by dy only
    AlignLines(runs, 7, 101);
    const auto& first = *static_cast<CTextRun*>(runs[0]);
    const auto& second = *static_cast<CTextRun*>(runs[1]);
    const auto& third = *static_cast<CTextRun*>(runs[2]);
    EXPECT_EQ(first.m_rect.left, c.shift) << c.firstAlign << "/" << c.lineRight;
    EXPECT_EQ(second.m_rect.right, c.lineRight + c.shift);
    EXPECT_EQ(first.m_rect.top, 7);
    EXPECT_EQ(third.m_rect, (RECT{0, 7, 10, 17}));
    ClearObArray(runs);
  }
}

TEST(AlignLines, OnlyTheUnbrokenSequenceOfALineCounts) {
  CObArray runs;
  runs.Add(MakeRun(0, 0, 20, 1));
  runs.Add(MakeRun(1, 0, 90, 0));
  runs.Add(MakeRun(0, 0, 80, 0));  // same id again, but not in the first run's sequence
  AlignLines(runs, 0, 100);
  EXPECT_EQ(static_cast<CTextRun*>(runs[0])->m_rect.left, 40);
  EXPECT_EQ(static_cast<CTextRun*>(runs[2])->m_rect.left, 0);
  ClearObArray(runs);
}

TEST_F(PainterTest, HitTestUsesHalfOpenRectangles) {
  Layout("ab <a href=t>link</a>");
  ASSERT_EQ(painter.m_arrLinks.GetSize(), 1);
  const RECT r = Link(0).m_rect;
  struct Case {
    POINT p;
    bool hit;
  } cases[] = {
      {{r.left, r.top}, true},     {{r.right - 1, r.bottom - 1}, true}, {{r.right, r.top}, false},
      {{r.left, r.bottom}, false}, {{r.left - 1, r.top}, false},
  };
  for (const Case& c : cases) {
    CTextRun* hit = nullptr;
    EXPECT_EQ(painter.HitTest(c.p, hit), c.hit);
    if (c.hit) {
      EXPECT_EQ(hit, &Link(0));
    }
  }
}

TEST_F(PainterTest, HoverMovesBetweenPiecesOfAWrappedLink) {
  Layout("<a href=t>aaaa bbbb cccc</a>", RECT{0, 0, 60, 200});
  ASSERT_EQ(painter.m_arrLinks.GetSize(), 2);
  RECT changed{};
  EXPECT_TRUE(painter.UpdateHover(&Link(0), changed));
  EXPECT_EQ(changed, Link(0).m_rect);
  EXPECT_TRUE(Link(0).m_bHover);
  EXPECT_FALSE(Link(1).m_bHover);

  RECT again{};
  EXPECT_FALSE(painter.UpdateHover(&Link(0), again));
  EXPECT_EQ(again, (RECT{}));

  RECT moved{};
  EXPECT_TRUE(painter.UpdateHover(&Link(1), moved));
  RECT both;
  UnionRect(&both, &Link(0).m_rect, &Link(1).m_rect);
  EXPECT_EQ(moved, both);

  CTextRun stranger;
  RECT off{};
  EXPECT_TRUE(painter.UpdateHover(&stranger, off));
  EXPECT_EQ(off, Link(1).m_rect);
  EXPECT_FALSE(Link(0).m_bHover || Link(1).m_bHover);
}

TEST_F(PainterTest, SecondLayoutDiscardsHoverFlags) {
  Layout("<a href=t>x</a>");
  RECT changed{};
  painter.UpdateHover(&Link(0), changed);
  Layout("<a href=t>x</a>");
  EXPECT_FALSE(Link(0).m_bHover);
}

TEST_F(PainterTest, DrawUsesHoverColourAndRestoresTheContext) {
  Layout("<u>plain</u> <a href=t><u>link</u></a>");
  RECT changed{};
  painter.UpdateHover(&Link(0), changed);
  const HFONT fontBefore = surface.SelectedFont();
  surface.SetTextColor(RGB(9, 9, 9));
  const size_t liveBefore = LiveObjectCount();
  for (BYTE underline : {BYTE{1}, BYTE{0}}) {
    surface.ClearCalls();
    painter.Draw(&dc, RGB(255, 0, 0), underline);
    std::vector<FixedSurface::Call> draws;
    for (const auto& call : surface.Calls()) {
      if (call.kind == FixedSurface::CallKind::DrawText) draws.push_back(call);
    }
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].text, "plain");
    EXPECT_EQ(draws[0].colour, RGB(0, 0, 0));
    EXPECT_EQ(draws[0].font.underline, 1);
    EXPECT_EQ(draws[2].text, "link");
    EXPECT_EQ(draws[2].colour, RGB(255, 0, 0));
    EXPECT_EQ(draws[2].font.underline, underline);
    EXPECT_EQ(surface.SelectedFont(), fontBefore);
    EXPECT_EQ(surface.TextColor(), RGB(9, 9, 9));
    EXPECT_EQ(LiveObjectCount(), liveBefore);
  }
  EXPECT_EQ(Link(0).m_style->m_clrText, RGB(0, 0, 0));  // the run's own style never changes
}

TEST_F(PainterTest, SampleMarkupLaysOutAsTheDemoShowsIt) {
  Layout(kSampleMarkup);
  std::string text;
  const CTextRun* red = nullptr;
  const CTextRun* big = nullptr;
  for (int i = 0; i < painter.m_arrRuns.GetSize(); ++i) {
    text += Run(i).m_strText.str() + "|";
    if (Run(i).m_strText == "red") red = &Run(i);
    if (Run(i).m_strText.Find("big") == 0) big = &Run(i);
  }
  ASSERT_NE(red, nullptr) << text;
  ASSERT_NE(big, nullptr) << text;
  EXPECT_EQ(red->m_style->m_clrText, RGB(255, 0, 0));
  EXPECT_EQ(big->m_style->m_clrText, RGB(0, 0, 255));
  EXPECT_EQ(big->m_style->m_dPointSize, 30.0);
  EXPECT_STREQ(big->m_style->m_strFace, "tahoma");
  EXPECT_EQ(big->m_nAlign, 1);
  const int centre = (big->m_rect.left + big->m_rect.right) / 2;
  EXPECT_NEAR(centre, (5 + 395) / 2, 1);  // between the left edge and the right limit
  ASSERT_GE(painter.m_arrLinks.GetSize(), 1);
  EXPECT_EQ(Link(0).m_strHref, "www.example.com");
  EXPECT_EQ(Link(0).m_nAlign, 0);
  CTextRun* hit = nullptr;
  EXPECT_TRUE(painter.HitTest(POINT{Link(0).m_rect.left + 1, Link(0).m_rect.top + 1}, hit));
}

}  // namespace

namespace {

TEST(PainterFaults, FailedAllocationInAPaintRestoresTheContext) {
  FixedSurface surface(400, 200);
  surface.SetRecording(false);
  CDC dc(&surface);
  CMarkupPainter painter;
  painter.Layout(&dc, "<b>one</b> <i>two</i> <a href=x>three</a> <font size=7>four</font>",
                 CTextStyle(), RECT{5, 5, 395, 195}, 0);
  const HFONT font = surface.SelectedFont();
  surface.SetTextColor(RGB(1, 2, 3));
  const size_t live = LiveObjectCount();
  for (long successes = 0;; ++successes) {
    alloc_failure::FailAfter(successes);
    try {
      painter.Draw(&dc, RGB(255, 0, 0), 1);
    } catch (const std::bad_alloc&) {
    }
    alloc_failure::Disarm();
    EXPECT_EQ(surface.SelectedFont(), font) << successes;
    EXPECT_EQ(surface.TextColor(), RGB(1, 2, 3)) << successes;
    EXPECT_EQ(LiveObjectCount(), live) << successes;
    if (!alloc_failure::Fired()) break;
    ASSERT_LT(successes, 10000);
  }
}

TEST(PainterFaults, FailedAllocationInALayoutLeavesNothingBehind) {
  FixedSurface surface(400, 200);
  surface.SetRecording(false);
  CDC dc(&surface);
  const HFONT font = surface.SelectedFont();
  const size_t live = LiveObjectCount();
  for (long successes = 0;; ++successes) {
    {
      CMarkupPainter painter;
      alloc_failure::FailAfter(successes);
      try {
        painter.Layout(&dc, "a <font color=red>b<br>c</font> <a href=x>d e f</a>", CTextStyle(),
                       RECT{5, 5, 40, 195}, 0);
      } catch (const std::bad_alloc&) {
      }
      alloc_failure::Disarm();
    }
    EXPECT_EQ(surface.SelectedFont(), font) << successes;
    EXPECT_EQ(LiveObjectCount(), live) << successes;
    if (!alloc_failure::Fired()) break;
    ASSERT_LT(successes, 10000);
  }
}

}  // namespace
