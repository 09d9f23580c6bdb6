// The passes after line layout (the lowest bottom, vertical centring, line
// alignment) take shortcuts where they provably change nothing: line layout
// keeps the lowest bottom as it places pieces, and left-aligned lines that
// do not move are not visited. Each case here is laid out once in a box with
// no room below (nothing moves down) and once in a tall box; both must come
// out as the full passes over every piece make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/justify.h"
#include "engine/layout_options.h"
#include "engine/line_layout.h"
#include "engine/painter.h"
#include "engine/tokenizer.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/run_dump.h"

namespace {

CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<CTextRun*>(array.GetAt(index));
}

// The lowest bottom over every piece, as a full scan finds it.
int ScannedBottom(const CObArray& placed) {
  int lowest = 0;
  for (int i = 0; i < placed.GetSize(); ++i)
    lowest = std::max(lowest, RunAt(placed, i)->m_rect.bottom);
  return lowest;
}

struct Case {
  const char* name;
  std::string markup;
  int top;  // of the box; its left is 0 and its width 120
  int align;
  LayoutOptions options;
};

LayoutOptions Limited(int lines, Ellipsize ellipsize, Wrapping wrapping = Wrapping::kWrap) {
  LayoutOptions options;
  options.lineLimit = lines;
  options.ellipsize = ellipsize;
  options.wrapping = wrapping;
  return options;
}

const std::string kWords =
    "Some words that wrap<br><font size=+3>taller</font> and <b>bold</b> text<br><br>"
    "<a href=\"x\">a link across the line end here</a> then <font size=-2>small</font>";

const Case kCases[] = {
    {"left", kWords, 3, 0, LayoutOptions()},
    {"centre", kWords, 3, 1, LayoutOptions()},
    {"right", kWords, 3, 2, LayoutOptions()},
    {"justified", kWords, 3, kJustifiedAlign, LayoutOptions()},
    {"centred paragraph", "left<p align=center>centred words go here and wrap</p>left", 0, 0,
     LayoutOptions()},
    {"ellipsis", kWords, 3, 0, Limited(2, Ellipsize::kEnd)},
    {"ellipsis, right", kWords, 3, 2, Limited(3, Ellipsize::kEnd)},
    {"no wrap, middle cut", kWords, 3, 0, Limited(0, Ellipsize::kMiddle, Wrapping::kNoWrap)},
    {"ends in breaks", "a<br><br>", 0, 0, LayoutOptions()},
    {"above the origin", kWords, -500, 0, LayoutOptions()},
    {"saturated", kWords, INT_MAX - 40, 0, LayoutOptions()},
    {"saturated, justified", kWords, INT_MAX - 40, kJustifiedAlign, LayoutOptions()},
};

struct Result {
  std::string dump;
  int bottom;
  int scanned;  // the lowest bottom of the pieces as laid out
  std::vector<RECT> rects;
};

Result LayOut(const Case& c, int height) {
  FixedSurface surface;
  CDC dc(&surface);
  CMarkupPainter painter;
  const long long bottom = std::min<long long>(static_cast<long long>(c.top) + height, INT_MAX);
  const RECT rect{0, c.top, 120, static_cast<int>(bottom)};
  const LayoutOutcome outcome =
      painter.Layout(&dc, SharedText(c.markup.c_str()), CTextStyle(), rect, c.align, c.options);
  std::vector<RECT> rects;
  for (int i = 0; i < painter.m_arrRuns.GetSize(); ++i)
    rects.push_back(RunAt(painter.m_arrRuns, i)->m_rect);
  return Result{DumpRuns(painter.m_arrRuns), outcome.bottom, ScannedBottom(painter.m_arrRuns),
                rects};
}

TEST(LayoutPasses, BottomIsTheLowestPieceAndTallBoxesCentreEveryPiece) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result flat = LayOut(c, 0);
    EXPECT_EQ(flat.bottom, flat.scanned);
    EXPECT_GT(flat.dump.size(), 0u);
    // In a tall box every piece moves down by the same amount, the centring.
    const int height = 4000;
    const Result tall = LayOut(c, height);
    const long long room = static_cast<long long>(c.top) + height - c.top;
    const int dy = flat.scanned < room ? static_cast<int>((room - flat.scanned) / 2) : 0;
    EXPECT_EQ(tall.bottom, static_cast<int>(std::min<long long>(
                               static_cast<long long>(flat.scanned) + dy, INT_MAX)));
    ASSERT_EQ(tall.rects.size(), flat.rects.size());
    for (size_t i = 0; i < flat.rects.size(); ++i) {
      RECT moved = flat.rects[i];
      OffsetRect(&moved, 0, dy);
      EXPECT_EQ(std::vector<int>({moved.left, moved.top, moved.right, moved.bottom}),
                std::vector<int>({tall.rects[i].left, tall.rects[i].top, tall.rects[i].right,
                                  tall.rects[i].bottom}))
          << "piece " << i << " dy " << dy;
    }
  }
}

// Left-aligned text that stays put is left as line layout placed it: the
// same pieces as the array layout followed by the full alignment pass.
TEST(LayoutPasses, UnmovedLeftTextIsAsTheFullAlignmentPassLeavesIt) {
  for (const Case& c : kCases) {
    if (c.align != 0 || c.options.ellipsize != Ellipsize::kNone) continue;
    SCOPED_TRACE(c.name);
    FixedSurface surface;
    CDC dc(&surface);
    CObArray runs, placed, links;
    Tokenize(CString(c.markup.c_str()), CTextStyle(), runs, 0);
    const RECT rect{0, c.top, 120, c.top};
    LayoutLines(&dc, runs, placed, rect, &links);
    AlignLines(placed, 0, rect.right);
    EXPECT_EQ(LayOut(c, 0).dump, DumpRuns(placed));
    ClearObArray(runs);
    ClearObArray(placed);
  }
}

}  // namespace
