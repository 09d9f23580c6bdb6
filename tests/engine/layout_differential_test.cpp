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
                   const Layouter& layout) {
  CObArray runs;
  Tokenize(CString(markup), CTextStyle(), runs, align);
  Layouts result;
  layout(dc, runs, result.placed, rect, &result.links);
  ClearObArray(runs);
  AlignLines(result.placed, 3, rect.right);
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

}  // namespace
