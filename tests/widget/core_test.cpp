// The widget's core on its own, with real fonts but without GTK or a
// display: the target links no toolkit, so these also show that the core
// needs none. The glue's behaviour on top is test_widget's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/code_page_scope.h"
#include "widget/core/context_menu.h"
#include "widget/core/label_core.h"
#include "widget/core/link_navigation.h"
#include "widget/core/link_tooltip.h"
#include "widget/core/text_bounds.h"

namespace tessello_widget {
namespace {

// A core whose allocation the test sets, as a toolkit would.
class SizedCore : public LabelCore {
 public:
  SizedCore(int width, int height, const std::string& markup) : m_size{width, height} {
    SetMarkup(markup);
  }
  void Resize(int width, int height) { m_size = SIZE{width, height}; }

 protected:
  SIZE AllocatedSize() const override { return m_size; }

 private:
  SIZE m_size;
};

POINT Centre(const RECT& rect) {
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The target and text hold "é", which the core keeps in the process's code
// page and hands out as UTF-8 again.
const char kCafeMarkup[] =
    "Visit <a href=\"http://caf\xc3\xa9.example/\">the caf\xc3\xa9 by the river, open late</a>"
    "<br>today.";
const char kCafeTarget[] = "http://caf\xc3\xa9.example/";

TEST(WidgetCoreNavigation, TabWalksTheLinksAndLeavesPastEitherEnd) {
  struct Case {
    int current, count;
    bool forward;
    int next;
  } cases[] = {
      {-1, 3, true, 0}, {-1, 3, false, 2}, {0, 3, true, 1},   {1, 3, false, 0},
      {2, 3, true, -1}, {0, 3, false, -1}, {-1, 1, false, 0}, {0, 1, true, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextLink(c.current, c.count, c.forward), c.next)
        << "from " << c.current << " of " << c.count << (c.forward ? " forward" : " back");
  }
}

TEST(WidgetCoreNavigation, OnlyAKeyFramesALinkWhenFocusEnters) {
  EXPECT_EQ(EnteringLink(3, true, true), 0);
  EXPECT_EQ(EnteringLink(3, false, true), 2);
  EXPECT_EQ(EnteringLink(3, true, false), -1);
  EXPECT_EQ(EnteringLink(3, false, false), -1);
}

TEST(WidgetCoreTooltip, NamesTheTargetOfThePieceUnderThePointOnly) {
  SizedCore core(120, 200, kCafeMarkup);
  const std::vector<RECT> pieces = core.LinkRectangles(0);
  ASSERT_GE(pieces.size(), 2u) << "the link should wrap at this width";
  for (const RECT& piece : pieces) {
    LinkTooltip tip;
    const POINT at = Centre(piece);
    ASSERT_TRUE(TooltipAt(core, false, at.x, at.y, &tip));
    EXPECT_EQ(tip.text, kCafeTarget);
    EXPECT_TRUE(SameRect(tip.area, piece)) << "the tip stays over the piece pointed at";
  }
  LinkTooltip tip;
  EXPECT_FALSE(TooltipAt(core, false, 1, 1, &tip)) << "the margin is no link";
}

TEST(WidgetCoreTooltip, FromTheKeyboardNamesTheFramedLinkAtItsFirstPiece) {
  SizedCore core(120, 200, kCafeMarkup);
  LinkTooltip tip;
  EXPECT_FALSE(TooltipAt(core, true, 0, 0, &tip)) << "no link framed yet";
  core.m_focusLink = 0;
  const RECT first = core.LinkRectangles(0).front();
  ASSERT_TRUE(TooltipAt(core, true, 1, 1, &tip)) << "the point does not matter";
  EXPECT_EQ(tip.text, kCafeTarget);
  EXPECT_TRUE(SameRect(tip.area, first));
}

TEST(WidgetCoreMenu, CopiesTheLinksTargetOrTheWholeTextInUtf8) {
  SizedCore core(400, 100, kCafeMarkup);
  const ContextMenu onLink = ContextMenuFor(core, 0);
  EXPECT_STREQ(onLink.item, "Copy _Link Address");
  EXPECT_EQ(onLink.copy, kCafeTarget);
  const ContextMenu elsewhere = ContextMenuFor(core, -1);
  EXPECT_STREQ(elsewhere.item, "Copy _Text");
  EXPECT_EQ(elsewhere.copy, "Visit the caf\xc3\xa9 by the river, open late\ntoday.");
}

TEST(WidgetCoreMenu, FromTheKeyboardStandsBelowTheLinkOrTheWholeWidget) {
  SizedCore core(120, 200, kCafeMarkup);
  EXPECT_TRUE(SameRect(MenuAnchor(core, -1, 120, 200), RECT{0, 0, 120, 200}));
  EXPECT_TRUE(SameRect(MenuAnchor(core, 0, 120, 200), core.LinkRectangles(0).front()));
}

TEST(WidgetCoreHover, FollowsThePointerOnLinksOnlyAndAsksForRepaintsOnChange) {
  SizedCore core(400, 100, kCafeMarkup);
  const RECT piece = core.LinkRectangles(0).front();
  const POINT at = Centre(piece);
  RECT changed;
  EXPECT_FALSE(core.TrackPointer(true, 1, 1, &changed)) << "the margin changes nothing";
  EXPECT_EQ(core.Hot(), nullptr);

  ASSERT_TRUE(core.TrackPointer(true, at.x, at.y, &changed));
  ASSERT_NE(core.Hot(), nullptr);
  EXPECT_TRUE(SameRect(core.Hot()->m_rect, piece));
  RECT covered;
  UnionRect(&covered, &changed, &piece);
  EXPECT_TRUE(SameRect(covered, changed)) << "the repaint covers the hovered piece";

  EXPECT_FALSE(core.TrackPointer(true, at.x + 1, at.y, &changed)) << "still the same piece";
  EXPECT_TRUE(core.TrackPointer(false, 0, 0, &changed)) << "leaving clears the hover";
  EXPECT_EQ(core.Hot(), nullptr);

  ASSERT_TRUE(core.TrackPointer(true, at.x, at.y, &changed));
  core.SetMarkup("plain now");
  EXPECT_EQ(core.Hot(), nullptr) << "new markup drops the hovered piece";
}

// Letters and digits join, ideographs (here U+4E00..U+9FFF) stand alone.
WordPart TestWordPart(const std::u32string& plain, int offset) {
  if (offset < 0 || offset >= static_cast<int>(plain.size())) return WordPart::None;
  const char32_t ch = plain[static_cast<size_t>(offset)];
  if (ch >= 0x4E00 && ch <= 0x9FFF) return WordPart::Alone;
  const bool joined =
      (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
  return joined ? WordPart::Joined : WordPart::None;
}

TEST(WidgetCoreTextBounds, SentencesStartAfterStopsWithBlanksAndAfterBreaks) {
  EXPECT_EQ(SentenceStarts(U"One. Two!  Three\nFour"), (std::vector<int>{0, 5, 11, 17, 21}));
  // A stop inside a number is no end; one at the very end is.
  EXPECT_EQ(SentenceStarts(U"Pi is 3.14."), (std::vector<int>{0, 11, 11}));
  // Chinese stops end a sentence without a blank; offsets count characters.
  EXPECT_EQ(SentenceStarts(U"\u4e2d\u6587\u3002\u4f60\u597d\uff1f\u597d\uff01"),
            (std::vector<int>{0, 3, 6, 8, 8}));
}

TEST(WidgetCoreTextBounds, WordsFollowTheCallersTestOfWordCharacters) {
  // 0 twice, as the text's start and its first word's; Segment drops repeats.
  EXPECT_EQ(WordStarts(U"ab, cd", TestWordPart), (std::vector<int>{0, 0, 4, 6}));
  EXPECT_EQ(WordEnds(U"ab, cd", TestWordPart), (std::vector<int>{0, 2, 6, 6}));
  // Each ideograph is a word, next to another or to a Latin word.
  EXPECT_EQ(WordStarts(U"\u4e2d\u6587ab \u4e2d", TestWordPart),
            (std::vector<int>{0, 0, 1, 2, 5, 6}));
  EXPECT_EQ(WordEnds(U"\u4e2d\u6587ab \u4e2d", TestWordPart), (std::vector<int>{0, 1, 2, 4, 6, 6}));
}

TEST(WidgetCoreTextBounds, ASegmentIsTheStretchBetweenTheBoundsAroundAnOffset) {
  struct Case {
    std::vector<int> bounds;
    int offset, start, end;
  } cases[] = {
      {{0, 4, 6}, 0, 0, 4},
      {{0, 4, 6}, 5, 4, 6},
      {{6, 0, 4, 4}, 4, 4, 6},  // unsorted, with a repeat
      {{0, 4, 6}, 6, 6, 6},     // at the end: an empty stretch there
  };
  for (const Case& c : cases) {
    int start = -1, end = -1;
    Segment(c.bounds, c.offset, &start, &end);
    EXPECT_EQ(start, c.start) << "offset " << c.offset;
    EXPECT_EQ(end, c.end) << "offset " << c.offset;
  }
}

TEST(WidgetCoreTextBounds, ALineEndsBeforeItsBreakButAWrappedLineKeepsItsBlank) {
  EXPECT_EQ(LineEnds(U"ab\ncd", {0, 3}), (std::vector<int>{2, 5}));
  EXPECT_EQ(LineEnds(U"abc def", {0, 4}), (std::vector<int>{4, 7}));
}

// ---- characters in UTF-8, the code page TesselloLabel sets

// U+00E9, U+4E2D U+6587, U+0416, U+1F600, and e with a combining acute accent.
const char kEacute[] = "\xc3\xa9";
const char kZhongWen[] = "\xe4\xb8\xad\xe6\x96\x87";
const char kZhe[] = "\xd0\x96";
const char kGrin[] = "\xf0\x9f\x98\x80";
const char kCombined[] = "e\xcc\x81";

TEST(WidgetCoreTextMap, MapsBytesAndCharactersBothWays) {
  const CodePageScope utf8(CP_UTF8);
  struct Case {
    std::string markup;
    std::u32string characters;
    std::vector<int> starts;  // the first byte of each character, then the length
    std::string utf8;         // what the characters give back
  } cases[] = {
      {"abc", U"abc", {0, 1, 2, 3}, "abc"},
      {kZhongWen, U"\u4e2d\u6587", {0, 3, 6}, kZhongWen},
      {std::string(kZhe) + "<b>" + kGrin + "</b>!",
       U"\u0416\U0001F600!",
       {0, 2, 6, 7},
       std::string(kZhe) + kGrin + "!"},
      {std::string(kCombined) + "x", U"e\u0301x", {0, 1, 3, 4}, std::string(kCombined) + "x"},
      {std::string("a<br>") + kEacute, U"a\n\u00e9", {0, 1, 2, 4}, std::string("a\n") + kEacute},
      // One U+FFFD for each maximal invalid subpart: FF alone, E4 B8 cut short.
      {"a\xff\xe4\xb8z", U"a\ufffd\ufffdz", {0, 1, 2, 4, 5}, "a\xef\xbf\xbd\xef\xbf\xbdz"},
      // Bytes on either side of a tag never join into one character.
      {"\xe4\xb8<b>\xad</b>", U"\ufffd\ufffd", {0, 2, 3}, "\xef\xbf\xbd\xef\xbf\xbd"},
      {"", U"", {0}, ""},
  };
  for (const Case& c : cases) {
    SizedCore core(400, 100, c.markup);
    const LabelText& text = core.Text();
    EXPECT_EQ(text.Characters(), c.characters) << c.markup;
    ASSERT_EQ(text.Length() + 1, static_cast<int>(c.starts.size())) << c.markup;
    for (int i = 0; i <= text.Length(); ++i) {
      const int first = c.starts[static_cast<size_t>(i)];
      EXPECT_EQ(text.ByteOf(i), first) << c.markup << " character " << i;
      const int next = i < text.Length() ? c.starts[static_cast<size_t>(i + 1)] : first + 1;
      for (int b = first; b < next; ++b)
        EXPECT_EQ(text.CharacterOf(b), i) << c.markup << " byte " << b;
    }
    EXPECT_EQ(text.ByteOf(-1), 0);
    EXPECT_EQ(text.ByteOf(text.Length() + 5), static_cast<int>(text.Plain().size()));
    EXPECT_EQ(text.CharacterOf(-3), 0);
    EXPECT_EQ(core.PlainUtf8(), c.utf8) << c.markup;
    // Every character but a break is painted, U+FFFD too, so has a box.
    for (int i = 0; i < text.Length(); ++i) {
      RECT box;
      ASSERT_TRUE(core.CharacterBox(i, &box));
      EXPECT_EQ(box.right > box.left, c.characters[static_cast<size_t>(i)] != U'\n')
          << c.markup << " character " << i;
    }
  }
}

TEST(WidgetCoreTextMap, LinksAndBreaksCountCharacters) {
  const CodePageScope utf8(CP_UTF8);
  const std::string markup = std::string(kZhe) + " <a href=\"https://\xe4\xbe\x8b.jp/\">" +
                             kZhongWen + "</a><br>" + kGrin + " <a href=x>" + kCombined + "</a>";
  SizedCore core(400, 100, markup);
  const LabelText& text = core.Text();
  ASSERT_EQ(text.Links().size(), 2u);
  EXPECT_EQ(text.Links()[0].start, 2);
  EXPECT_EQ(text.Links()[0].end, 4);
  EXPECT_EQ(text.Breaks(), (std::vector<int>{5}));
  EXPECT_EQ(text.Links()[1].start, 7);
  EXPECT_EQ(text.Links()[1].end, 9);
  const int expected[] = {-1, -1, 0, 0, -1, -1, -1, 1, 1, -1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(text.LinkAt(i), expected[i]) << "character " << i;
  EXPECT_EQ(core.LinkTargetUtf8(0), "https://\xe4\xbe\x8b.jp/");
}

// Each character's box as painted; a point in it gives back the first
// character of its cluster, and the characters of one cluster share a box.
TEST(WidgetCoreTextMap, CharacterBoxesAndPointsAgreeOverMixedScripts) {
  const CodePageScope utf8(CP_UTF8);
  const std::string markup =
      std::string("A") + kZhongWen + kZhe + "<b>" + kGrin + "</b>" + kCombined + kEacute + " z";
  SizedCore core(600, 100, markup);
  const LabelText& text = core.Text();
  ASSERT_EQ(text.Characters(), U"A\u4e2d\u6587\u0416\U0001F600e\u0301\u00e9 z");
  const int clusterStart[] = {0, 1, 2, 3, 4, 5, 5, 7, 8, 9};
  RECT previous{0, 0, 0, 0};
  for (int i = 0; i < text.Length(); ++i) {
    RECT box;
    ASSERT_TRUE(core.CharacterBox(i, &box)) << i;
    const POINT at = Centre(box);
    if (clusterStart[i] != i) {
      EXPECT_TRUE(SameRect(box, previous)) << "character " << i << " shares its cluster's box";
    } else {
      EXPECT_GT(box.right, box.left) << "character " << i;
      if (i > 0) {
        EXPECT_EQ(box.left, previous.right) << "boxes tile the line at " << i;
      }
    }
    EXPECT_EQ(core.OffsetAtPoint(at.x, at.y), clusterStart[i]) << "character " << i;
    EXPECT_EQ(core.OffsetAtPoint(box.left, at.y), clusterStart[i]) << "character " << i;
    previous = box;
  }
  RECT ideograph, letter;
  core.CharacterBox(1, &ideograph);
  core.CharacterBox(0, &letter);
  EXPECT_GT(ideograph.right - ideograph.left, letter.right - letter.left)
      << "an ideograph is wider than a Latin capital";
  EXPECT_FALSE(core.CharacterBox(text.Length(), &ideograph));
  EXPECT_EQ(core.OffsetAtPoint(590, 95), -1);
}

// Pure ASCII reads the same in both code pages: characters, links, pieces,
// boxes and hits.
TEST(WidgetCoreTextMap, AsciiTextIsTheSameInBothCodePages) {
  const char markup[] =
      "Start <a href=\"http://one.example/\">one</a>, <b>then</b><br>a &amp; <a href=t>two "
      "words</a> at the end of a line that wraps.";
  struct Seen {
    std::u32string characters;
    std::vector<int> linkEdges, lineStarts, boxes, hits;
  };
  const auto read = [&](UINT codePage) {
    const CodePageScope scope(codePage);
    SizedCore core(160, 200, markup);
    Seen seen;
    seen.characters = core.Text().Characters();
    for (const Link& link : core.Text().Links())
      seen.linkEdges.insert(seen.linkEdges.end(), {link.start, link.end});
    seen.lineStarts = core.LineStarts();
    for (int i = 0; i < core.Text().Length(); ++i) {
      RECT box;
      core.CharacterBox(i, &box);
      seen.boxes.insert(seen.boxes.end(), {box.left, box.top, box.right, box.bottom});
      const POINT at = Centre(box);
      seen.hits.push_back(box.right > box.left ? core.OffsetAtPoint(at.x, at.y) : -2);
    }
    return seen;
  };
  const Seen cp1252 = read(CP_WINDOWS_1252);
  const Seen utf8 = read(CP_UTF8);
  EXPECT_EQ(cp1252.characters.size(),
            std::string("Start one, then\na & two words at the end of a line that wraps.").size());
  EXPECT_GE(cp1252.lineStarts.size(), 3u) << "the text should wrap besides its break";
  EXPECT_EQ(utf8.characters, cp1252.characters);
  EXPECT_EQ(utf8.linkEdges, cp1252.linkEdges);
  EXPECT_EQ(utf8.lineStarts, cp1252.lineStarts);
  EXPECT_EQ(utf8.boxes, cp1252.boxes);
  EXPECT_EQ(utf8.hits, cp1252.hits);
}

TEST(WidgetCoreTextMap, TooltipAndMenuGiveTargetsAndTextInUtf8) {
  const CodePageScope utf8(CP_UTF8);
  const std::string markup = std::string("<a href=\"https://\xe4\xbe\x8b\xe3\x81\x88.jp/\">") +
                             kZhongWen + "</a> " + kZhe + " <a href=\"http://bad.example/\xff\">" +
                             kGrin + "</a>";
  SizedCore core(400, 100, markup);
  LinkTooltip tip;
  const POINT first = Centre(core.LinkRectangles(0).front());
  ASSERT_TRUE(TooltipAt(core, false, first.x, first.y, &tip));
  EXPECT_EQ(tip.text, "https://\xe4\xbe\x8b\xe3\x81\x88.jp/");
  EXPECT_EQ(ContextMenuFor(core, 0).copy, "https://\xe4\xbe\x8b\xe3\x81\x88.jp/");
  // An invalid byte reaches the desktop percent-escaped, as the browser gets it.
  const POINT second = Centre(core.LinkRectangles(1).front());
  ASSERT_TRUE(TooltipAt(core, false, second.x, second.y, &tip));
  EXPECT_EQ(tip.text, "http://bad.example/%FF");
  EXPECT_EQ(ContextMenuFor(core, 1).copy, "http://bad.example/%FF");
  EXPECT_EQ(ContextMenuFor(core, -1).copy, std::string(kZhongWen) + " " + kZhe + " " + kGrin);
}

// The smallest width keeps whole what line layout never breaks: a Cyrillic
// word, but not a row of ideographs, which wrap between any two.
TEST(WidgetCoreTextMap, MinimumWidthFollowsTheBreakRulesOfEachScript) {
  const CodePageScope utf8(CP_UTF8);
  std::string word, ideographs;
  for (int i = 0; i < 6; ++i) {
    word += kZhe;
    ideographs += "\xe4\xb8\xad";
  }
  int minimum = 0, natural = 0;
  SizedCore cyrillic(400, 100, word);
  cyrillic.Widths(&minimum, &natural);
  EXPECT_EQ(minimum, natural) << "one word stays whole";
  SizedCore chinese(400, 100, ideographs);
  chinese.Widths(&minimum, &natural);
  RECT one;
  ASSERT_TRUE(chinese.CharacterBox(0, &one));
  EXPECT_LT(minimum, natural);
  EXPECT_EQ(minimum, one.right - one.left + 2 * kMargin + 1) << "one ideograph a line";
}

// An ellipsized label: the pieces it shows still map to their characters,
// the ellipsis to none but to the link it cuts; the caret positions of a
// point are the text's, and select-all copies what get_text gives.
TEST(WidgetCoreEllipsis, ShownPiecesKeepTheirCharactersAndTheEllipsisItsLink) {
  const CodePageScope utf8(CP_UTF8);
  for (Ellipsize mode : {Ellipsize::kEnd, Ellipsize::kStart, Ellipsize::kMiddle}) {
    SizedCore core(160, 40,
                   "Read <a href=\"http://x.example/\">the whole story behind the link</a> here");
    LabelOptions options;
    options.wrap = false;
    options.ellipsize = mode;
    ASSERT_TRUE(core.SetOptions(options));
    EXPECT_FALSE(core.SetOptions(options)) << "the same options again";
    ASSERT_TRUE(core.Ellipsized());
    const std::u32string& plain = core.Text().Characters();
    // Every character that has a box wider than nothing is painted where its
    // box says: the point at its middle gives it back.
    int shown = 0;
    for (int i = 0; i < core.Text().Length(); ++i) {
      RECT box;
      ASSERT_TRUE(core.CharacterBox(i, &box));
      if (box.right <= box.left || plain[static_cast<size_t>(i)] == U' ') continue;
      const POINT at = Centre(box);
      EXPECT_EQ(core.OffsetAtPoint(at.x, at.y), i) << "mode " << static_cast<int>(mode);
      ++shown;
    }
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, core.Text().Length() - 10) << "the ellipsis hides a good part";
    const std::vector<RECT> link = core.LinkRectangles(0);
    ASSERT_FALSE(link.empty()) << "the cut link keeps its pieces";
    const POINT inLink = Centre(link.back());
    EXPECT_EQ(core.LinkAtPoint(inLink.x, inLink.y), 0);
    core.m_selection = Selection{0, core.Text().Length()};
    EXPECT_EQ(core.SelectedUtf8(), core.PlainUtf8());
    EXPECT_EQ(ContextMenuFor(core, -1).copy, core.PlainUtf8());
    EXPECT_EQ(std::string(ContextMenuFor(core, -1).item), "_Copy");
  }
}

// width-chars asks for that many average characters at least.
TEST(WidgetCoreSize, WidthCharsRaisesTheMinimumByAverageCharacters) {
  SizedCore core(400, 100, "ab");
  int minimum = 0, natural = 0;
  core.Widths(&minimum, &natural);
  LabelOptions options;
  options.widthChars = 10;
  core.SetOptions(options);
  int tenMinimum = 0, tenNatural = 0;
  core.Widths(&tenMinimum, &tenNatural);
  options.widthChars = 20;
  core.SetOptions(options);
  int twentyMinimum = 0, twentyNatural = 0;
  core.Widths(&twentyMinimum, &twentyNatural);
  EXPECT_GT(tenMinimum, natural);
  EXPECT_EQ(tenNatural, tenMinimum);
  const int perCharacter = (twentyMinimum - tenMinimum) / 10;
  EXPECT_EQ(twentyMinimum - tenMinimum, 10 * perCharacter);
  EXPECT_GE(perCharacter, 5);
  EXPECT_LE(perCharacter, 12);
  EXPECT_EQ(tenMinimum, 10 * perCharacter + 2 * kMargin + 1);
}

// ---- layouts kept per width

const char kKeptMarkup[] =
    "Read <a href=\"http://one.example/\">the first link</a> then words that wrap at narrow "
    "widths, <b>bold ones</b> too,<br>and <a href=\"http://two.example/\">a second link</a> "
    "near the end of it.";

// What hit tests, boxes, hover and paint read of the current layout: each
// piece's place, line, hover, colour and text map, then the line starts.
std::vector<int> Placement(LabelCore& core) {
  std::vector<int> seen;
  const CObArray& runs = core.Painter().m_arrRuns;
  const std::vector<Piece>& pieces = core.Pieces();
  EXPECT_EQ(pieces.size(), static_cast<size_t>(runs.GetSize()));
  for (int i = 0; i < runs.GetSize() && static_cast<size_t>(i) < pieces.size(); ++i) {
    const CTextRun& run = *static_cast<const CTextRun*>(runs.GetAt(i));
    const Piece& piece = pieces[static_cast<size_t>(i)];
    seen.insert(
        seen.end(),
        {run.m_rect.left, run.m_rect.top, run.m_rect.right, run.m_rect.bottom, run.m_nLine,
         run.m_bHover, static_cast<int>(run.m_style.Get().m_clrText), piece.start, piece.link});
  }
  const std::vector<int> lines = core.LineStarts();
  seen.insert(seen.end(), lines.begin(), lines.end());
  return seen;
}

using Change = std::function<void(LabelCore&)>;

// The same label made anew and laid out once at the allocation.
std::vector<int> FreshPlacement(const std::string& markup, int width, int height,
                                const Change& change = nullptr) {
  SizedCore fresh(width, height, markup);
  if (change) change(fresh);
  return Placement(fresh);
}

TEST(WidgetCoreKeptLayouts, TheAllocationAtTheWidthOfAHeightUsesItsLayout) {
  SizedCore core(0, 0, kKeptMarkup);
  ASSERT_EQ(core.LayoutsMade(), 0) << "markup alone lays nothing out";
  const int height = core.HeightForWidth(180);
  ASSERT_EQ(core.LayoutsMade(), 1);
  core.Resize(180, height + 40);  // taller: yalign moves the text down
  EXPECT_EQ(Placement(core), FreshPlacement(kKeptMarkup, 180, height + 40));
  EXPECT_EQ(core.LayoutsMade(), 1) << "the layout made for the height";
  EXPECT_EQ(core.HeightForWidth(180), height);
  EXPECT_EQ(core.LayoutsMade(), 1);
}

// Each width is laid out once; coming back to one, the kept layout is moved
// by the alignments from where it was to where the new height puts it.
TEST(WidgetCoreKeptLayouts, BackAndForthBetweenWidthsLaysOutEachOnce) {
  LabelOptions centred;
  centred.justify = Justify::kCenter;
  centred.xalign = 1.0;
  centred.yalign = 1.0;
  LabelOptions cut;
  cut.lines = 2;
  cut.ellipsize = Ellipsize::kEnd;
  for (const LabelOptions& options : {LabelOptions(), centred, cut}) {
    const Change set = [&options](LabelCore& core) { core.SetOptions(options); };
    SizedCore core(0, 0, kKeptMarkup);
    set(core);
    const SIZE allocations[] = {{180, 200}, {260, 120}, {180, 150}, {260, 90}};
    for (const SIZE& size : allocations) {
      core.Resize(size.cx, size.cy);
      EXPECT_EQ(Placement(core), FreshPlacement(kKeptMarkup, size.cx, size.cy, set))
          << size.cx << " x " << size.cy << ", yalign " << options.yalign;
    }
    EXPECT_EQ(core.LayoutsMade(), 2);
    core.HeightForWidth(180);
    EXPECT_EQ(core.LayoutsMade(), 2) << "a kept width's height needs no layout";
  }
}

// Whatever the text looks like after a change is laid out anew at once,
// also at a width whose layout was kept.
TEST(WidgetCoreKeptLayouts, MarkupOptionsResolutionAndColourDropKeptLayouts) {
  LabelOptions right;
  right.justify = Justify::kRight;
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"markup", [](LabelCore& core) { core.SetMarkup("Other <a href=\"x\">words</a> now"); }},
      {"options", [&right](LabelCore& core) { core.SetOptions(right); }},
      {"resolution", [](LabelCore& core) { core.SetDpi(144); }},
      {"text colour", [](LabelCore& core) { core.SetTextColour(RGB(200, 0, 0)); }},
  };
  for (const auto& c : cases) {
    SizedCore core(260, 200, kKeptMarkup);
    core.Resize(180, 200);
    const std::vector<int> before = Placement(core);
    core.Resize(260, 200);
    core.EnsureLayout();
    const int made = core.LayoutsMade();
    c.change(core);
    core.Resize(180, 200);
    const std::vector<int> after = Placement(core);
    EXPECT_NE(after, before) << c.what;
    EXPECT_EQ(after, FreshPlacement(kKeptMarkup, 180, 200, c.change)) << c.what;
    EXPECT_EQ(core.LayoutsMade(), made + 1) << c.what;
  }
}

TEST(WidgetCoreKeptLayouts, HoverHitsAndSelectionAreTheKeptWidthsAtOnce) {
  SizedCore core(180, 200, kKeptMarkup);
  SizedCore fresh(180, 150, kKeptMarkup);
  RECT changed;
  const POINT first = Centre(core.LinkRectangles(0).front());
  ASSERT_TRUE(core.TrackPointer(true, first.x, first.y, &changed));
  core.Resize(260, 200);
  const POINT second = Centre(core.LinkRectangles(1).front());
  EXPECT_EQ(core.Hot(), nullptr) << "a new width keeps no hovered piece";
  ASSERT_TRUE(core.TrackPointer(true, second.x, second.y, &changed));
  core.Resize(180, 150);
  const int made = core.LayoutsMade();
  EXPECT_EQ(Placement(core), Placement(fresh)) << "no piece of the kept layout still hovered";
  EXPECT_EQ(core.Hot(), nullptr);
  EXPECT_EQ(core.LayoutsMade(), made);

  const std::vector<RECT> link = core.LinkRectangles(0);
  const std::vector<RECT> freshLink = fresh.LinkRectangles(0);
  ASSERT_EQ(link.size(), freshLink.size());
  const POINT at = Centre(link.front());
  ASSERT_TRUE(core.TrackPointer(true, at.x, at.y, &changed));
  ASSERT_NE(core.Hot(), nullptr);
  EXPECT_TRUE(SameRect(core.Hot()->m_rect, freshLink.front()));
  EXPECT_EQ(core.LinkAtPoint(at.x, at.y), 0);
  for (int y = 0; y < 150; y += 7) {
    for (int x = 0; x < 180; x += 11) {
      EXPECT_EQ(core.OffsetAtPoint(x, y), fresh.OffsetAtPoint(x, y)) << x << "," << y;
      EXPECT_EQ(core.CaretAtPoint(x, y), fresh.CaretAtPoint(x, y)) << x << "," << y;
      EXPECT_EQ(core.LinkAtPoint(x, y), fresh.LinkAtPoint(x, y)) << x << "," << y;
    }
  }
  const int end = core.Text().Length() - 4;
  core.m_selection = Selection{3, end};
  const std::vector<RECT> spans = core.SpanRectangles(3, end);
  const std::vector<RECT> freshSpans = fresh.SpanRectangles(3, end);
  ASSERT_EQ(spans.size(), freshSpans.size());
  ASSERT_GE(spans.size(), 3u) << "the selection spans lines";
  for (size_t i = 0; i < spans.size(); ++i) EXPECT_TRUE(SameRect(spans[i], freshSpans[i])) << i;
  for (int i = 0; i < core.Text().Length(); ++i) {
    RECT box, freshBox;
    ASSERT_TRUE(core.CharacterBox(i, &box));
    ASSERT_TRUE(fresh.CharacterBox(i, &freshBox));
    EXPECT_TRUE(SameRect(box, freshBox)) << "character " << i;
  }
}

// The layouts kept hold no markup of their own: the pieces of each read
// their text in the label's one copy of it.
TEST(WidgetCoreKeptLayouts, KeptLayoutsShareTheLabelsMarkup) {
  SizedCore core(180, 200, kKeptMarkup);
  const auto firstText = [&core] {
    const CTextRun& run = *static_cast<const CTextRun*>(core.Painter().m_arrRuns.GetAt(0));
    return run.m_strText.Bytes();
  };
  const char* narrow = firstText();
  core.Resize(260, 200);
  EXPECT_EQ(firstText(), narrow);
  EXPECT_EQ(std::string(narrow, 5), "Read ");
}

// Size requests at many widths keep only the last few layouts, never
// dropping the allocated one.
TEST(WidgetCoreKeptLayouts, OnlyTheLastFewWidthsAreKept) {
  const int widths = static_cast<int>(kKeptLayouts) + 2;
  const auto width = [](int i) { return 150 + 20 * i; };
  SizedCore core(0, 200, kKeptMarkup);
  for (int i = 0; i < widths; ++i) {
    core.Resize(width(i), 200);
    core.EnsureLayout();
  }
  ASSERT_EQ(core.LayoutsMade(), widths);
  for (int i = widths - 1; i >= widths - static_cast<int>(kKeptLayouts); --i) {
    core.Resize(width(i), 200);
    core.EnsureLayout();
  }
  EXPECT_EQ(core.LayoutsMade(), widths) << "the last few widths were kept";
  core.Resize(width(0), 200);
  core.EnsureLayout();
  EXPECT_EQ(core.LayoutsMade(), widths + 1) << "the first width was dropped";

  const int made = core.LayoutsMade();
  for (int i = 1; i <= static_cast<int>(kKeptLayouts) + 1; ++i) core.HeightForWidth(400 + i);
  EXPECT_EQ(core.LayoutsMade(), made + static_cast<int>(kKeptLayouts) + 1);
  EXPECT_EQ(Placement(core), FreshPlacement(kKeptMarkup, width(0), 200));
  EXPECT_EQ(core.LayoutsMade(), made + static_cast<int>(kKeptLayouts) + 1)
      << "size requests never drop the allocated layout";
  core.HeightForWidth(401);
  EXPECT_EQ(core.LayoutsMade(), made + static_cast<int>(kKeptLayouts) + 1)
      << "a height once known is not laid out for again";
}

}  // namespace
}  // namespace tessello_widget
