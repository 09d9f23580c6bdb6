#include "engine/line_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/draw/surface_cairo.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/code_page_scope.h"
#include "tests/support/reference_layout.h"
#include "tests/support/run_dump.h"

// The fixed surface at 96 dpi gives the default 10-point style an em of 13:
// ascent 13, height 16, blank 3, ordinary bytes 6, "mwMW" 9. A 30-point style
// has ascent 40 and height 50; its ordinary bytes are 20 wide.
namespace {

class LineLayoutTest : public ::testing::Test {
 protected:
  ~LineLayoutTest() override {
    ClearObArray(runs);
    ClearObArray(placed);
  }

  CTextRun& Add(const char* text, double points = 10.0, const char* href = "") {
    auto* run = new CTextRun;
    run->m_strText = text;
    run->m_style.Edit().m_dPointSize = points;
    run->m_strHref = href;
    runs.Add(run);
    return *run;
  }

  std::string Layout(int right, int left = 0, int top = 0) {
    LayoutLines(&dc, runs, placed, RECT{left, top, right, top + 100}, &links);
    return DumpRuns(placed);
  }

  FixedSurface surface;
  CDC dc{&surface};
  CObArray runs, placed, links;
};

TEST_F(LineLayoutTest, WholeRunThatFitsIsOnePieceAndTheNextRunFollows) {
  Add("aaaa");
  Add(" bb", 30.0);
  EXPECT_EQ(Layout(200),
            "0 [0,27,24,43] 13 'aaaa'\n"
            "0 [24,0,74,50] 40 ' bb'\n");
}

TEST_F(LineLayoutTest, StrictFitWrapsAtTheRightEdge) {
  struct Case {
    int right;
    const char* dump;
  } cases[] = {
      {52, "0 [0,0,51,16] 13 'aaaa bbbb'\n"},
      {51, "0 [0,0,27,16] 13 'aaaa '\n1 [0,17,24,33] 13 'bbbb'\n"},
      {28, "0 [0,0,27,16] 13 'aaaa '\n1 [0,17,24,33] 13 'bbbb'\n"},
      {27, "0 [0,0,24,16] 13 'aaaa'\n1 [0,17,24,33] 13 'bbbb'\n"},
  };
  for (const Case& c : cases) {
    Add("aaaa bbbb");
    EXPECT_EQ(Layout(c.right), c.dump) << c.right;
    ClearObArray(runs);
    ClearObArray(placed);
    links.SetSize(0);
  }
}

TEST_F(LineLayoutTest, WordExactlyAsWideAsTheLineIsForcedWhole) {
  Add("aaaa");
  Add("b");
  EXPECT_EQ(Layout(24),
            "0 [0,0,24,16] 13 'aaaa'\n"
            "1 [0,17,6,33] 13 'b'\n");
}

TEST_F(LineLayoutTest, WordWiderThanTheLineBreaksBetweenBytes) {
  Add("aaaaaaaaaa");
  EXPECT_EQ(Layout(25),
            "0 [0,0,24,16] 13 'aaaa'\n"
            "1 [0,17,24,33] 13 'aaaa'\n"
            "2 [0,34,12,50] 13 'aa'\n");
}

TEST_F(LineLayoutTest, LongWordAfterOtherPiecesMovesWholeToTheNextLine) {
  Add("bb ");
  Add("aaaaaa");
  EXPECT_EQ(Layout(25),
            "0 [0,0,15,16] 13 'bb '\n"
            "1 [0,17,24,33] 13 'aaaa'\n"
            "2 [0,34,12,50] 13 'aa'\n");
}

TEST_F(LineLayoutTest, RectangleNarrowerThanAByteHoldsOneBytePerLine) {
  Add("ab c");
  EXPECT_EQ(Layout(2),
            "0 [0,0,6,16] 13 'a'\n"
            "1 [0,17,6,33] 13 'b'\n"
            "2 [0,34,6,50] 13 'c'\n");
}

TEST_F(LineLayoutTest, LeadingBlanksAreDroppedAfterAWrapButKeptAfterABreak) {
  Add("aaaa   bbbb\r\n  cc");
  EXPECT_EQ(Layout(30),
            "0 [0,0,27,16] 13 'aaaa '\n"
            "1 [0,17,24,33] 13 'bbbb'\n"
            "2 [0,34,18,50] 13 '  cc'\n");
}

// Every white space byte is trimmed at the start of a wrapped line: blank,
// tab, lone CR, lone LF, vertical tab and form feed (6 wide each but the
// blank's 3); other non-letters, such as a no-break space, stay. After a
// break nothing is trimmed.
TEST_F(LineLayoutTest, WhiteSpaceTrimmedAfterAWrap) {
  struct Case {
    const char* what;
    const char* text;
    int right;
    const char* dump;
  } cases[] = {
      {"blank", "aaaa bbbb", 30, "0 [0,0,27,16] 13 'aaaa '\n1 [0,17,24,33] 13 'bbbb'\n"},
      {"tab", "aaaa\tbbbb", 30, "0 [0,0,24,16] 13 'aaaa'\n1 [0,17,24,33] 13 'bbbb'\n"},
      {"lone CR", "aaaa\rbbbb", 30, "0 [0,0,24,16] 13 'aaaa'\n1 [0,17,24,33] 13 'bbbb'\n"},
      {"lone LF", "aaaa\nbbbb", 30, "0 [0,0,24,16] 13 'aaaa'\n1 [0,17,24,33] 13 'bbbb'\n"},
      {"vertical tab", "aaaa\vbbbb", 30, "0 [0,0,24,16] 13 'aaaa'\n1 [0,17,24,33] 13 'bbbb'\n"},
      {"form feed", "aaaa\fbbbb", 30, "0 [0,0,24,16] 13 'aaaa'\n1 [0,17,24,33] 13 'bbbb'\n"},
      {"all of them in a row", "aaaa \t\r \n\v\f\t\tbbbb", 30,
       "0 [0,0,27,16] 13 'aaaa '\n1 [0,17,24,33] 13 'bbbb'\n"},
      {"no-break space",
       "aaaa\xA0\xA0"
       "bb",
       30, "0 [0,0,24,16] 13 'aaaa'\n1 [0,17,24,33] 13 '\\xA0\\xA0bb'\n"},
      // The tab left over is trimmed and the break ends the line it began.
      {"tab before a break", "aaaa\t\r\nb", 30,
       "0 [0,0,24,16] 13 'aaaa'\n1 [0,17,3,33] 0 ' '\n2 [0,34,6,50] 13 'b'\n"},
      {"after a break", "aa\r\n\t\r\n\v bb", 60,
       "0 [0,0,12,16] 13 'aa'\n1 [0,17,6,33] 13 '\\t'\n2 [0,34,21,50] 13 '\\x0B bb'\n"},
      {"lone CR and LF after a break", "aa\r\n\n\rbb", 60,
       "0 [0,0,12,16] 13 'aa'\n1 [0,17,24,33] 13 '\\n\\rbb'\n"},
  };
  for (const Case& c : cases) {
    Add(c.text);
    EXPECT_EQ(Layout(c.right), c.dump) << c.what;
    ClearObArray(runs);
    ClearObArray(placed);
    links.SetSize(0);
  }
}

TEST_F(LineLayoutTest, BreakMarkersAtStartMiddleAndEnd) {
  Add("\r\nab");
  Add("cd\r\nef");
  Add("gh\r\n");
  Add("ij");
  EXPECT_EQ(Layout(200),
            "0 [0,0,3,16] 0 ' '\n"
            "1 [0,17,12,33] 13 'ab'\n"
            "1 [12,17,24,33] 13 'cd'\n"
            "2 [0,34,12,50] 13 'ef'\n"
            "2 [12,34,24,50] 13 'gh'\n"
            "3 [0,51,9,67] 13 'ij'\n");
  EXPECT_EQ(runs.GetSize(), 4);  // the run list is only read
  EXPECT_EQ(static_cast<CTextRun*>(runs[1])->m_strText, "cd\r\nef");
}

TEST_F(LineLayoutTest, TwoBreaksInARowGiveAPlaceholderInTheCurrentFont) {
  Add("ab\r\n\r\n", 30.0);
  Add("cd");
  EXPECT_EQ(Layout(200),
            "0 [0,0,40,50] 40 'ab'\n"
            "1 [0,51,10,101] 0 ' '\n"
            "2 [0,102,12,118] 13 'cd'\n");
}

TEST_F(LineLayoutTest, PlaceholderStandsAtZeroNotAtTheLeftEdge) {
  Add("\r\nab");
  EXPECT_EQ(Layout(200, 7, 5),
            "0 [0,5,3,21] 0 ' '\n"
            "1 [7,22,19,38] 13 'ab'\n");
}

TEST_F(LineLayoutTest, TrailingBlankTrimmedAtAWrapBeforeABreakLeavesAnEmptyLine) {
  Add("aaaa \r\n");
  Add("b");
  EXPECT_EQ(Layout(25),
            "0 [0,0,24,16] 13 'aaaa'\n"
            "1 [0,17,3,33] 0 ' '\n"
            "2 [0,34,6,50] 13 'b'\n");
}

TEST_F(LineLayoutTest, LoneCarriageReturnOrLineFeedIsAnOrdinaryByte) {
  Add("a\rb\nc");
  EXPECT_EQ(Layout(200), "0 [0,0,30,16] 13 'a\\rb\\nc'\n");
}

TEST_F(LineLayoutTest, DigitsAndHighBytesAreBreakPoints) {
  Add("ab12345");
  EXPECT_EQ(Layout(37),
            "0 [0,0,36,16] 13 'ab1234'\n"
            "1 [0,17,6,33] 13 '5'\n");
}

TEST_F(LineLayoutTest, BaselinesAlignToTheLargestAscent) {
  Add("a");
  Add("B", 30.0);
  Add("c\r\nd");
  EXPECT_EQ(Layout(200),
            "0 [0,27,6,43] 13 'a'\n"
            "0 [6,0,26,50] 40 'B'\n"
            "0 [26,27,32,43] 13 'c'\n"
            "1 [0,51,6,67] 13 'd'\n");
}

// Lines of one ascent end from what placing their pieces noted, lines of
// several by moving pieces: either way every baseline of a line lies at its
// top plus its largest ascent, and the next line starts below its lowest
// bottom, wherever the tallest piece stands.
TEST_F(LineLayoutTest, EveryLineAlignsWhereverItsTallestPieceStands) {
  struct Case {
    const char* name;
    std::vector<double> points;  // one run "ab " each
  } cases[] = {
      {"one ascent", {10, 10, 10}},   {"tallest first", {30, 10, 10}},
      {"tallest last", {10, 10, 30}}, {"tallest in the middle", {10, 30, 10}},
      {"rising", {10, 20, 30}},       {"falling", {30, 20, 10}},
  };
  for (const Case& c : cases) {
    for (int copy = 0; copy < 3; ++copy) {
      for (double points : c.points) Add("ab ", points);
      Add("\r\n");
    }
    Add("end");
    CObArray laid;
    LineLayout layout(&dc, laid, RECT{0, 5, 400, 500}, nullptr);
    for (int i = 0; i < runs.GetSize(); ++i) layout.Add(*static_cast<CTextRun*>(runs[i]));
    layout.Finish();
    int top = 5;
    int lowest = 0;
    for (int first = 0; first < laid.GetSize();) {
      const int id = static_cast<CTextRun*>(laid[first])->m_nLine;
      int end = first;
      int ascent = 0;
      int bottom = INT32_MIN;
      for (; end < laid.GetSize() && static_cast<CTextRun*>(laid[end])->m_nLine == id; ++end) {
        const CTextRun& piece = *static_cast<CTextRun*>(laid[end]);
        ascent = std::max<int>(ascent, piece.m_nAscent);
        bottom = std::max<int>(bottom, piece.m_rect.bottom);
      }
      for (int i = first; i < end; ++i) {
        const CTextRun& piece = *static_cast<CTextRun*>(laid[i]);
        EXPECT_EQ(piece.m_rect.top + piece.m_nAscent, top + ascent)
            << c.name << ", line " << id << ", piece " << i - first;
      }
      lowest = std::max(lowest, bottom);
      top = bottom + 1;
      first = end;
    }
    EXPECT_EQ(laid.GetSize(), 3 * static_cast<int>(c.points.size()) + 1) << c.name;
    EXPECT_EQ(layout.LowestBottom(), lowest) << c.name;
    ClearObArray(laid);
    ClearObArray(runs);
  }
}

// A limit keeps the lines in front of it as they are without one, and
// tells whether text reached a line past it, after a wrap or a break marker
// alike; blanks dropped at the limit's last wrap are no such text.
TEST_F(LineLayoutTest, LimitKeepsTheLinesInFrontOfItAndTellsWhetherTextWasLeftOut) {
  const std::vector<std::vector<const char*>> texts = {
      {"aaaa bbbb cccc dddd"},    {"aaaa bbbb ", "cccc"},
      {"aaaa bbbb    "},          {"aaaaaa     "},
      {"aa\r\n\r\nbb", "cc"},     {"aa\r\n", "bb\r\n", "cc"},
      {"aaaaaaaaaaaaaaaaaaaaaa"}, {"aa", " bb", " cc", " dd", " ee"},
  };
  for (const auto& text : texts) {
    for (const char* run : text) Add(run);
    CObArray whole;
    LineLayout unlimited(&dc, whole, RECT{0, 0, 40, 500}, nullptr);
    for (int i = 0; i < runs.GetSize(); ++i) unlimited.Add(*static_cast<CTextRun*>(runs[i]));
    unlimited.Finish();
    ASSERT_FALSE(unlimited.Overflowed());
    const int lastLine = static_cast<CTextRun*>(whole[whole.GetSize() - 1])->m_nLine;
    for (int limit = 1; limit <= lastLine + 1; ++limit) {
      CObArray cut;
      LineLayout limited(&dc, cut, RECT{0, 0, 40, 500}, nullptr);
      limited.LimitLines(limit);
      for (int i = 0; i < runs.GetSize(); ++i) limited.Add(*static_cast<CTextRun*>(runs[i]));
      limited.Finish();
      CObArray front;
      for (int i = 0; i < whole.GetSize(); ++i) {
        if (static_cast<CTextRun*>(whole[i])->m_nLine < limit) front.Add(whole[i]);
      }
      EXPECT_EQ(DumpRuns(cut), DumpRuns(front)) << text[0] << ", limit " << limit;
      EXPECT_EQ(limited.Overflowed(), front.GetSize() < whole.GetSize())
          << text[0] << ", limit " << limit;
      ClearObArray(cut);
    }
    ClearObArray(whole);
    ClearObArray(runs);
  }
}

TEST_F(LineLayoutTest, WrappedLinkGivesOnePiecePerLineInBothArrays) {
  Add("see ");
  Add("aaa bbb", 10.0, "example.com");
  Layout(40);
  ASSERT_EQ(links.GetSize(), 2);
  EXPECT_EQ(DumpRuns(links),
            "0 [21,0,39,16] 13 href=example.com 'aaa'\n"
            "1 [0,17,18,33] 13 href=example.com 'bbb'\n");
  EXPECT_EQ(links[0], placed[1]);
  EXPECT_EQ(links[1], placed[2]);
}

TEST_F(LineLayoutTest, WithoutALinkArrayLinksAreOnlyPlaced) {
  Add("x", 10.0, "t");
  LayoutLines(&dc, runs, placed, RECT{0, 0, 100, 100}, nullptr);
  EXPECT_EQ(placed.GetSize(), 1);
}

TEST_F(LineLayoutTest, EmptyRunListTouchesNothing) {
  Layout(100);
  EXPECT_EQ(placed.GetSize(), 0);
  EXPECT_TRUE(surface.Calls().empty());
}

TEST_F(LineLayoutTest, ContextGetsItsFontBackAndEveryFontIsDeleted) {
  const HFONT before = surface.SelectedFont();
  const size_t liveBefore = LiveObjectCount();
  Add("one");
  Add("\r\n");
  Add("two three four", 30.0);
  Layout(50);
  EXPECT_EQ(surface.SelectedFont(), before);
  EXPECT_EQ(LiveObjectCount(), liveBefore);
  // One per distinct font (the first two runs share one) + restore.
  EXPECT_EQ(surface.CountCalls(FixedSurface::CallKind::SelectFont), 3);
}

TEST_F(LineLayoutTest, FailedAllocationStillRestoresTheFontAndDeletesTheCurrentOne) {
  const HFONT before = surface.SelectedFont();
  const size_t liveBefore = LiveObjectCount();
  for (long successes = 0;; ++successes) {
    Add("one two\r\nthree");
    Add("four five six seven", 30.0);
    alloc_failure::FailAfter(successes);
    try {
      LayoutLines(&dc, runs, placed, RECT{0, 0, 60, 100}, &links);
    } catch (const std::bad_alloc&) {
    }
    alloc_failure::Disarm();
    const bool fired = alloc_failure::Fired();
    ClearObArray(runs);
    ClearObArray(placed);
    links.SetSize(0);
    EXPECT_EQ(surface.SelectedFont(), before) << successes;
    EXPECT_EQ(LiveObjectCount(), liveBefore) << successes;
    if (!fired) break;  // the layout ran to its end
    ASSERT_LT(successes, 10000);
  }
}

using LayoutProcedure = void (*)(CDC*, CObArray&, CObArray&, const RECT&, CObArray*);

// The dump of a layout of runs holding these texts, in a wide rectangle.
std::string LaidOutTexts(LayoutProcedure layout, const std::vector<SharedText>& texts) {
  FixedSurface surface;
  CDC dc(&surface);
  CObArray runs, placed;
  for (const SharedText& text : texts) {
    auto* run = new CTextRun;
    run->m_strText = text;
    runs.Add(run);
  }
  layout(&dc, runs, placed, RECT{0, 0, 100000, 100000}, nullptr);
  const std::string dump = DumpRuns(placed);
  ClearObArray(runs);
  ClearObArray(placed);
  return dump;
}

// Runs cut from one buffer or two, in order, out of order and in turns, with
// markers inside runs, across their ends and far apart, long runs, and runs of a
// buffer that grows between them, break their lines as the procedure that
// searches each run's text afresh breaks them.
TEST(LineLayoutBreaks, SlicesOfSharedBuffersBreakAsTheStepByStepProcedureDoes) {
  std::string bytes, others;
  for (int i = 0; bytes.size() < 2500; ++i) {
    const bool marker = i < 150 ? i % 37 == 5 : i == 250;  // then one far from the others
    bytes += "w" + std::to_string(i) + (marker ? "\r\n" : i % 5 == 0 ? "\r" : " ");
    others += "x" + std::to_string(i) + (i % 3 == 0 ? "\n\r" : i % 11 == 0 ? "\r\n" : " ");
  }
  const auto cut = [](const SharedText& text, int step, int longest = 23) {
    std::vector<SharedText> slices;
    for (int at = 0, k = 0; at < text.GetLength(); ++k) {
      const int length = 1 + (k * step) % longest;
      slices.push_back(text.Mid(at, length));
      at += length;
    }
    return slices;
  };
  const std::vector<SharedText> inOrder = cut(SharedText(bytes), 7);
  const std::vector<SharedText> otherSlices = cut(SharedText(others), 5);
  std::vector<SharedText> longSlices = cut(SharedText(bytes), 331, 700);
  longSlices.push_back(std::string(600, 'a') + "\r\n" + std::string(600, 'b') + "\r\nc");
  std::vector<SharedText> reversed(inOrder.rbegin(), inOrder.rend());
  std::vector<SharedText> inTurns;
  for (size_t i = 0; i < std::max(inOrder.size(), otherSlices.size()); ++i) {
    if (i < inOrder.size()) inTurns.push_back(inOrder[i]);
    if (i < otherSlices.size()) inTurns.push_back(otherSlices[i]);
  }
  TextBuffer growing;
  std::vector<SharedText> appended;
  for (const char* text : {"ab\r", "\ncd\r\nef", "\r", "\n", "gh\r\n\r\n", "ij"}) {
    appended.push_back(growing.Append(text, strlen(text)));
  }
  struct Case {
    const char* name;
    const std::vector<SharedText>& texts;
  } cases[] = {
      {"in order", inOrder},
      {"long runs, markers far apart", longSlices},
      {"reversed", reversed},
      {"in turns with another buffer", inTurns},
      {"a buffer that grows", appended},
  };
  for (const Case& c : cases) {
    const std::string dump = LaidOutTexts(LayoutLines, c.texts);
    EXPECT_EQ(dump, LaidOutTexts(reference::LayoutLines, c.texts)) << c.name;
    EXPECT_NE(dump.find("\n3 "), std::string::npos) << c.name << ": too few lines\n" << dump;
  }
}

// Ending a line reads its lowest bottom from the alignment, after the moves.
TEST(AlignBaseline, MovesPiecesFromTheFirstOnAndGivesTheirLowestBottom) {
  struct Piece {
    RECT rect;
    short ascent;
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    int lineAscent;
    int first;
    std::vector<RECT> moved;
    int bottom;
  } cases[] = {
      {"a short piece under a tall one",
       {{{0, 0, 6, 16}, 13}, {{6, 0, 26, 50}, 40}},
       40,
       0,
       {{0, 27, 6, 43}, {6, 0, 26, 50}},
       50},
      {"a small ascent over a deep descent reaches lowest once moved",
       {{{0, 0, 6, 40}, 5}, {{6, 0, 26, 50}, 40}},
       40,
       0,
       {{0, 35, 6, 75}, {6, 0, 26, 50}},
       75},
      {"pieces in front of the first stay and do not count",
       {{{0, 0, 6, 100}, 5}, {{6, 0, 26, 16}, 13}},
       13,
       1,
       {{0, 0, 6, 100}, {6, 0, 26, 16}},
       16},
      {"no piece from the first on", {{{0, 0, 6, 16}, 13}}, 40, 1, {{0, 0, 6, 16}}, INT32_MIN},
      {"a move past the 32-bit range saturates",
       {{{0, INT32_MAX - 10, 6, INT32_MAX}, 0}},
       40,
       0,
       {{0, INT32_MAX, 6, INT32_MAX}},
       INT32_MAX},
  };
  for (const Case& c : cases) {
    std::vector<CTextRun> pieces(c.pieces.size());
    CObArray placed;
    for (size_t i = 0; i < pieces.size(); ++i) {
      pieces[i].m_rect = c.pieces[i].rect;
      pieces[i].m_nAscent = c.pieces[i].ascent;
      placed.Add(&pieces[i]);
    }
    EXPECT_EQ(AlignBaseline(placed, c.lineAscent, c.first), c.bottom) << c.name;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const RECT& got = pieces[i].m_rect;
      const RECT& want = c.moved[i];
      EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                  got.bottom == want.bottom)
          << c.name << ", piece " << i << ": [" << got.left << "," << got.top << "," << got.right
          << "," << got.bottom << "]";
    }
  }
}

