/*
 * Pins the numeric rules of the fixed text surface: how a font height becomes an em, how the em
 * gives advances and line height, and what the call log keeps. Fonts are built as plain structs
 * for the static rules and as handles for selection into a surface. The last test checks ampersand
 * stripping separately, without a surface.
 */
#include "platform/draw/surface_fixed.h"

#include <gtest/gtest.h>

namespace {

LogFont Font(int height, int weight = FW_NORMAL) {
  LogFont font;
  font.height = height;
  font.weight = weight;
  return font;
}

// Negative heights give their magnitude, positive ones four fifths, so 20 becomes 16, and zero
// gives 16. Results stay within 1 to 4096; INT32_MIN is listed because its magnitude does not fit
// in an int.
TEST(FixedSurface, MetricsFollowTheDocumentedRules) {
  struct Case {
    int height;
    int em;
  } cases[] = {{-13, 13},       {-1, 1},        {0, 16},           {20, 16},
               {-100000, 4096}, {100000, 4096}, {INT32_MIN, 4096}, {1, 1}};
  for (const Case& c : cases) EXPECT_EQ(FixedSurface::EmOf(Font(c.height)), c.em) << c.height;
  EXPECT_EQ(FixedSurface::AdvanceOf(Font(-16), 'a'), 8);
  EXPECT_EQ(FixedSurface::AdvanceOf(Font(-16), ' '), 4);
  EXPECT_EQ(FixedSurface::AdvanceOf(Font(-16), 'W'), 12);
  EXPECT_EQ(FixedSurface::AdvanceOf(Font(-16, FW_BOLD), 'a'), 9);
  // A quarter of an em of 1 rounds down to zero, yet the advance must stay at least 1.
  EXPECT_EQ(FixedSurface::AdvanceOf(Font(-1), ' '), 1);
}

TEST(FixedSurface, ExtentIsTheSumOfAdvancesAndRecorded) {
  FixedSurface surface;
  HFONT font = CreateFontIndirect(Font(-16));
  surface.SelectFont(font);
  const SIZE size = surface.TextExtent("Wa i", 4);
  EXPECT_EQ(size.cx, 12 + 8 + 4 + 4);
  EXPECT_EQ(size.cy, 20);
  const TEXTMETRICA metrics = surface.TextMetrics();
  EXPECT_EQ(metrics.tmAscent, 16);
  EXPECT_EQ(metrics.tmHeight, 20);
  ASSERT_EQ(surface.CountCalls(FixedSurface::CallKind::TextExtent), 1);
  // Index 1, because the log already holds an entry from before the measurement.
  EXPECT_EQ(surface.Calls()[1].text, "Wa i");
  EXPECT_EQ(surface.Calls()[1].font.height, -16);
  surface.SetRecording(false);
  surface.TextExtent("x", 1);
  EXPECT_EQ(surface.CountCalls(FixedSurface::CallKind::TextExtent), 1);
  DeleteObject(font);
}

TEST(FixedSurface, DrawRecordsTextRectAndColour) {
  FixedSurface surface;
  surface.SetTextColor(RGB(1, 2, 3));
  // DT_NOPREFIX keeps the ampersand as text, and the log holds the string as passed.
  surface.DrawText("&x", 2, RECT{1, 2, 3, 4}, DT_SINGLELINE | DT_NOPREFIX);
  ASSERT_EQ(surface.Calls().size(), 1u);
  EXPECT_EQ(surface.Calls()[0].kind, FixedSurface::CallKind::DrawText);
  EXPECT_EQ(surface.Calls()[0].text, "&x");
  EXPECT_EQ(surface.Calls()[0].colour, RGB(1, 2, 3));
  EXPECT_EQ(surface.Calls()[0].rect.bottom, 4);
}

TEST(TextFormat, PrefixesAreStripped) {
  struct Case {
    const char* in;
    const char* shown;
    // Offsets into the stripped text, not the input: in "&&&a" the first pair yields a literal
    // ampersand, so the marked letter lands at 1.
    std::vector<int> underlined;
  } cases[] = {
      {"&Repaint", "Repaint", {0}}, {"a&&b", "a&b", {}}, {"&", "", {}}, {"x&", "x", {}},
      {"&&&a", "&a", {1}},
  };
  for (const Case& c : cases) {
    std::vector<int> underlined;
    EXPECT_EQ(text_format::StripPrefixes(c.in, static_cast<int>(strlen(c.in)), &underlined),
              c.shown);
    EXPECT_EQ(underlined, c.underlined) << c.in;
  }
}

}  // namespace
