// Line layout in the UTF-8 code page on the fixed surface: at 96 dpi the
// default 10-point style has an em of 13, so an ASCII letter is 6 wide and a
// blank 3; a wide character (ideographs, kana, emoji) is 13 and any other
// character 6, whatever marks or joined pieces its cluster carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/line_layout.h"
#include "engine/painter.h"
#include "platform/core/code_page.h"
#include "platform/core/utf8.h"
#include "platform/draw/surface_fixed.h"
#include "platform/draw/text_codec.h"
#include "tests/support/code_page_scope.h"
#include "tests/support/run_dump.h"

namespace {

#define ZHONG "\xE4\xB8\xAD"                                   // 中
#define WEN "\xE6\x96\x87"                                     // 文
#define ZI "\xE5\xAD\x97"                                      // 字
#define STOP "\xE3\x80\x82"                                    // 。
#define CLOSE "\xE3\x80\x8D"                                   // 」
#define OPEN "\xE3\x80\x8C"                                    // 「
#define NBSP "\xC2\xA0"                                        // no-break space
#define ACUTE "\xCC\x81"                                       // combining acute accent
#define ZHE "\xD0\x96"                                         // Ж
#define FAMILY "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"  // man ZWJ woman

class Utf8LayoutTest : public ::testing::Test {
 protected:
  ~Utf8LayoutTest() override { Clear(); }

  void Clear() {
    ClearObArray(runs);
    ClearObArray(placed);
    links.SetSize(0);
  }

  // The text of each line, the pieces of a line joined with '|'.
  std::vector<std::string> Lines(const std::string& text, int right) {
    Clear();
    auto* run = new CTextRun;
    run->m_strText = CString(text);
    runs.Add(run);
    LayoutLines(&dc, runs, placed, RECT{0, 0, right, 1000}, &links);
    std::vector<std::string> lines;
    for (int i = 0; i < placed.GetSize(); ++i) {
      const CTextRun& piece = *static_cast<const CTextRun*>(placed[i]);
      if (piece.m_nLine == static_cast<int>(lines.size())) {
        lines.push_back(piece.m_strText.str());
      } else {
        lines.back() += "|" + piece.m_strText.str();
      }
    }
    return lines;
  }