TEST(TrimLastWord, OneWordOrOneNonLetter) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Hello, world", "Hello, "},
      {"Hello, ", "Hello,"},
      {"Hello,", "Hello"},
      {"Hello", ""},
      {"", ""},
      {"a1", "a"},
      {"12", "1"},
      {"don't", "don'"},
      {"caf\xE9", "caf"},
      {"x  ", "x "},
  };
  for (const Case& c : cases) {
    CString candidate(c.in);
    TrimLastWord(candidate);
    EXPECT_STREQ(candidate, c.out) << c.in;
  }
}

// Layouts keep what they measured of their fonts for the next layout on the
// same device. Every piece below is one run that fits its line, so its
// rectangle must be the run's extent as the device measures it in the
// style's font, asked directly; metrics another font, device, resolution or
// code page left behind would show as another rectangle.
RECT MeasuredDirectly(CDC& dc, const CTextStyle& style, const char* text) {
  const std::unique_ptr<CFont> font(style.CreateFont(&dc));
  CFont* previous = dc.SelectObject(font.get());
  const SIZE size = dc.GetTextExtent(text, static_cast<int>(strlen(text)));
  dc.SelectObject(previous);
  return RECT{0, 0, size.cx, size.cy};
}

RECT LaidOut(CDC& dc, const CTextStyle& style, const char* text) {
  CTextRun run;
  run.m_strText = text;
  run.m_style = style;
  CObArray placed;
  LineLayout layout(&dc, placed, RECT{0, 0, 100000, 1000}, nullptr);
  layout.Add(run);
  layout.Finish();
  EXPECT_EQ(placed.GetSize(), 1);
  const RECT rect = placed.GetSize() > 0 ? static_cast<CTextRun*>(placed[0])->m_rect : RECT{};
  ClearObArray(placed);
  return rect;
}

