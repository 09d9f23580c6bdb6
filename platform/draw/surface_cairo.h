// The cairo backend of the drawing seam: an own image, a caller's cairo
// context (a window's paint) or an SVG/PDF file. Fonts are matched through
// fontconfig and rendered by FreeType; text is read in the process's code
// page. Advances are hinted integers without kerning, so the width of a
// string is the sum of its bytes' widths (its clusters' in UTF-8) and what
// is measured is exactly what is drawn.
//
// UTF-8: a character the style's font lacks comes from the first font of
// fontconfig's fallback list that has it; clusters that need shaping
// (marks, joining and Indic scripts, emoji sequences) are shaped by
// HarfBuzz in runs of one font, each cluster taking its share of the run's
// width; other characters keep one cached glyph and advance each. Runs are
// not reordered: words of a right-to-left script follow each other left to
// right, each shaped right to left.
//
// Font heights: negative asks for the em size in pixels, positive for the
// cell height (ascent + descent), 0 for 10 points at the surface's dpi; the
// em is kept within 1..2048 pixels. Bytes the code page leaves undefined,
// control characters and characters the font lacks (in UTF-8: that no
// fallback has either) draw as a hollow box 3/5 em wide. Without any font at
// all every byte draws as that box.
//
// Its code: the drawing calls in surface_cairo.cpp, the targets and writers in
// cairo_outputs.cpp, the fonts in cairo_fonts.h, the layout of text in them
// in cairo_text.h (which need no surface), and the painting of a batch's
// glyphs from glyph images of our own in glyph_paint.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/surface.h"

// Forward declarations, so that no caller needs cairo's headers.
typedef struct _cairo cairo_t;                  // NOLINT
typedef struct _cairo_surface cairo_surface_t;  // NOLINT

namespace cairo_fonts {
struct Font;  // a realised font with its per-byte tables
class FontCache;
}  // namespace cairo_fonts
namespace cairo_text {
struct Layout;
}  // namespace cairo_text

class CairoSurface : public Surface {
 public:
  enum class Background { White, Transparent };
  // The largest side of an image, and of an SVG or PDF page.
  static constexpr int kMaxSide = 32767;

  // An own ARGB32 image of width x height pixels (each kept within
  // 0..32767), painted opaque white unless asked transparent.
  CairoSurface(int width, int height, int dpi = 96, Background background = Background::White);
  // Draws through a context the caller owns, such as a window's paint
  // context; width and height are the logical size it covers.
  CairoSurface(cairo_t* context, int width, int height, int dpi = 96);
  // Vector output to a file, one logical unit being 1/dpi inch. Null when
  // the file cannot be created.
  static std::unique_ptr<CairoSurface> CreateSvg(const std::string& path, int width, int height,
                                                 int dpi = 96);
  static std::unique_ptr<CairoSurface> CreatePdf(const std::string& path, int width, int height,
                                                 int dpi = 96);
  // Takes a file's bytes as they are written; false stops the writing with an error.
  using ByteSink = std::function<bool(const unsigned char* data, size_t size)>;
  // The same into a sink (kept by the surface, and called until it is
  // destroyed), for writers that open their files themselves.
  static std::unique_ptr<CairoSurface> CreateSvgStream(ByteSink sink, int width, int height,
                                                       int dpi = 96);
  static std::unique_ptr<CairoSurface> CreatePdfStream(ByteSink sink, int width, int height,
                                                       int dpi = 96);
  ~CairoSurface() override;

