// tessello-bench-cold: the first paint of a process, fonts not yet cached.
// Run once per repetition in a new process, so that fontconfig is not yet
// loaded, no font file is open, no FreeType face, cairo font or HarfBuzz
// face exists and no glyph is rasterised; the font files themselves may be
// in the kernel's page cache, which only root could drop for the whole
// machine. Times the demo's sample in a 400 x 200 picture (background,
// layout, paint) the first time and then again in the same process, and
// prints one JSON object.
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bench_common.h"
#include "engine/markup.h"
#include "platform/draw/surface_cairo.h"

#ifndef TESSELLO_SAMPLE_PATH
#error "TESSELLO_SAMPLE_PATH must name tools/sample.html"
#endif

namespace {

constexpr int kHeight = 200;

// A new surface, the background, the layout and the paint; microseconds.
double PaintOnce(const CString& markup) {
  const auto start = std::chrono::steady_clock::now();
  CairoSurface surface(bench::kColumn, kHeight, bench::kDpi);
  CDC dc(&surface);
  CTextStyle style;
  style.m_strFace = "Arial";
  style.m_dPointSize = bench::kPointSize;
  const RECT box{0, 0, bench::kColumn, kHeight};
  dc.FillSolidRect(&box, RGB(240, 240, 240));
  CMarkupPainter painter;
  painter.Layout(&dc, markup, style, box, 0);
  painter.Draw(&dc, kLinkHoverColour, 1);
  cairo_surface_flush(cairo_get_target(surface.Context()));
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count();
}

}  // namespace

int main() {
  std::ifstream file(TESSELLO_SAMPLE_PATH, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file || text.str().empty()) {
    std::fprintf(stderr, "tessello-bench-cold: cannot read %s\n", TESSELLO_SAMPLE_PATH);
    return 1;
  }
  const CString markup(text.str());
  const double first = PaintOnce(markup);
  const double second = PaintOnce(markup);
  std::printf("{\"first_us\": %.1f, \"second_us\": %.1f}\n", first, second);
  return 0;
}