std::string Box(const RECT& rect) {
  return "[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "]";
}

void ExpectMeasuredAsItsFont(CDC& dc, const CTextStyle& style, const char* text) {
  EXPECT_EQ(Box(LaidOut(dc, style, text)), Box(MeasuredDirectly(dc, style, text)))
      << DumpStyle(style);
}

// Styles that differ in one field of their font each, on real fonts, where
// that field changes what "Wide mmm" measures.
std::vector<CTextStyle> OneFontFieldChangedEach() {
  CTextStyle base;
  base.m_strFace = "Liberation Sans";
  std::vector<CTextStyle> styles(5, base);
  styles[1].m_dPointSize = 17.0;
  styles[2].m_bBold = 1;
  styles[3].m_strFace = "Liberation Mono";
  styles[4].m_bItalic = 1;
  styles[4].m_strFace = "Liberation Serif";
  return styles;
}

TEST(LayoutFontMetrics, EachFontOfADeviceKeepsItsOwnMetricsFromLayoutToLayout) {
  const char* text = "Wide mmm";
  CairoSurface surface(1, 1, 96);
  CDC dc(&surface);
  const std::vector<CTextStyle> styles = OneFontFieldChangedEach();
  std::vector<LONG> widths;
  for (int round = 0; round < 2; ++round) {
    for (const CTextStyle& style : styles) {
      SCOPED_TRACE(round);
      ExpectMeasuredAsItsFont(dc, style, text);
      if (round == 0) widths.push_back(MeasuredDirectly(dc, style, text).right);
    }
  }
  // Each change shows in the width, so that metrics of the base font kept
  // for another would have been seen.
  for (size_t i = 1; i < widths.size(); ++i) EXPECT_NE(widths[i], widths[0]) << i;
}

