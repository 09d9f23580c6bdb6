// Pango's benchmarks: pango_layout_set_markup and the pixel size for layout,
// then pango_cairo_show_layout_line for the lines of each tile. Each text is
// laid out as one PangoLayout ("pango") and as one PangoLayout per paragraph
// stacked down the column ("pango-per-para"), as an application that keeps
// its paragraphs apart would; Pango is quicker on the latter, whose lines
// are shorter to lay out and whose layouts are smaller.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// PANGO_PIXELS_FLOOR and PANGO_PIXELS_CEIL without their cast to int.
int FloorPixels(std::int64_t units) { return static_cast<int>(units >> 10); }
int CeilPixels(std::int64_t units) { return static_cast<int>((units + 1023) >> 10); }

// Draws laid-out lines into the tile image: a line that reaches into the
// next tile is drawn again there, once the tile image stands for that tile.
// Layouts are stacked down the column, each `top` Pango units from the text's top.
class TilePainter {
 public:
  explicit TilePainter(cairo_t* cr) : m_cr(cr) {}

  void Paint(PangoLayout* layout, std::int64_t top) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(iter, nullptr, &logical);
      const int lineTop = FloorPixels(top + logical.y);
      const int bottom = CeilPixels(top + logical.y + logical.height);
      const double x = pango_units_to_double(logical.x);
      const double baseline = pango_units_to_double(top + pango_layout_iter_get_baseline(iter));
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      const int last = bottom > lineTop ? (bottom - 1) / kTileHeight : lineTop / kTileHeight;
      for (int tile = std::max(m_current, lineTop / kTileHeight); tile <= last; ++tile) {
        if (tile != m_current) {
          m_current = tile;
          cairo_identity_matrix(m_cr);
          cairo_translate(m_cr, 0, -static_cast<double>(tile) * kTileHeight);
        }
        cairo_move_to(m_cr, x, baseline);
        pango_cairo_show_layout_line(m_cr, line);
      }
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
  }

 private:
  cairo_t* m_cr;
  int m_current = -1;
};

// The Pango markup of each paragraph: spans end with their paragraph, so
// each piece is markup of its own. Split before timing, as an application
// that keeps paragraphs apart already has them.
std::vector<std::string> Paragraphs(const std::string& markup) {
  std::vector<std::string> paragraphs;
  std::size_t start = 0;
  for (std::size_t end; (end = markup.find('\n', start)) != std::string::npos; start = end + 1) {
    paragraphs.push_back(markup.substr(start, end - start));
  }
  paragraphs.push_back(markup.substr(start));
  return paragraphs;
}

// The layouts of a text, one per paragraph or one for all, and its height.
struct Layouts {
  explicit Layouts(const std::vector<std::string>& paragraphs) {
    layouts.reserve(paragraphs.size());
    for (const std::string& paragraph : paragraphs) {
      layouts.push_back(NewLayout(paragraph));
      int width = 0, height = 0;
      pango_layout_get_size(layouts.back(), &width, &height);
      tops.push_back(bottom);
      bottom += height;
    }
  }
  ~Layouts() {
    for (PangoLayout* layout : layouts) g_object_unref(layout);
  }
  Layouts(const Layouts&) = delete;
  Layouts& operator=(const Layouts&) = delete;

  int PixelHeight() const { return CeilPixels(bottom); }
  void Paint(cairo_t* cr) const {
    TilePainter tiles(cr);
    for (std::size_t i = 0; i < layouts.size(); ++i) tiles.Paint(layouts[i], tops[i]);
  }

  std::vector<PangoLayout*> layouts;
  // Pango units, in 64 bits: 10 MB of text is taller than 2^31 of them.
  std::vector<std::int64_t> tops;
  std::int64_t bottom = 0;
};

// What one benchmark lays out: the whole markup, or its paragraphs.
std::vector<std::string> Pieces(const Input& input, bool perParagraph) {
  if (perParagraph) return Paragraphs(input.doc.pango);
  return {input.doc.pango};
}

void PangoLayoutOnly(benchmark::State& state, const Input* input, bool perParagraph) {
  const std::vector<std::string> pieces = Pieces(*input, perParagraph);
  int height = 0;
  for (auto _ : state) {
    const Layouts text(pieces);
    height = text.PixelHeight();
    benchmark::DoNotOptimize(height);
  }
  SetResults(state, *input, height);
}

void DumpPango(const Input& input, const char* engine, const std::vector<std::string>& pieces) {
  const std::string path = DumpPath(engine, input);
  if (path.empty()) return;
  cairo_surface_t* image = NewDumpImage();
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 0, 0, 0);
  Layouts(pieces).Paint(cr);
  cairo_destroy(cr);
  WriteDump(image, path);
}

void PangoPaint(benchmark::State& state, const Input* input, bool perParagraph) {
  const std::vector<std::string> pieces = Pieces(*input, perParagraph);
  cairo_t* cr = cairo_create(TileImage());
  cairo_set_source_rgb(cr, 0, 0, 0);
  int height = 0;
  for (auto _ : state) {
    const Layouts text(pieces);
    height = text.PixelHeight();
    text.Paint(cr);
    cairo_surface_flush(TileImage());
    benchmark::DoNotOptimize(height);
  }
  cairo_destroy(cr);
  SetResults(state, *input, height);
  DumpPango(*input, perParagraph ? "pango-per-para" : "pango", pieces);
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
  for (const auto* inputs : {&Inputs(), &LongInputs(), &Utf8Inputs()}) {
    for (const Input& input : *inputs) {
      if (inputs == &Utf8Inputs() && !input.mixed) continue;  // the same text as in Inputs()
      // One paragraph is one layout either way. One layout of 10 MB takes Pango
      // minutes a repetition, so there only the layout per paragraph is measured.
      const bool split = input.shape != Shape::kOneParagraph;
      const bool whole = inputs != &LongInputs();
      for (const bool perParagraph : {false, true}) {
        if ((perParagraph && !split) || (!perParagraph && !whole)) continue;
        const char* engine = perParagraph ? "pango-per-para" : "pango";
        benchmark::RegisterBenchmark(Name("layout", engine, input).c_str(), PangoLayoutOnly, &input,
                                     perParagraph)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("paint", engine, input).c_str(), PangoPaint, &input,
                                     perParagraph)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

}  // namespace bench