  // Moves a surface over a borrowed context to another one (the next paint
  // of the same window) while keeping the realised fonts. Surfaces with a
  // target of their own ignore it.
  void Rebind(cairo_t* context, int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Dpi() const { return m_dpi; }
  cairo_t* Context() const { return m_cr; }

  // The pixel at (x, y) of an own image as seen over white, or CLR_INVALID
  // outside it or for a surface without an own image.
  COLORREF PixelAt(int x, int y) const;
  // Its opacity, 0..255; -1 where PixelAt gives CLR_INVALID.
  int AlphaAt(int x, int y) const;
  // Writes the image the surface draws on (own or the context's) as PNG.
  bool WritePng(const std::string& path) const;
  bool WritePngStream(const ByteSink& sink) const;
  // Ends the page of a PDF; what is drawn next goes on a new page of the same size.
  void NextPage();
  // Completes the output (writes the rest of an SVG or PDF file); true when
  // everything drawn so far went through without error. Nothing is drawn after.
  bool Finish();

  // The family fontconfig chose for the selected font; empty without fonts.
  std::string MatchedFamily();

  int DeviceCaps(int index) const override;
  SIZE TextExtent(const char* text, int count) override;
  TEXTMETRICA TextMetrics() override;
  // Straight from the font's byte table.
  void CharWidths(UINT first, UINT last, int* widths) override;
  // In UTF-8 a shaped cluster's advance depends on the run it is shaped in
  // (its neighbours needing shaping, up to a blank or other character);
  // everything else keeps Surface's promises.
  bool ClusterAdvances(const char* text, int count, int* advances) override;
  bool ClusterAdvancesAndBreaks(const char* text, int count,
                                const text_boundaries::AsciiLetters& letters, int* advances,
                                std::vector<unsigned char>& starts,
                                std::vector<unsigned char>& breaks) override;
  void DrawText(const char* text, int count, const RECT& rect, UINT format) override;
  void FillSolidRect(const RECT& rect, COLORREF colour) override;
  void DrawPixels(int x, int y, int width, int height, const std::uint32_t* pixels) override;
  // In a batch on an image in whole pixels, text drawn transparently without
  // mnemonics or boxes waits: text of the byte tables (Windows-1252, or
  // ASCII in UTF-8) when each glyph's ink lies wholly inside or wholly
  // outside its clip, and on ARGB32 and RGB24 images (glyph_paint) whatever
  // its clip cuts, and UTF-8 text with clusters too, save a colour font's
  // glyphs and runs of two fonts over one pixel. Its glyphs and lines join
  // those of the same font and colour on its line, shown when a new line
  // begins, when a piece's clip meets a waiting one's, at any other drawing
  // call and at the end. Since the waiting pieces' clips are apart, no pixel
  // sees two of them, and each pixel comes out as drawn at once. Other text
  // is drawn at once. Read the pixels only after the batch.
  void BeginTextBatch() override;
  void EndTextBatch() override;

 protected:
  RECT Bounds() const override { return RECT{0, 0, m_width, m_height}; }
  void OnFontSelected(const LogFont& request) override;

 private:
  // Takes over a vector target whose user space is scaled to logical units.
  CairoSurface(cairo_surface_t* target, int width, int height, int dpi, double scale);
  static std::unique_ptr<CairoSurface> Adopt(cairo_surface_t* target, int width, int height,
                                             int dpi);
  using VectorCreator = cairo_surface_t* (*)(ByteSink* sink, double width, double height);
  static std::unique_ptr<CairoSurface> AdoptStream(VectorCreator create, ByteSink sink, int width,
                                                   int height, int dpi);

  // The image the surface draws on, flushed for reading; null for other targets.
  cairo_surface_t* FlushedImage() const;
  using Font = cairo_fonts::Font;
  Font& Current();
  void SetColour(COLORREF colour);
  void FillRect(long long left, long long top, long long right, long long bottom);
  void DrawRun(Font& font, const cairo_text::Layout& layout, long long left, long long baseline,
               const RECT& clip, const std::vector<int>& marked);
  void DrawNow(Font& font, const char* text, int count, const RECT& rect, const RECT& clip,
               UINT format);
  struct Waiting;  // a batch's text not shown yet, in surface_cairo.cpp
  struct WaitingDeleter {
    void operator()(Waiting* waiting) const;
  };
  bool Defer(Font& font, const char* text, int count, const RECT& rect, const RECT& clip,
             UINT format);
  bool DeferClusters(Font& font, const char* text, int count, const RECT& rect, const RECT& clip);
  bool RunsApart(Font& font, const cairo_text::Layout& layout, long long left, long long baseline);
  void WaitFor(const RECT& clip);
  void ShowWaiting();
  void AimBatch();  // at a batch's start: how its text may be gathered and shown

  cairo_t* m_cr = nullptr;
  cairo_surface_t* m_owned = nullptr;  // the surface we created, if any
  bool m_ownImage = false;
  int m_width = 0;
  int m_height = 0;
  int m_dpi = 96;
  std::unique_ptr<cairo_fonts::FontCache> m_fonts;
  std::unique_ptr<ByteSink> m_sink;           // where a stream target writes, until destroyed
  std::shared_ptr<const bool> m_sinkRefused;  // set once that sink refused a write
  Font* m_current = nullptr;                  // resolved lazily from the selected request
  int m_batches = 0;                          // open batches
  std::unique_ptr<Waiting, WaitingDeleter> m_waiting;  // made with the first batch
};
