/*
 * Pins down the integer rectangle helpers and the packing of colours with literal inputs and
 * expected results. Results of the Windows BOOL kind are compared with 0 first, so a nonzero value
 * counts as true.
 */
#include "platform/core/rect.h"

#include <gtest/gtest.h>

namespace {

TEST(PtInRect, HalfOpenEdges) {
  const RECT r{10, 20, 30, 40};
  struct Case {
    POINT p;
    bool inside;
  } cases[] = {
      {{10, 20}, true}, {{29, 39}, true},  {{30, 25}, false}, {{15, 40}, false},
      {{9, 25}, false}, {{15, 19}, false}, {{30, 40}, false}, {{20, 30}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PtInRect(&r, c.p) != 0, c.inside) << c.p.x << "," << c.p.y;
  }
  EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(UnionRect, EmptyAddsNothing) {
  struct Case {
    RECT a, b, expected;
    bool result;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 15}, {0, 0, 20, 15}, true},
      {{0, 0, 0, 0}, {5, 5, 20, 15}, {5, 5, 20, 15}, true},
      {{5, 5, 20, 15}, {0, 0, 0, 0}, {5, 5, 20, 15}, true},
      {{-50, -50, -40, 0}, {5, 5, 20, 15}, {-50, -50, 20, 15}, true},
      {{3, 3, 3, 9}, {100, 100, 90, 120}, {0, 0, 0, 0}, false},  // both empty
  };
  for (const Case& c : cases) {
    // Starts with values that no case expects, so the row with two empty rectangles also proves
    // that the call writes zeros to the destination.
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(UnionRect(&out, &c.a, &c.b) != 0, c.result);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(UnionRect, DestinationMayAliasASource) {
  // An all-zero rectangle is empty and adds nothing, so it can start a running union.
  RECT acc{};
  const RECT piece{4, 5, 6, 7};
  UnionRect(&acc, &acc, &piece);
  EXPECT_EQ(acc, piece);
}

TEST(RectHelpers, OffsetInflateSetEmpty) {
  RECT r;
  SetRect(&r, 1, 2, 3, 4);
  EXPECT_EQ(r, (RECT{1, 2, 3, 4}));
  OffsetRect(&r, 10, -20);
  EXPECT_EQ(r, (RECT{11, -18, 13, -16}));
  // A negative amount shrinks: the 2 by 2 rectangle loses 5 on each side, left 16 passes right 8,
  // and the result counts as empty.
  InflateRect(&r, -5, -5);
  EXPECT_EQ(r, (RECT{16, -13, 8, -21}));
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_FALSE(IsRectEmpty(&static_cast<const RECT&>(RECT{0, 0, 1, 1})));
  EXPECT_TRUE(IsRectEmpty(&static_cast<const RECT&>(RECT{0, 0, 0, 1})));
  EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
}

TEST(RGB, PacksRedLowest) {
  EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
  EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
  EXPECT_EQ(RGB(0x1FF, 0, 0), 0xFFu);  // each channel keeps its low 8 bits
}

}  // namespace
