// The layout options a label passes to the engine (alignment, wrapping, a
// line limit and the ellipsis) on the fixed surface's metrics: each case
// dumps the placed pieces as text, one per line: line id, rectangle, link
// target and text.
#include "widget/core/label_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/markup.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/code_page_scope.h"
#include "widget/core/selection.h"

namespace {

struct OptionsCase {
  const char* name;
  const char* markup;
  int width;  // of the layout rectangle, from x 0
  int align;  // the default alignment: the label's justify
  LayoutOptions options;
  bool ellipsized;
  const char* dump;
};

std::string Dump(const CObArray& placed) {
  std::ostringstream out;
  for (int i = 0; i < placed.GetSize(); ++i) {
    const CTextRun& piece = *static_cast<const CTextRun*>(placed.GetAt(i));
    const RECT& r = piece.m_rect;
    out << piece.m_nLine << " [" << r.left << "," << r.top << "," << r.right << "," << r.bottom
        << "] " << piece.m_strHref << "|" << piece.m_strText << "\n";
  }
  return out.str();
}

constexpr LayoutOptions kWrap{};
constexpr LayoutOptions kNoWrap{Wrapping::kNoWrap, 0, Ellipsize::kNone};
constexpr LayoutOptions kTwoLinesEnd{Wrapping::kWrap, 2, Ellipsize::kEnd};
constexpr LayoutOptions kOneLineEnd{Wrapping::kNoWrap, 1, Ellipsize::kEnd};
constexpr LayoutOptions kOneLineStart{Wrapping::kNoWrap, 1, Ellipsize::kStart};
constexpr LayoutOptions kOneLineMiddle{Wrapping::kNoWrap, 1, Ellipsize::kMiddle};
constexpr LayoutOptions kNoWrapEnd{Wrapping::kNoWrap, 0, Ellipsize::kEnd};

const char kLong[] = "alpha beta gamma delta epsilon";

const OptionsCase kCases[] = {
    {"justify right", "ab cd", 100, 2, kWrap, false, "0 [72,0,99,16] |ab cd\n"},
    // The words of a wrapped line spread to the edge (the last word ends at
    // 59, its trailing blank behind it); a line a break ends ("five six"),
    // one without a gap between words ("seven") and the last stay left.
    {"justified lines", "one two three four five six<br>seven eight", 60, 3, kWrap, false,
     "0 [0,0,21,16] |one \n0 [38,0,62,16] |two \n1 [0,17,33,33] |three \n1 [35,17,59,33] |four\n"
     "2 [0,34,39,50] |five six\n3 [0,51,33,67] |seven \n4 [0,68,27,84] |eight\n"},
    {"a paragraph's own alignment wins", "<p align=left>ab</p>cd", 100, 1, kWrap, false,
     "0 [0,0,12,16] |ab\n1 [44,17,56,33] |cd\n"},
    {"wrap off keeps one line", kLong, 60, 0, kNoWrap, false,
     "0 [0,0,162,16] |alpha beta gamma delta epsilon\n"},
    {"two lines and the end ellipsized", kLong, 60, 0, kTwoLinesEnd, true,
     "0 [0,0,57,16] |alpha beta \n1 [0,17,51,33] |gamma de\n1 [51,17,57,33] |…\n"},
    {"a limit that leaves nothing out", "alpha", 60, 0, kTwoLinesEnd, false,
     "0 [0,0,27,16] |alpha\n"},
    {"one line, end", kLong, 60, 0, kOneLineEnd, true,
     "0 [0,0,48,16] |alpha bet\n0 [48,0,54,16] |…\n"},
    {"one line, start", kLong, 60, 0, kOneLineStart, true,
     "0 [0,0,6,16] |…\n0 [6,0,57,16] |ta epsilon\n"},
    {"one line, middle", kLong, 60, 0, kOneLineMiddle, true,
     "0 [0,0,27,16] |alpha\n0 [27,0,33,16] |…\n0 [33,0,57,16] |silon\n"},
    {"an ellipsis cutting a link", "go <a href=\"http://x/\">to the long link</a> now", 60, 0,
     kOneLineEnd, true,
     "0 [0,0,15,16] |go \n0 [15,0,51,16] http://x/|to the \n0 [51,0,57,16] http://x/|…\n"},
    {"every paragraph cut that is too wide", "short<br>alpha beta gamma delta", 60, 0, kNoWrapEnd,
     true, "0 [0,0,30,16] |short\n1 [0,17,48,33] |alpha bet\n1 [48,17,54,33] |…\n"},
};

TEST(LabelLayoutOptions, PlacePiecesAsTheOptionsSay) {
  const CodePageScope utf8(CP_UTF8);
  for (const OptionsCase& c : kCases) {
    FixedSurface surface(400, 400);
    CDC dc(&surface);
    CObArray placed, links;
    RunPool pool;
    const LayoutOutcome outcome =
        LayoutMarkupWith(&dc, c.markup, CTextStyle(), RECT{0, 0, c.width, 0}, c.align, c.options,
                         placed, links, &pool);
    EXPECT_EQ(outcome.ellipsized, c.ellipsized) << c.name;
    EXPECT_EQ(Dump(placed), c.dump) << c.name;
    int linkPieces = 0;
    for (int i = 0; i < placed.GetSize(); ++i) {
      if (!static_cast<const CTextRun*>(placed.GetAt(i))->m_strHref.IsEmpty()) ++linkPieces;
    }
    EXPECT_EQ(links.GetSize(), linkPieces) << c.name << ": the link list names every link piece";
  }
}

}  // namespace

