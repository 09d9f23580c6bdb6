// Painting into a clip: the painter draws the lines that reach into the clip
// box and no others, told by the fixed surface's recording of its calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/painter.h"
#include "platform/draw/surface_fixed.h"

// Fixed-surface metrics at 96 dpi: 10 points give height 16, so line n
// (from 0) spans rows 17 n to 17 n + 16, one free row below each line.
namespace {

constexpr int kLines = 20000;
constexpr int kLineStep = 17;

class PainterCullTest : public ::testing::Test {
 protected:
  // kLines lines "line 0" to "line 19999", laid out without recording.
  void SetUp() override {
    std::string markup;
    for (int i = 0; i < kLines; ++i) markup += "line " + std::to_string(i) + "<br>";
    surface.SetRecording(false);
    painter.Layout(&dc, CString(markup), CTextStyle(), RECT{0, 0, 400, 0}, 0);
    surface.SetRecording(true);
  }

  // The texts drawn by one Draw into `clip`.
  std::vector<std::string> DrawnInto(const RECT& clip) {
    surface.ClearCalls();
    surface.SelectClipRect(&clip);
    painter.Draw(&dc, RGB(255, 0, 0), 1);
    surface.SelectClipRect(nullptr);
    std::vector<std::string> drawn;
    for (const auto& call : surface.Calls()) {
      if (call.kind == FixedSurface::CallKind::DrawText) drawn.push_back(call.text);
    }
    return drawn;
  }

  static std::vector<std::string> Lines(int first, int end) {
    std::vector<std::string> lines;
    for (int i = first; i < end; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
  }

  FixedSurface surface{400, kLines* kLineStep + 100};
  CDC dc{&surface};
  CMarkupPainter painter;
};

TEST_F(PainterCullTest, LayoutGivesOnePiecePerLineOneBelowTheOther) {
  ASSERT_EQ(painter.m_arrRuns.GetSize(), kLines);
  const auto& last = *static_cast<const CTextRun*>(painter.m_arrRuns[kLines - 1]);
  EXPECT_EQ(last.m_rect.top, (kLines - 1) * kLineStep);
  EXPECT_EQ(last.m_rect.bottom, (kLines - 1) * kLineStep + 16);
}

TEST_F(PainterCullTest, AClipOfTheLastLinesDrawsOnlyThem) {
  const RECT lastThree{0, (kLines - 3) * kLineStep, 400, kLines * kLineStep};
  EXPECT_EQ(DrawnInto(lastThree), Lines(kLines - 3, kLines));
}

TEST_F(PainterCullTest, LinesThatReachIntoTheClipAreDrawnAndNoOthers) {
  const int middle = kLines / 2 * kLineStep;  // the top row of line 10000
  struct Case {
    const char* what;
    RECT clip;
    int first, end;  // the lines expected
  } cases[] = {
      {"the first line", {0, 0, 400, 16}, 0, 1},
      {"one row of the first line", {0, 15, 400, 16}, 0, 1},
      {"the free row below a line", {0, 16, 400, 17}, 0, 0},
      {"from that free row into the next line", {0, 16, 400, 18}, 1, 2},
      {"the lower half of one line and the upper of the next",
       {0, middle + 8, 400, middle + 25},
       kLines / 2,
       kLines / 2 + 2},
      {"a 600-row view in the middle",
       {0, middle, 400, middle + 600},
       kLines / 2,
       kLines / 2 + (600 + kLineStep - 1) / kLineStep},
      {"below the text", {0, kLines * kLineStep + 10, 400, kLines * kLineStep + 50}, 0, 0},
      {"an empty clip", {0, middle, 400, middle}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawnInto(c.clip), Lines(c.first, c.end)) << c.what;
  }
}

TEST_F(PainterCullTest, ALineWithATallPieceIsDrawnWholeWhereOnlyThatPieceReaches) {
  // Second line: a small piece, then a large one that hangs 16 rows lower.
  painter.Layout(&dc, "first<br>small <font size=7>TALL</font><br>third", CTextStyle(),
                 RECT{0, 0, 400, 0}, 0);
  ASSERT_EQ(painter.m_arrRuns.GetSize(), 4);
  const RECT small = static_cast<const CTextRun*>(painter.m_arrRuns[1])->m_rect;
  const RECT tall = static_cast<const CTextRun*>(painter.m_arrRuns[2])->m_rect;
  ASSERT_GT(tall.bottom, small.bottom);
  const std::vector<std::string> second{"small ", "TALL"};
  EXPECT_EQ(DrawnInto(RECT{0, tall.bottom - 1, 400, tall.bottom}), second);
  EXPECT_EQ(DrawnInto(RECT{0, small.top, 400, small.top + 1}), second);
}

}  // namespace
