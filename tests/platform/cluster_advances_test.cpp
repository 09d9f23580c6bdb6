// The measuring seam of the drawing surface: advances per grapheme cluster.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/gdi.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/code_page_scope.h"

namespace {

// Only height and weight leave the LogFont defaults, so an expected width in these tests follows
// from those two values and the text.
LogFont Font(int height, int weight = FW_NORMAL) {
  LogFont font;
  font.height = height;
  font.weight = weight;
  return font;
}

// Every slot starts at -1, so a byte the call leaves unwritten shows up as a mismatch. A failed
// call is recorded without stopping the test, and the vector still comes back with one entry per
// byte.
std::vector<int> Advances(Surface& surface, const std::string& text) {
  std::vector<int> advances(text.size(), -1);
  EXPECT_TRUE(
      GetClusterAdvances(&surface, text.data(), static_cast<int>(text.size()), advances.data()));
  return advances;
}

// Text of one ideograph, an accented e (e + U+0301), a Cyrillic letter, an
// emoji ZWJ sequence, an invalid byte and 'm'.
const std::string kMixed =
    "\xE4\xB8\xAD"
    "e\xCC\x81"
    "\xD0\x96"
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"
    "\xFF"
    "m";

TEST(ClusterAdvances, FixedSurfaceMeasuresEachClusterByItsFirstCodePoint) {
  FixedSurface surface;
  HFONT font = CreateFontIndirect(Font(-16));
  surface.SelectFont(font);
  // The code page is not an argument of the measuring call; it is ambient state, which the scope
  // sets to UTF-8 until the test ends. Without it the same bytes would be measured one by one, as
  // the next test expects.
  CodePageScope scope(CP_UTF8);
  // There is one entry for each of the 21 bytes (3 + 3 + 2 + 11 + 1 + 1). A cluster's whole
  // advance stands at its first byte and its other bytes hold 0, so the entries can be summed
  // without regard to where clusters end.
  const std::vector<int> expected = {16, 0, 0,                          // wide
                                     8,  0, 0,                          // e, its mark adds nothing
                                     8,  0,                             // Zhe
                                     16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // one emoji
                                     8,                                 // U+FFFD
                                     12};                               // m
  EXPECT_EQ(Advances(surface, kMixed), expected);
  // The extent of the whole text must equal the sum of its advances, here 68, or text placed by
  // advances would drift from text measured whole.
  EXPECT_EQ(surface.TextExtent(kMixed.data(), static_cast<int>(kMixed.size())).cx,
            16 + 8 + 8 + 16 + 8 + 12);
  // Bold adds one to every cluster, as to every byte.
  HFONT bold = CreateFontIndirect(Font(-16, FW_BOLD));
  surface.SelectFont(bold);
  // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
  // escape before it. The count of 4 is in bytes: three for the ideograph, one for the letter.
  EXPECT_EQ(surface
                .TextExtent("\xE4\xB8\xAD"
                            "a",
                            4)
                .cx,
            17 + 9);
  surface.SelectFont(font);
  DeleteObject(bold);
  DeleteObject(font);
}

TEST(ClusterAdvances, EveryByteIsAClusterInWindows1252) {
  FixedSurface surface;
  HFONT font = CreateFontIndirect(Font(-16));
  surface.SelectFont(font);
  // No UTF-8 scope is open here, so the lead and continuation bytes of the same text each get an
  // advance of their own and no entry is 0 for belonging to a cluster.
  const std::vector<int> advances = Advances(surface, kMixed);
  for (size_t i = 0; i < kMixed.size(); ++i) {
    // The cast keeps bytes from 0x80 up positive where char is signed.
    EXPECT_EQ(advances[i],
              FixedSurface::AdvanceOf(Font(-16), static_cast<unsigned char>(kMixed[i])))
        << i;
  }
  DeleteObject(font);
}

// A backend that only measures whole strings: 10 for every code point, an
// invalid byte being one. The seam's default asks it cluster by cluster.
class MeasuringSurface : public Surface {
 public:
  int DeviceCaps(int) const override { return 0; }
  SIZE TextExtent(const char* text, int count) override {
    // The counter lets the test see how often the default asks for an extent, not just what it
    // answers.
    ++m_extents;
    int codePoints = 0;
    // Continuation bytes have the top bits 10 and are skipped. The ZWJ sequence has three lead
    // bytes in its 11 bytes and so measures 30; 0xFF has the top bits 11 and counts as one.
    for (int i = 0; i < count; ++i) codePoints += (text[i] & 0xC0) != 0x80 ? 1 : 0;
    return SIZE{10 * codePoints, 12};
  }
  TEXTMETRICA TextMetrics() override { return TEXTMETRICA{}; }
  void DrawText(const char*, int, const RECT&, UINT) override {}
  void FillSolidRect(const RECT&, COLORREF) override {}
  int m_extents = 0;