namespace tessello_widget {
namespace {

TEST(LabelWidthRequests, FollowWrapEllipsisAndWidthsInCharacters) {
  // Text whose widest word is 40 and widest line 300, an ellipsis of 8 and
  // characters of 7, with margins of 11.
  const TextWidths text{40, 300, 8, 7, 11};
  struct Case {
    const char* name;
    LabelOptions options;
    int minimum, natural;
  };
  auto with = [](auto change) {
    LabelOptions options;
    change(options);
    return options;
  };
  const Case cases[] = {
      {"wrapping", LabelOptions(), 40, 300},
      {"no wrap", with([](LabelOptions& o) { o.wrap = false; }), 300, 300},
      {"ellipsized", with([](LabelOptions& o) { o.ellipsize = Ellipsize::kEnd; }), 19, 300},
      {"no wrap, ellipsized", with([](LabelOptions& o) {
         o.wrap = false;
         o.ellipsize = Ellipsize::kMiddle;
       }),
       19, 300},
      {"width-chars above the word", with([](LabelOptions& o) { o.widthChars = 10; }), 81, 300},
      {"width-chars above the line", with([](LabelOptions& o) { o.widthChars = 50; }), 361, 361},
      {"max-width-chars", with([](LabelOptions& o) { o.maxWidthChars = 20; }), 40, 151},
      {"max-width-chars below the minimum", with([](LabelOptions& o) { o.maxWidthChars = 2; }), 40,
       40},
      {"max-width-chars without wrap", with([](LabelOptions& o) {
         o.wrap = false;
         o.maxWidthChars = 20;
       }),
       300, 300},
  };
  for (const Case& c : cases) {
    int minimum = 0, natural = 0;
    RequestedWidths(c.options, text, &minimum, &natural);
    EXPECT_EQ(minimum, c.minimum) << c.name;
    EXPECT_EQ(natural, c.natural) << c.name;
  }
}

TEST(LabelEngineOptions, WrapToTheLimitOnlyForTheEndCut) {
  struct Case {
    bool wrap;
    int lines;
    Ellipsize mode;
    Wrapping wrapping;
    int limit;
  } cases[] = {
      {true, -1, Ellipsize::kNone, Wrapping::kWrap, 0},
      {false, 3, Ellipsize::kNone, Wrapping::kNoWrap, 0},
      {true, 3, Ellipsize::kEnd, Wrapping::kWrap, 3},
      {true, -1, Ellipsize::kEnd, Wrapping::kNoWrap, 0},
      {true, 2, Ellipsize::kStart, Wrapping::kNoWrap, 2},
      {false, 2, Ellipsize::kEnd, Wrapping::kNoWrap, 2},
  };
  for (const Case& c : cases) {
    LabelOptions options;
    options.wrap = c.wrap;
    options.lines = c.lines;
    options.ellipsize = c.mode;
    const LayoutOptions engine = EngineOptions(options);
    EXPECT_EQ(engine.wrapping, c.wrapping) << c.wrap << " " << c.lines;
    EXPECT_EQ(engine.lineLimit, c.limit) << c.wrap << " " << c.lines;
    EXPECT_EQ(engine.ellipsize, c.mode);
  }
}

// A word is selected by a double click, a painted line by a triple click;
// a cluster is never split (here an "e" and its combining accent).
TEST(LabelSelectionUnits, CharactersWordsAndLines) {
  const std::u32string plain = U"one twe\u0301 three\nfour";
  std::vector<unsigned char> starts(plain.size(), 1);
  starts[7] = 0;  // the accent joins its "e"
  const ClusterMap clusters(starts);
  auto partOf = [](const std::u32string& text, int offset) {
    if (offset < 0 || offset >= static_cast<int>(text.size())) return WordPart::None;
    const char32_t ch = text[static_cast<size_t>(offset)];
    return ch == U' ' || ch == U'\n' ? WordPart::None : WordPart::Joined;
  };
  const std::vector<int> lines{0, 15};
  struct Case {
    Granularity granularity;
    int offset, start, end;
  } cases[] = {
      {Granularity::kCharacter, 2, 2, 2}, {Granularity::kCharacter, 7, 6, 6},
      {Granularity::kWord, 1, 0, 3},      {Granularity::kWord, 7, 4, 8},
      {Granularity::kWord, 3, 3, 4},      {Granularity::kWord, 19, 15, 19},
      {Granularity::kLine, 5, 0, 14},     {Granularity::kLine, 16, 15, 19},
  };
  for (const Case& c : cases) {
    int start = -1, end = -1;
    UnitAt(plain, clusters, partOf, lines, c.granularity, c.offset, &start, &end);
    EXPECT_EQ(start, c.start) << static_cast<int>(c.granularity) << " at " << c.offset;
    EXPECT_EQ(end, c.end) << static_cast<int>(c.granularity) << " at " << c.offset;
  }
  EXPECT_EQ(clusters.Next(6), 8);
  EXPECT_EQ(clusters.Previous(8), 6);
  EXPECT_EQ(clusters.Snap(7), 6);
  // Dragging back from a pressed word keeps the word and reaches the start.
  const Selection back = ExtendByUnits(4, 8, 0, 3);
  EXPECT_EQ(back.Start(), 0);
  EXPECT_EQ(back.End(), 8);
  const Selection forward = ExtendByUnits(4, 8, 9, 14);
  EXPECT_EQ(forward.Start(), 4);
  EXPECT_EQ(forward.End(), 14);
}

}  // namespace
}  // namespace tessello_widget