// One layout over more fonts than it keeps, going back to style objects it
// met before and after their fonts had to go, gives every piece its own
// font's extent; an empty line's placeholder is measured in the font of the
// style object laid out last, however that font was found.
TEST(LayoutFontMetrics, StyleObjectsMetAgainKeepTheirFontsPastTheFewKept) {
  FixedSurface surface;
  CDC dc(&surface);
  std::vector<SharedStyle> styles(20);
  for (size_t i = 0; i < styles.size(); ++i) styles[i].Edit().m_dPointSize = 10.0 + 2.0 * i;
  std::vector<size_t> order;
  for (size_t i = 0; i < styles.size(); ++i) order.push_back(i);
  for (size_t i = 0; i < styles.size(); ++i) order.insert(order.end(), {i, 0, 3});
  CObArray runs, placed;
  for (size_t i : order) {
    auto* run = new CTextRun;
    run->m_strText = "ab";
    run->m_style = styles[i];
    runs.Add(run);
  }
  auto* last = new CTextRun;
  last->m_strText = "ab\r\n\r\n";
  last->m_style = styles[0];
  runs.Add(last);
  LayoutLines(&dc, runs, placed, RECT{0, 0, 1000000, 100000}, nullptr);
  ASSERT_EQ(placed.GetSize(), runs.GetSize() + 1);
  for (int i = 0; i < runs.GetSize(); ++i) {
    const RECT& got = static_cast<CTextRun*>(placed[i])->m_rect;
    const RECT want = MeasuredDirectly(dc, *static_cast<CTextRun*>(runs[i])->m_style, "ab");
    EXPECT_EQ(got.right - got.left, want.right) << i;
    EXPECT_EQ(got.bottom - got.top, want.bottom) << i;
  }
  const RECT& placeholder = static_cast<CTextRun*>(placed[runs.GetSize()])->m_rect;
  EXPECT_EQ(Box(RECT{0, 0, placeholder.right, placeholder.bottom - placeholder.top}),
            Box(MeasuredDirectly(dc, *styles[0], " ")));
  ClearObArray(runs);
  ClearObArray(placed);
}