 protected:
  RECT Bounds() const override { return RECT{0, 0, 10, 10}; }
  void OnFontSelected(const LogFont&) override {}
};

TEST(ClusterAdvances, TheDefaultMeasuresClusterByCluster) {
  MeasuringSurface surface;
  {
    CodePageScope scope(CP_UTF8);
    const std::vector<int> expected = {10, 0, 0, 20, 0, 0, 10, 0, 30, 0, 0,
                                       0,  0, 0, 0,  0, 0, 0,  0, 10, 10};
    EXPECT_EQ(Advances(surface, kMixed), expected);
    // The text has six clusters, so six extents mean each was measured once and no prefix was
    // measured again.
    EXPECT_EQ(surface.m_extents, 6);
  }
  // The scope has closed, so the earlier code page applies again and each of the three bytes is a
  // cluster of its own.
  const std::vector<int> bytes = Advances(surface, "ab\xE9");
  EXPECT_EQ(bytes, (std::vector<int>{10, 10, 10}));
}

TEST(ClusterAdvances, RefusesWhatNoSurfaceCanMeasure) {
  int advance = 0;
  // Each of the four calls spoils one argument (surface, count, text, output), so a refusal can be
  // put down to that argument alone.
  EXPECT_FALSE(GetClusterAdvances(nullptr, "a", 1, &advance));
  FixedSurface surface;
  EXPECT_FALSE(GetClusterAdvances(&surface, "a", -1, &advance));
  EXPECT_FALSE(GetClusterAdvances(&surface, nullptr, 1, &advance));
  EXPECT_FALSE(GetClusterAdvances(&surface, "a", 1, nullptr));
}

// A surface that measures only the clusters (the fixed one) answers the
// call for advances and breaks with its advances and the segmentation of
// text_boundaries; it refuses what GetClusterAdvances refuses.
TEST(ClusterAdvances, WithBreaksTheDefaultMeasuresAndSegments) {
  // The table is indexed by byte value and starts all false; only a to z are marked as letters for
  // the break rules.
  text_boundaries::AsciiLetters letters{};
  for (char ch = 'a'; ch <= 'z'; ++ch) letters[static_cast<size_t>(ch)] = true;
  CodePageScope scope(CP_UTF8);
  FixedSurface surface;
  HFONT font = CreateFontIndirect(Font(-16));
  surface.SelectFont(font);
  for (const std::string& text : {kMixed, std::string("ab c\xD0\x96 d")}) {
    const int size = static_cast<int>(text.size());
    // There is one slot more than the text has bytes. It is dropped before the comparison, because
    // Advances returns exactly one entry per byte.
    std::vector<int> advances(text.size() + 1, -1);
    // The outputs start with three stale 7s, so the comparison fails if the call appends to a
    // vector or keeps its old contents.
    std::vector<unsigned char> starts(3, 7), breaks(3, 7), expectedStarts, expectedBreaks;
    BOOL additive = FALSE;
    ASSERT_TRUE(GetClusterAdvancesAndBreaks(&surface, text.data(), size, letters, advances.data(),
                                            starts, breaks, &additive));
    EXPECT_TRUE(additive);
    advances.pop_back();
    EXPECT_EQ(advances, Advances(surface, text));
    text_boundaries::ClustersAndBreaks(text.data(), size, letters, expectedStarts, expectedBreaks);
    EXPECT_EQ(starts, expectedStarts);
    EXPECT_EQ(breaks, expectedBreaks);
  }
  int advance = 0;
  std::vector<unsigned char> starts, breaks;
  EXPECT_FALSE(
      GetClusterAdvancesAndBreaks(nullptr, "a", 1, letters, &advance, starts, breaks, nullptr));
  EXPECT_FALSE(
      GetClusterAdvancesAndBreaks(&surface, "a", -1, letters, &advance, starts, breaks, nullptr));
  EXPECT_FALSE(GetClusterAdvancesAndBreaks(&surface, nullptr, 1, letters, &advance, starts, breaks,
                                           nullptr));
  EXPECT_FALSE(
      GetClusterAdvancesAndBreaks(&surface, "a", 1, letters, nullptr, starts, breaks, nullptr));
  DeleteObject(font);
}

}  // namespace
