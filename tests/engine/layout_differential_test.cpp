// The engine's linear line layout against the step-by-step procedure, on
// generated markup at random widths: every placed run and every link piece
// must come out the same, byte for byte and pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/line_layout.h"
#include "engine/painter.h"
#include "engine/tokenizer.h"
#include "platform/draw/surface_cairo.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/code_page_scope.h"
#include "tests/support/markup_generator.h"
#include "tests/support/reference_layout.h"
#include "tests/support/run_dump.h"

namespace {

// Generated cases per surface; TESSELLO_DIFFERENTIAL_CASES asks for more.
int CaseCount(int fallback) {
  const char* setting = std::getenv("TESSELLO_DIFFERENTIAL_CASES");
  return setting ? std::max(1, std::atoi(setting)) : fallback;
}

struct Layouts {
  CObArray placed, links;
  ~Layouts() { ClearObArray(placed); }
};

using Layouter = std::function<void(CDC*, CObArray&, CObArray&, const RECT&, CObArray*)>;

std::string LayOut(CDC* dc, const std::string& markup, const RECT& rect, int align,
                   const Layouter& layout, int dy = 3) {
  CObArray runs;
  Tokenize(CString(markup), CTextStyle(), runs, align);
  Layouts result;
  layout(dc, runs, result.placed, rect, &result.links);
  ClearObArray(runs);
  AlignLines(result.placed, dy, rect.right);
  return DumpRuns(result.placed) + "links:\n" + DumpRuns(result.links);
}

void CompareOn(Surface& surface, int cases, std::uint32_t seed) {
  CDC dc(&surface);
  MarkupGenerator generator(seed);
  for (int i = 0; i < cases; ++i) {
    const std::string markup = generator.Next(generator.Between(0, 600));
    const int left = generator.Between(-5, 20);
    const RECT rect{left, generator.Between(-5, 20), left + generator.Between(-10, 500), 300};
    const int align = generator.Between(0, 2);
    const std::string expected = LayOut(&dc, markup, rect, align, reference::LayoutLines);
    const std::string actual = LayOut(&dc, markup, rect, align, LayoutLines);
    ASSERT_EQ(actual, expected) << "case " << i << " width " << rect.right - rect.left
                                << " markup:\n"
                                << markup;
  }
}

TEST(LayoutDifferential, FixedSurface) {
  FixedSurface surface;
  surface.SetRecording(false);
  CompareOn(surface, CaseCount(4000), 1);
}

TEST(LayoutDifferential, CairoSurface) {
  CairoSurface surface(16, 16);
  CompareOn(surface, CaseCount(1000), 2);
}

TEST(LayoutDifferential, NarrowAndDegenerateRectangles) {
  FixedSurface surface;
  surface.SetRecording(false);
  CDC dc(&surface);
  MarkupGenerator generator(7);
  for (int i = 0; i < CaseCount(400); ++i) {
    const std::string markup = generator.Next(generator.Between(0, 200));
    for (int width : {-1, 0, 1, 2, 5, 13}) {
      const RECT rect{10, 0, 10 + width, 0};
      ASSERT_EQ(LayOut(&dc, markup, rect, 0, LayoutLines),
                LayOut(&dc, markup, rect, 0, reference::LayoutLines))
          << "width " << width << " markup:\n"
          << markup;
    }
  }
}

// The painter lays out each run as the tokenizer makes it, searching for
// break markers only the runs that may hold one; it must place what the
// layout of the whole array of runs places, which searches every run. Left
// to right alignment and a box with no room below: no pass after line layout
// moves a piece but the alignment of lines, done here the same way.
TEST(LayoutDifferential, RunsLaidOutAsTheyComeAsTheWholeArray) {
  const CodePageScope scope(CP_UTF8);  // numeric entities of CR and LF make markers
  FixedSurface surface;
  surface.SetRecording(false);
  CDC dc(&surface);
  MarkupGenerator generator(11);
  std::vector<std::string> markups = {
      "a<b\r>c\r\nd e f<br>g",
      "x\r<i>\ny\r\n\r\n</i>z",
      "&#13;&#10;z<b>w&#13;</b>&#10;v&lt;\r\nu",
      "tail\r",
  };
  for (int i = 0; i < CaseCount(1000); ++i)
    markups.push_back(generator.Next(generator.Between(0, 400)));
  for (const std::string& markup : markups) {
    const int align = generator.Between(0, 2);
    const RECT rect{0, 0, generator.Between(1, 300), 0};
    CMarkupPainter painter;
    painter.Layout(&dc, SharedText(markup), CTextStyle(), rect, align);
    ASSERT_EQ(DumpRuns(painter.m_arrRuns) + "links:\n" + DumpRuns(painter.m_arrLinks),
              LayOut(&dc, markup, rect, align, LayoutLines, 0))
        << "width " << rect.right << " markup:\n"
        << markup;
  }
}

}  // namespace