// A style that only its colour tells from the current one keeps the font;
// text that goes back to an earlier style object after it, or on to another
// object of either font, gets that object's own font. The default style,
// which no object holds, is one of them, also before any other was seen.
TEST(LayoutFontMetrics, ColourOnlyStylesBetweenOthersLeaveEveryRunInItsOwnFont) {
  FixedSurface surface;
  CDC dc(&surface);
  const SharedStyle plain;
  SharedStyle small, large;
  small.Edit().m_dPointSize = 10.0;
  large.Edit().m_dPointSize = 30.0;
  std::vector<SharedStyle> styles;
  for (int i = 0; i < 6; ++i) {
    SharedStyle coloured = i % 2 ? large : small;
    coloured.Edit().m_clrText = static_cast<COLORREF>(i + 1);
    styles.push_back(coloured);
  }
  const std::vector<SharedStyle> order = {plain,     small,     styles[0], small, styles[1], small,
                                          plain,     styles[2], large,     large, styles[3], small,
                                          styles[5], styles[4], large,     plain, small};
  CObArray runs, placed;
  for (const SharedStyle& style : order) {
    auto* run = new CTextRun;
    run->m_strText = "ab";
    run->m_style = style;
    runs.Add(run);
  }
  LayoutLines(&dc, runs, placed, RECT{0, 0, 1000000, 100000}, nullptr);
  ASSERT_EQ(placed.GetSize(), runs.GetSize());
  for (int i = 0; i < runs.GetSize(); ++i) {
    const CTextRun& piece = *static_cast<CTextRun*>(placed[i]);
    const RECT want = MeasuredDirectly(dc, *piece.m_style, "ab");
    EXPECT_EQ(piece.m_rect.right - piece.m_rect.left, want.right) << i;
    EXPECT_EQ(piece.m_rect.bottom - piece.m_rect.top, want.bottom) << i;
  }
  ClearObArray(runs);
  ClearObArray(placed);
}

