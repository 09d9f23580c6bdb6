// The floor of painting: cairo_show_glyphs of the very glyphs our painter
// draws, at the same places, in the same tiles, one call per line and run of
// equal font and colour, with everything else (layout, fonts, glyph lookup)
// done before the clock starts. Registers itself, as "paint-glyphs/floor/...".
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_common.h"
#include "engine/markup.h"
#include "platform/draw/cairo_fonts.h"
#include "platform/draw/cairo_text.h"
#include "platform/draw/surface_cairo.h"

namespace bench {
namespace {

// The glyphs of one line that share a font and a colour.
struct GlyphRun {
  cairo_scaled_font_t* font;
  COLORREF colour;
  std::vector<cairo_glyph_t> glyphs;
};

struct TileGlyphs {
  Tile tile;
  std::vector<GlyphRun> runs;
};

CTextStyle FloorStyle() {  // as our paint benchmarks lay out
  CTextStyle style;
  style.m_strFace = "Arial";
  style.m_dPointSize = kPointSize;
  return style;
}

LogFont RequestOf(const CTextStyle& style, CDC& dc) {
  std::unique_ptr<CFont> font(style.CreateFont(&dc));
  LogFont request;
  GetFontRequest(*font, &request);
  return request;
}

// Adds a piece's glyphs, at the place our layout gives it, to the line's
// last run when font and colour match, else to a new run.
void AddPiece(const CTextRun& piece, cairo_fonts::Font& font, int lineStart,
              std::vector<GlyphRun>& runs) {
  thread_local cairo_text::Layout layout;
  const SharedText& text = piece.m_strText;
  cairo_text::LayOut(font, text.Bytes(), text.GetLength(), cairo_text::Glyphs::Place, layout);
  const COLORREF colour = piece.m_style.Get().m_clrText;
  const double baseline = static_cast<double>(piece.m_rect.top) + font.ascent;
  for (const cairo_text::Glyph& glyph : layout.glyphs) {
    cairo_scaled_font_t* scaled = cairo_fonts::ScaledFont(font, glyph.slot);
    if (!scaled) continue;
    if (static_cast<int>(runs.size()) == lineStart || runs.back().font != scaled ||
        runs.back().colour != colour) {
      runs.push_back(GlyphRun{scaled, colour, {}});
    }
    runs.back().glyphs.push_back(
        cairo_glyph_t{glyph.id, piece.m_rect.left + glyph.x, baseline + glyph.y});
  }
}

// Our layout of the document in the paint benchmarks' column, turned into
// glyph runs per tile; a line belongs to the tiles it reaches into.
std::vector<TileGlyphs> GlyphsOf(const Input& input, cairo_fonts::FontCache& fonts) {
  SetProcessCodePage(input.codePage);
  CairoSurface surface(1, 1, kDpi);
  CDC dc(&surface);
  CMarkupPainter painter;
  const CTextStyle style = FloorStyle();
  const int height = painter.Layout(&dc, CString(input.doc.ours), style, RECT{0, 0, kColumn, 0}, 0);
  std::vector<TileGlyphs> tiles;
  for (const Tile& tile : TilesOf(height)) {
    tiles.push_back(TileGlyphs{tile, {}});
    int line = -1;
    int lineStart = 0;
    for (int i = 0; i < painter.m_arrRuns.GetSize(); ++i) {
      const auto* piece = static_cast<const CTextRun*>(painter.m_arrRuns[i]);
      if (piece->m_rect.bottom <= tile.top || piece->m_rect.top >= tile.top + tile.height) continue;
      if (piece->m_nLine != line) {
        line = piece->m_nLine;
        lineStart = static_cast<int>(tiles.back().runs.size());
      }
      cairo_fonts::Font& font =
          fonts.Get(RequestOf(piece->m_style.Get(), dc), surface.DeviceCaps(LOGPIXELSY));
      if (!font.tablesBuilt) cairo_fonts::BuildTables(font);
      AddPiece(*piece, font, lineStart, tiles.back().runs);
    }
  }
  return tiles;
}

void PaintGlyphs(cairo_t* cr, const std::vector<TileGlyphs>& tiles) {
  for (const TileGlyphs& tile : tiles) {
    cairo_identity_matrix(cr);
    cairo_translate(cr, 0, -tile.tile.top);
    for (const GlyphRun& run : tile.runs) {
      cairo_set_source_rgb(cr, GetRValue(run.colour) / 255.0, GetGValue(run.colour) / 255.0,
                           GetBValue(run.colour) / 255.0);
      cairo_set_scaled_font(cr, run.font);
      cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
  }
}

void FloorPaint(benchmark::State& state, const Input* input) {
  cairo_fonts::FontCache fonts;
  const std::vector<TileGlyphs> tiles = GlyphsOf(*input, fonts);
  cairo_t* cr = cairo_create(TileImage());
  std::size_t glyphs = 0;
  for (const TileGlyphs& tile : tiles) {
    for (const GlyphRun& run : tile.runs) glyphs += run.glyphs.size();
  }
  for (auto _ : state) {
    PaintGlyphs(cr, tiles);
    cairo_surface_flush(TileImage());
  }
  cairo_destroy(cr);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input->doc.ours.size()));
  state.counters["glyphs"] = static_cast<double>(glyphs);
}

const bool kRegistered = [] {
  for (const Input& input : Inputs()) {
    benchmark::RegisterBenchmark(Name("paint-glyphs", "floor", input).c_str(), FloorPaint, &input)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace bench
