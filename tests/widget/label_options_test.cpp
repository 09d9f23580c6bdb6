// The layout options a label passes to the engine (alignment, wrapping, a
// line limit and the ellipsis) on the fixed surface's metrics: each case
// dumps the placed pieces as text, one per line: line id, rectangle, link
// target and text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/markup.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/code_page_scope.h"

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