  CodePageScope codePage{CP_UTF8};
  FixedSurface surface;
  CDC dc{&surface};
  CObArray runs, placed, links;
};

struct WrapCase {
  const char* name;
  std::string text;
  int right;
  std::vector<std::string> lines;
};

TEST_F(Utf8LayoutTest, BreaksFollowTheUnicodeRulesWhereverACharacterIsNotAscii) {
  const WrapCase cases[] = {
      {"ideographs wrap between any two", ZHONG WEN ZI ZHONG WEN, 40, {ZHONG WEN ZI, ZHONG WEN}},
      {"a full stop never starts a line", ZHONG WEN STOP ZI, 27, {ZHONG, WEN STOP, ZI}},
      {"a closing bracket never starts a line", ZHONG WEN CLOSE, 27, {ZHONG, WEN CLOSE}},
      {"an opening bracket never ends one", ZHONG OPEN WEN, 27, {ZHONG, OPEN WEN}},
      {"latin next to ideographs", "ab" ZHONG WEN, 30, {"ab" ZHONG, WEN}},
      {"ideographs next to latin", ZHONG "ab", 20, {ZHONG, "ab"}},
      {"cyrillic words wrap at blanks", ZHE ZHE ZHE " " ZHE ZHE, 30, {ZHE ZHE ZHE " ", ZHE ZHE}},
      {"a no-break space joins its words", "x aaa" NBSP "bbb", 40, {"x ", "aaa" NBSP "bb", "b"}},
      {"an accented letter is one word", "caf\xC3\xA9 ok", 30, {"caf\xC3\xA9 ", "ok"}},
      {"between ASCII the letter rule alone", "a-b" ZHONG, 10, {"a", "-", "b", ZHONG}},
      {"forced breaks keep accents on their letters",
       "e" ACUTE "e" ACUTE "e" ACUTE,
       13,
       {"e" ACUTE "e" ACUTE, "e" ACUTE}},
      {"an emoji ZWJ sequence stays whole", FAMILY FAMILY, 5, {FAMILY, FAMILY}},
      {"narrower than one ideograph: one per line", ZHONG WEN, 1, {ZHONG, WEN}},
      {"trailing blanks stay on the line", ZHONG "  " WEN, 30, {ZHONG "  ", WEN}},
      {"pure ASCII as in Windows-1252", "Hello, world", 51, {"Hello, ", "world"}},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(Lines(c.text, c.right), c.lines) << c.name;
}

TEST_F(Utf8LayoutTest, PiecesAreMeasuredByCluster) {
  Lines(ZHONG "e" ACUTE FAMILY "x", 1000);
  ASSERT_EQ(placed.GetSize(), 1);
  const RECT& rect = static_cast<const CTextRun*>(placed[0])->m_rect;
  EXPECT_EQ(rect.right - rect.left, 13 + 6 + 13 + 6);
}

// Runs meet at a break, as in Windows-1252; a run that begins with a
// combining mark is measured as a cluster of its own.
TEST_F(Utf8LayoutTest, EveryRunStartsAtABreak) {
  auto* first = new CTextRun;
  first->m_strText = ZHONG;
  auto* second = new CTextRun;
  second->m_strText = ACUTE STOP;
  runs.Add(first);
  runs.Add(second);
  LayoutLines(&dc, runs, placed, RECT{0, 0, 20, 1000}, &links);
  EXPECT_EQ(DumpRuns(placed),
            "0 [0,0,13,16] 13 '\\xE4\\xB8\\xAD'\n"
            "1 [0,17,19,33] 13 '\\xCC\\x81\\xE3\\x80\\x82'\n");
}

struct InvalidCase {
  const char* name;
  std::string text;
  int replacements;
  int clusters;
};

// Nothing is dropped and nothing crashes: each invalid subpart is a character
// of its own, laid out, painted and shown as one U+FFFD.
TEST_F(Utf8LayoutTest, InvalidBytesShowAsReplacementCharactersAndStillPaint) {
  const InvalidCase cases[] = {
      {"stray continuation", std::string("a\x80") + "b", 1, 3},
      {"cut sequence", ZHONG "\xE4\xB8", 1, 2},
      {"cut before ASCII", std::string("\xE4\xB8") + "ab", 1, 3},
      {"overlong", "\xC0\xAF", 2, 2},
      {"surrogate", "x\xED\xA0\x80", 3, 4},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 4, 4},
      {"bytes that lead nothing", "\xF5\xFF\xFE", 3, 3},
      {"a mark joins the replacement character", "\xFF" ACUTE, 1, 1},
      {"only a lead byte", "\xF0", 1, 1},
  };

  for (const InvalidCase& c : cases) {
    EXPECT_EQ(utf8::CountInvalid(c.text), c.replacements) << c.name;
    // One cluster per line, at a width narrower than any.
    const std::vector<std::string> lines = Lines(c.text, 1);
    std::string joined;
    for (const std::string& line : lines) joined += line;
    EXPECT_EQ(joined, c.text) << c.name;
    EXPECT_EQ(static_cast<int>(lines.size()), c.clusters) << c.name;

    CMarkupPainter painter;
    surface.ClearCalls();
    ASSERT_GT(painter.Layout(&dc, CString(c.text), CTextStyle(), RECT{0, 0, 400, 400}, 0), 0);
    painter.Draw(&dc, RGB(255, 0, 0), 1);
    std::string drawn;
    for (const FixedSurface::Call& call : surface.Calls()) {
      if (call.kind == FixedSurface::CallKind::DrawText) drawn += call.text;
    }
    EXPECT_EQ(drawn, c.text) << c.name;
    EXPECT_EQ(utf8::CountInvalid(drawn), c.replacements) << c.name;
    EXPECT_EQ(TextToUtf8(drawn), utf8::Sanitize(c.text)) << c.name;
  }
}

}  // namespace