TEST(LayoutFontMetrics, ANewDeviceMeasuresAfreshAtItsOwnResolution) {
  struct Device {
    bool fixed;  // else real fonts
    int dpi;
  } devices[] = {{true, 96}, {false, 96}, {true, 192}, {false, 192}, {true, 72}, {true, 96}};
  CTextStyle style;
  style.m_strFace = "Liberation Sans";
  std::vector<LONG> widths;
  for (const Device& device : devices) {
    SCOPED_TRACE(testing::Message() << (device.fixed ? "fixed " : "cairo ") << device.dpi);
    // Made and deleted in turn, the surfaces may well take one another's place.
    std::unique_ptr<Surface> surface;
    if (device.fixed) {
      surface = std::make_unique<FixedSurface>(1000, 1000, device.dpi);
    } else {
      surface = std::make_unique<CairoSurface>(1, 1, device.dpi);
    }
    CDC dc(surface.get());
    ExpectMeasuredAsItsFont(dc, style, "abc def");
    widths.push_back(MeasuredDirectly(dc, style, "abc def").right);
  }
  // Each device measures otherwise than the one before it.
  for (size_t i = 1; i < widths.size(); ++i) EXPECT_NE(widths[i], widths[i - 1]) << i;
}

TEST(LayoutFontMetrics, EachCodePageIsMeasuredInItsOwn) {
  CairoSurface surface(1, 1, 96);
  CDC dc(&surface);
  CTextStyle style;
  style.m_strFace = "Liberation Sans";
  for (const UINT codePage : {1252u, static_cast<UINT>(CP_UTF8), 1252u}) {
    SCOPED_TRACE(codePage);
    CodePageScope scope(codePage);
    ExpectMeasuredAsItsFont(dc, style, codePage == CP_UTF8 ? "caf\xC3\xA9 x" : "caf\xE9 x");
  }
}

}  // namespace
