// Pango's benchmarks: pango_layout_set_markup and the pixel size for layout,
// then pango_cairo_show_layout_line for the lines of each tile.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/bench_common.h"

namespace bench {
namespace {

constexpr const char* kFontDescription = "Liberation Sans 10";

// One font map and context for the whole run, as an application keeps them.
struct PangoSetup {
  PangoFontMap* fontMap;
  PangoContext* context;
  PangoFontDescription* font;
};

const PangoSetup& Setup() {
  static const PangoSetup setup = [] {
    PangoSetup s;
    s.fontMap = pango_cairo_font_map_new();
    s.context = pango_font_map_create_context(s.fontMap);
    pango_cairo_context_set_resolution(s.context, kDpi);
    s.font = pango_font_description_from_string(kFontDescription);
    return s;
  }();
  return setup;
}

PangoLayout* NewLayout(const std::string& markup) {
  const PangoSetup& s = Setup();
  PangoLayout* layout = pango_layout_new(s.context);
  pango_layout_set_font_description(layout, s.font);
  pango_layout_set_width(layout, kColumn * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  pango_layout_set_markup(layout, markup.data(), static_cast<int>(markup.size()));
  return layout;
}

void SetResults(benchmark::State& state, const Input& input, int height) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.doc.ours.size()));
  state.counters["height"] = height;
}

void PangoLayoutOnly(benchmark::State& state, const Input* input) {
  int width = 0, height = 0;
  for (auto _ : state) {
    PangoLayout* layout = NewLayout(input->doc.pango);
    pango_layout_get_pixel_size(layout, &width, &height);
    benchmark::DoNotOptimize(width);
    benchmark::DoNotOptimize(height);
    g_object_unref(layout);
  }
  SetResults(state, *input, height);
}

// Lines in order; a line that reaches into the next tile is drawn again
// there, once the tile image stands for that tile.
void PaintTiles(cairo_t* cr, PangoLayout* layout) {
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  int current = -1;
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    const int top = PANGO_PIXELS_FLOOR(logical.y);
    const int bottom = PANGO_PIXELS_CEIL(logical.y + logical.height);
    const double x = pango_units_to_double(logical.x);
    const double baseline = pango_units_to_double(pango_layout_iter_get_baseline(iter));
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    const int last = bottom > top ? (bottom - 1) / kTileHeight : top / kTileHeight;
    for (int tile = std::max(current, top / kTileHeight); tile <= last; ++tile) {
      if (tile != current) {
        current = tile;
        cairo_identity_matrix(cr);
        cairo_translate(cr, 0, -static_cast<double>(tile) * kTileHeight);
      }
      cairo_move_to(cr, x, baseline);
      pango_cairo_show_layout_line(cr, line);
    }
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
}

void DumpPango(const Input& input) {
  const std::string path = DumpPath("pango", input);
  if (path.empty()) return;
  cairo_surface_t* image = NewDumpImage();
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 0, 0, 0);
  PangoLayout* layout = NewLayout(input.doc.pango);
  PaintTiles(cr, layout);
  g_object_unref(layout);
  cairo_destroy(cr);
  WriteDump(image, path);
}

void PangoPaint(benchmark::State& state, const Input* input) {
  cairo_t* cr = cairo_create(TileImage());
  cairo_set_source_rgb(cr, 0, 0, 0);
  int width = 0, height = 0;
  for (auto _ : state) {
    PangoLayout* layout = NewLayout(input->doc.pango);
    pango_layout_get_pixel_size(layout, &width, &height);
    PaintTiles(cr, layout);
    cairo_surface_flush(TileImage());
    benchmark::DoNotOptimize(height);
    g_object_unref(layout);
  }
  cairo_destroy(cr);
  SetResults(state, *input, height);
  DumpPango(*input);
}

}  // namespace

bool CheckPangoFont() {
  const PangoSetup& s = Setup();
  PangoFont* font = pango_context_load_font(s.context, s.font);
  if (!font) {
    std::fprintf(stderr, "tessello-bench: Pango loads no font for \"%s\"\n", kFontDescription);
    return false;
  }
  PangoFontDescription* loaded = pango_font_describe(font);
  const std::string family = pango_font_description_get_family(loaded);
  pango_font_description_free(loaded);
  g_object_unref(font);
  benchmark::AddCustomContext("pango_font", family);
  benchmark::AddCustomContext("pango_version", pango_version_string());
  if (family != "Liberation Sans") {
    std::fprintf(stderr, "tessello-bench: Pango loaded \"%s\" for \"%s\"\n", family.c_str(),
                 kFontDescription);
    return false;
  }
  return true;
}

void RegisterPango() {
  for (const auto* inputs : {&Inputs(), &Utf8Inputs()}) {
    for (const Input& input : *inputs) {
      if (inputs != &Inputs() && !input.mixed) continue;  // the same text as in Inputs()
      benchmark::RegisterBenchmark(Name("layout", "pango", input).c_str(), PangoLayoutOnly, &input)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(Name("paint", "pango", input).c_str(), PangoPaint, &input)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace bench
