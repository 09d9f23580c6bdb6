// Glyphs painted from our own glyph images give the very bytes
// cairo_show_glyphs gives for the same call: over a table of texts, faces,
// sizes, colours, glyphs pushed into each other, clips, positions in and
// out of the image, translations and both pixel formats; and where that
// cannot be promised, nothing is painted and Show says so.
#include "platform/draw/glyph_paint.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/draw/glyph_blend.h"
#include "platform/draw/glyph_images.h"
#include "platform/draw/surface_cairo.h"
#include "tests/platform/cairo_ink.h"
#include "tests/support/code_page_scope.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 70;

struct Face {
  const char* family;
  cairo_font_weight_t weight;
  cairo_font_slant_t slant;
  double size;
  cairo_hint_metrics_t metrics = CAIRO_HINT_METRICS_ON;  // off: ink boxes in fractions of pixels
};

struct Case {
  const char* text;
  Face face;
  COLORREF colour;
  int tighter;  // pixels each glyph moves left of the one before
  double x, y;  // of the first glyph's pen, in user space
  int clip;     // 0 none, 1 a rectangle, 2 two rectangles apart
  cairo_format_t format;
  int shift;  // rows the user space is moved up by, as a tiled paint does
};

const Face kSans{"Liberation Sans", CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_SLANT_NORMAL, 13};
const Face kBold{"Liberation Sans", CAIRO_FONT_WEIGHT_BOLD, CAIRO_FONT_SLANT_NORMAL, 16};
const Face kItalic{"Liberation Serif", CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_SLANT_ITALIC, 19};
const Face kSmall{"Liberation Mono", CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_SLANT_NORMAL, 7};
const Face kLarge{"DejaVu Sans", CAIRO_FONT_WEIGHT_BOLD, CAIRO_FONT_SLANT_ITALIC, 41};
const Face kUnhinted{"Liberation Sans", CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_SLANT_NORMAL, 13.3,
                     CAIRO_HINT_METRICS_OFF};

// A background that every channel and (in ARGB32) the alpha vary over, so
// that blending shows any difference.
void PaintBackground(cairo_t* cr) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
  cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(gradient, 0.4, 0.2, 0.7, 0.1, 0.6);
  cairo_pattern_add_color_stop_rgba(gradient, 1, 0.9, 0.3, 0.8, 0.2);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
}

struct Picture {
  cairo_surface_t* surface;
  cairo_t* cr;
  Picture(const Case& c) : surface(cairo_image_surface_create(c.format, kWidth, kHeight)) {
    cr = cairo_create(surface);
    PaintBackground(cr);
    cairo_translate(cr, 0, -c.shift);
    if (c.clip >= 1) cairo_rectangle(cr, 12, 9 + c.shift, 70, 40);
    if (c.clip == 2) cairo_rectangle(cr, 95, c.shift, 30, 55);
    if (c.clip) cairo_clip(cr);
    cairo_select_font_face(cr, c.face.family, c.face.slant, c.face.weight);
    cairo_set_font_size(cr, c.face.size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, c.face.metrics);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, GetRValue(c.colour) / 255.0, GetGValue(c.colour) / 255.0,
                         GetBValue(c.colour) / 255.0);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  std::vector<unsigned char> Bytes() const {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return std::vector<unsigned char>(
        data, data + static_cast<size_t>(cairo_image_surface_get_stride(surface)) * kHeight);
  }
};

// The text's glyphs at whole pixels, each `tighter` pixels closer to the one
// before; then moved by fractions of a pixel, the i-th by i * fraction
// across and (i % 3) * fraction down.
std::vector<cairo_glyph_t> GlyphsOf(cairo_t* cr, const Case& c, double fraction = 0) {
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), c.x, c.y + c.shift, c.text, -1,
                                   &glyphs, &count, nullptr, nullptr, nullptr);
  std::vector<cairo_glyph_t> placed(glyphs, glyphs + count);
  cairo_glyph_free(glyphs);
  for (int i = 0; i < count; ++i) {
    placed[i].x = std::round(placed[i].x) - i * c.tighter + i * fraction;
    placed[i].y = std::round(placed[i].y) + (i % 3) * fraction;
  }
  return placed;
}

const char kText[] = "Wavy fjord jiffy, AVAT Tolkien! 0123";

// Paints the case's glyphs with cairo_show_glyphs and with Show on two
// pictures alike and expects Show to paint the same bytes, or, where it may
// decline, to have left every byte as it was; whether Show painted.
bool ExpectCairosBytes(glyph_images::Cache& cache, const Case& c, double fraction = 0,
                       bool mayDecline = false) {
  const std::string name = std::string(c.text) + " " + c.face.family + " at " +
                           std::to_string(c.x) + "," + std::to_string(c.y) + " clip " +
                           std::to_string(c.clip) + " format " + std::to_string(c.format) +
                           " moved by " + std::to_string(fraction);
  Picture theirs(c), ours(c);
  const std::vector<unsigned char> before = ours.Bytes();
  const std::vector<cairo_glyph_t> glyphs = GlyphsOf(theirs.cr, c, fraction);
  cairo_show_glyphs(theirs.cr, glyphs.data(), static_cast<int>(glyphs.size()));
  glyph_paint::Target target(ours.cr);
  EXPECT_TRUE(target.Valid()) << name;
  glyph_images::FontImages& images = cache.For(cairo_get_scaled_font(ours.cr));
  const bool shown = target.Show(images, c.colour, glyphs.data(), static_cast<int>(glyphs.size()));
  EXPECT_TRUE(shown || mayDecline) << name;
  EXPECT_TRUE(ours.Bytes() == (shown ? theirs.Bytes() : before)) << name;
  return shown;
}

TEST(GlyphPaint, GivesTheBytesOfCairoShowGlyphs) {
  const Case cases[] = {
      {kText, kSans, RGB(0, 0, 0), 0, 3, 20, 0, CAIRO_FORMAT_ARGB32, 0},
      {kText, kSans, RGB(0, 0, 255), 0, 3, 20, 0, CAIRO_FORMAT_RGB24, 0},
      {kText, kBold, RGB(200, 30, 90), 0, -7, 30, 0, CAIRO_FORMAT_ARGB32, 0},
      {kText, kItalic, RGB(10, 120, 40), 0, 2, 25, 0, CAIRO_FORMAT_ARGB32, 0},
      {kText, kItalic, RGB(10, 120, 40), 0, 2, 25, 0, CAIRO_FORMAT_RGB24, 0},
      {kText, kSans, RGB(255, 255, 255), 2, 1, 15, 0, CAIRO_FORMAT_ARGB32, 0},  // overlapping
      {kText, kBold, RGB(90, 90, 250), 3, 4, 40, 0, CAIRO_FORMAT_RGB24, 0},     // overlapping
      {kText, kSmall, RGB(0, 0, 0), 1, 0, 8, 0, CAIRO_FORMAT_ARGB32, 0},
      {kText, kSans, RGB(128, 64, 32), 0, 3, 20, 1, CAIRO_FORMAT_ARGB32, 0},  // cut by the clip
      {kText, kItalic, RGB(0, 0, 0), 1, -20, 35, 2, CAIRO_FORMAT_ARGB32, 0},  // two clip boxes
      {kText, kBold, RGB(0, 0, 0), 0, 5, 5, 0, CAIRO_FORMAT_ARGB32, 0},       // over the top edge
      {kText, kSans, RGB(0, 0, 0), 0, 5, 78, 0, CAIRO_FORMAT_RGB24, 0},       // below the image
      {kText, kSans, RGB(0, 0, 0), 0, -2000, 30, 0, CAIRO_FORMAT_ARGB32, 0},  // far left of it
      {kText, kSans, RGB(0, 0, 0), 0, 150, -3, 0, CAIRO_FORMAT_ARGB32, 0},    // top right corner
      {kText, kSans, RGB(40, 40, 40), 0, 3, 30, 0, CAIRO_FORMAT_ARGB32, 32000},  // shifted
      {kText, kItalic, RGB(40, 40, 40), 2, 3, 30, 1, CAIRO_FORMAT_RGB24, 517},
      {"WWW@@@mmm", kLarge, RGB(250, 200, 0), 0, -10, 50, 0, CAIRO_FORMAT_ARGB32, 0},
      {"WWW@@@mmm", kLarge, RGB(0, 100, 200), 9, -10, 50, 1, CAIRO_FORMAT_ARGB32, 0},
      {"i", kSans, RGB(0, 0, 0), 0, 80, 30, 0, CAIRO_FORMAT_ARGB32, 0},    // a single glyph
      {"   ", kSans, RGB(0, 0, 0), 0, 10, 30, 0, CAIRO_FORMAT_ARGB32, 0},  // blanks only
      {kText, kUnhinted, RGB(0, 0, 0), 0, 3, 20, 0, CAIRO_FORMAT_ARGB32, 0},
      {kText, kUnhinted, RGB(0, 0, 0), 1, 3, 20, 0, CAIRO_FORMAT_ARGB32, 0},
  };
  glyph_images::Cache cache;
  for (const Case& c : cases) ExpectCairosBytes(cache, c);
}

// On an image cairo knows to be clear (new and transparent), where it may
// take shortcuts of its own, the glyphs come out as cairo paints them.
TEST(GlyphPaint, GivesCairosBytesOnAClearImage) {
  const Case c{kText, kItalic, RGB(20, 90, 200), 1, 2, 25, 0, CAIRO_FORMAT_ARGB32, 0};
  glyph_images::Cache cache;
  std::vector<unsigned char> bytes[2];
  for (int ours = 0; ours < 2; ++ours) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(image);
    cairo_select_font_face(cr, c.face.family, c.face.slant, c.face.weight);
    cairo_set_font_size(cr, c.face.size);
    cairo_set_source_rgb(cr, GetRValue(c.colour) / 255.0, GetGValue(c.colour) / 255.0,
                         GetBValue(c.colour) / 255.0);
    const std::vector<cairo_glyph_t> glyphs = GlyphsOf(cr, c);
    if (ours) {
      glyph_paint::Target target(cr);
      EXPECT_TRUE(target.Show(cache.For(cairo_get_scaled_font(cr)), c.colour, glyphs.data(),
                              static_cast<int>(glyphs.size())));
    } else {
      cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    bytes[ours].assign(data, data + cairo_image_surface_get_stride(image) * kHeight);
    cairo_surface_destroy(image);
  }
  EXPECT_GT(std::count_if(bytes[0].begin(), bytes[0].end(), [](unsigned char b) { return b; }),
            400);
  EXPECT_TRUE(bytes[0] == bytes[1]);
}

// Positions between pixels go where cairo rounds them, halves included, and
// take part in its overlap test as they are: where that finds no overlap of
// glyphs rounded onto one pixel, Show declines.
TEST(GlyphPaint, RoundsPositionsAsCairoDoes) {
  const Case cases[] = {
      {kText, kSans, RGB(0, 0, 0), 0, 3, 20, 0, CAIRO_FORMAT_ARGB32, 0},
      {kText, kItalic, RGB(200, 0, 0), 1, 2, 25, 1, CAIRO_FORMAT_RGB24, 0},
      {kText, kUnhinted, RGB(0, 0, 0), 0, 3, 20, 0, CAIRO_FORMAT_ARGB32, 0},
  };
  glyph_images::Cache cache;
  int shown = 0, tried = 0;
  for (const Case& c : cases) {
    for (double fraction : {0.25, 0.5, -0.5, 0.4999, 0.7}) {
      shown += ExpectCairosBytes(cache, c, fraction, true);
      ++tried;
    }
  }
  EXPECT_GE(shown, tried * 2 / 3);
}

// Targets whose pixels are not the user space's in whole pixels, or whose
// clip is not whole pixels, are not ours to paint.
TEST(GlyphPaint, TargetsOnlyWholePixelsOfImages) {
  const Case plain{kText, kSans, RGB(0, 0, 0), 0, 3, 20, 0, CAIRO_FORMAT_ARGB32, 0};
  {
    Picture picture(plain);
    EXPECT_TRUE(glyph_paint::Target(picture.cr).Valid());
    cairo_translate(picture.cr, 0.5, 0);
    EXPECT_FALSE(glyph_paint::Target(picture.cr).Valid());
  }
  {
    Picture picture(plain);
    cairo_scale(picture.cr, 2, 2);
    EXPECT_FALSE(glyph_paint::Target(picture.cr).Valid());
  }
  {
    Picture picture(plain);
    cairo_rectangle(picture.cr, 10.5, 10, 40, 40);
    cairo_clip(picture.cr);
    EXPECT_FALSE(glyph_paint::Target(picture.cr).Valid());
  }
  {
    Case a8 = plain;
    a8.format = CAIRO_FORMAT_A8;
    Picture picture(a8);
    EXPECT_FALSE(glyph_paint::Target(picture.cr).Valid());
  }
}

// Shows the case's glyphs (the last moved right by `nudge`) on a picture of
// its own; false when Show declined and left every byte as it was.
bool Declines(glyph_images::Cache& cache, const Case& c, double nudge = 0) {
  Picture picture(c);
  const std::vector<unsigned char> before = picture.Bytes();
  std::vector<cairo_glyph_t> glyphs = GlyphsOf(picture.cr, c);
  glyphs.back().x += nudge;
  glyph_paint::Target target(picture.cr);
  return !target.Show(cache.For(cairo_get_scaled_font(picture.cr)), c.colour, glyphs.data(),
                      static_cast<int>(glyphs.size())) &&
         picture.Bytes() == before;
}

// Positions that are not numbers, colour glyphs and glyphs that cover a
// pixel twice where cairo finds no overlap (ink boxes in fractions of a
// pixel, side by side) are left to cairo, with nothing painted.
TEST(GlyphPaint, DeclinesWhatCairoDrawsOtherwise) {
  glyph_images::Cache cache;
  const Case plain{kText, kSans, RGB(0, 0, 0), 0, 3, 20, 0, CAIRO_FORMAT_ARGB32, 0};
  EXPECT_TRUE(Declines(cache, plain, std::nan("")));
  const Case side{"lllllllllllllllllllllllllllll",
                  kUnhinted,
                  RGB(0, 0, 0),
                  0,
                  3,
                  20,
                  0,
                  CAIRO_FORMAT_ARGB32,
                  0};
  EXPECT_TRUE(Declines(cache, side));
  const Face emoji{"Noto Color Emoji", CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_SLANT_NORMAL, 20};
  EXPECT_TRUE(Declines(cache, Case{"\xF0\x9F\x98\x80\xF0\x9F\x8D\x8E", emoji, RGB(0, 0, 0), 0, 3,
                                   30, 0, CAIRO_FORMAT_ARGB32, 0}));
}

// Draws pieces side by side, line after line, each clipped to a rectangle
// that (when cut) cuts its last glyph and every other one the bottoms of its
// glyphs, or else holds them whole.
void DrawPieces(CairoSurface& surface, HFONT font, const std::vector<std::string>& pieces,
                bool cut = true) {
  SelectObject(&surface, font);
  surface.SetTextColor(RGB(30, 60, 200));
  const int ascent = surface.TextMetrics().tmAscent;
  int x = cut ? -3 : 4, y = 2;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string text = pieces[i];
    const int width = static_cast<int>(Width(surface, text));
    if (x + width > surface.Width()) x = cut ? -3 : 4, y += ascent + 12;
    if (cut) {
      Draw(surface, text, RECT{x, y, x + width - 2, y + (i % 2 ? ascent - 2 : ascent + 8)});
    } else {
      Draw(surface, text, RECT{x - 3, y - 3, x + width + 3, y + ascent + 10});
    }
    x += width + (cut ? 1 : 7);
  }
}

// The pieces drawn in a batch and each at once on images of a size give the
// same pixels, at least minInk of them inked.
void ExpectBatchedAsAtOnce(HFONT font, const std::vector<std::string>& pieces, SIZE size,
                           int minInk, const char* label) {
  CairoSurface batched(size.cx, size.cy), single(size.cx, size.cy);
  batched.BeginTextBatch();
  DrawPieces(batched, font, pieces);
  batched.EndTextBatch();
  DrawPieces(single, font, pieces);
  EXPECT_GT(AllInk(single).count, minInk) << label;
  EXPECT_EQ(Differences(Pixels(batched), Pixels(single)), 0) << label;
}

// Pieces whose clips cut their glyphs wait in a batch and paint as each
// drawn at once under its clip: from our glyph images in plain fonts, and
// through cairo where those decline (the digits of a colour font).
TEST(GlyphPaint, CutPiecesOfABatchPaintAsDrawnAtOnce) {
  CodePageScope scope(CP_WINDOWS_1252);
  struct Style {
    const char* face;
    int height;
    bool italic;
  };
  const Style styles[] = {{"Arial", -15, true},
                          {"Times New Roman", -22, true},
                          {"Arial", -11, false},
                          {"Noto Color Emoji", -20, false}};
  const std::vector<std::string> pieces = {"jiffy", "Wolf", "fly", "0123",
                                           "AVAT",  "yj",   "ff",  "Tql"};
  for (const Style& style : styles) {
    ScopedFont font(style.face, style.height, FW_NORMAL, style.italic);
    ExpectBatchedAsAtOnce(font, pieces, SIZE{200, 90}, 200, style.face);
  }
}

// The bytes of an image of format painted with the pieces through a
// borrowed context, in a batch or each at once, under a clip whose left
// edge lies between pixels when asked.
std::vector<unsigned char> PaintedThroughCairo(cairo_format_t format, bool between, bool batch,
                                               const std::vector<std::string>& pieces) {
  cairo_surface_t* image = cairo_image_surface_create(format, 200, 90);
  cairo_t* cr = cairo_create(image);
  if (between) {
    cairo_rectangle(cr, 20.5, 0, 150, 90);
    cairo_clip(cr);
  }
  {
    CairoSurface surface(cr, 200, 90);
    ScopedFont font("Arial", -15);
    if (batch) surface.BeginTextBatch();
    DrawPieces(surface, font, pieces, false);
    if (batch) surface.EndTextBatch();
  }
  cairo_destroy(cr);
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  std::vector<unsigned char> bytes(data, data + cairo_image_surface_get_stride(image) * 90);
  cairo_surface_destroy(image);
  return bytes;
}

// Where our painting declines the target (an A8 image, a clip between
// pixels), a batch's text goes through cairo and still paints as each piece
// drawn at once, line after line.
TEST(GlyphPaint, BatchesLeftToCairoPaintAsDrawnAtOnce) {
  CodePageScope scope(CP_WINDOWS_1252);
  const std::vector<std::string> pieces = {"Plain",   "words", "on",   "lines", "one", "after",
                                           "another", "then",  "more", "words", "yet"};
  for (const bool between : {false, true}) {
    const cairo_format_t format = between ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_A8;
    const std::vector<unsigned char> single = PaintedThroughCairo(format, between, false, pieces);
    EXPECT_GT(std::count_if(single.begin(), single.end(), [](unsigned char b) { return b != 0; }),
              300);
    EXPECT_TRUE(PaintedThroughCairo(format, between, true, pieces) == single) << format;
  }
}

// Pieces of UTF-8 text with clusters wait in a batch too, their glyphs in
// the fonts of their slots, and paint as each drawn at once: other scripts
// from fallback fonts, combining marks, right-to-left and Indic runs shaped
// by HarfBuzz, emoji in a colour font (drawn at once in the batch), and
// ideographs after Latin in bold, which their font has only as synthetic
// bold, whose ink strays past the extents cairo reads.
TEST(GlyphPaint, Utf8PiecesOfABatchPaintAsDrawnAtOnce) {
  CodePageScope scope(CP_UTF8);
  const std::vector<std::string> pieces = {
      "Gr\xC3\xBC\xC3\x9F caf\xC3\xA9",                                    // Latin-1 letters
      "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",  // Greek
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",  // Cyrillic
      "\xE4\xB8\xAD\xE6\x96\x87 \xE6\x97\xA5\xE6\x9C\xAC",                          // CJK
      "e\xCC\x81"
      "a\xCC\x88"
      "n\xCC\x83 o\xCC\xB2",                                                // combining marks
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",  // Hebrew
      "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",                           // Arabic, joined
      "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80",  // Devanagari
      "ok \xF0\x9F\x98\x80\xE2\x9D\xA4\xEF\xB8\x8F",                               // emoji
      "\xC3\x85ngstr\xC3\xB6m \xE2\x82\xAC"
      "5",
      "s \xE6\xA3\xAD\xE5\x9E\x8C a \xE6\x81\xBB\xE6\x81\xBB",  // Latin, then CJK
  };
  struct Style {
    const char* face;
    int height;
    int weight;
    bool italic;
    bool underline;
  };
  const Style styles[] = {{"Arial", -15, FW_NORMAL, false, false},
                          {"Times New Roman", -19, FW_NORMAL, true, true},
                          {"Arial", -11, FW_NORMAL, true, false},
                          {"Arial", -13, FW_BOLD, false, false}};
  for (const Style& style : styles) {
    ScopedFont font(style.face, style.height, style.weight, style.italic, style.underline);
    ExpectBatchedAsAtOnce(font, pieces, SIZE{260, 200}, 500, style.face);
  }
}

// The blend gives the bytes cairo (pixman) composites for a solid colour
// OVER an image through an A8 mask: random pixels, coverage of every kind
// (0, 255 and between, runs of each) and widths that are not multiples of
// eight, on ARGB32 and RGB24.
TEST(GlyphPaint, BlendGivesTheBytesOfCairosMaskedOver) {
  if (!glyph_blend::Available()) GTEST_SKIP() << "no AVX2: glyphs are composited with pixman";
  std::mt19937 random(7);
  auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
  for (cairo_format_t format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24}) {
    for (int width : {1, 7, 8, 9, 61, 400}) {
      const int height = 5;
      cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
      cairo_surface_t* theirs = cairo_image_surface_create(format, width, height);
      cairo_surface_t* ours = cairo_image_surface_create(format, width, height);
      for (cairo_surface_t* image : {mask, theirs, ours}) cairo_surface_flush(image);
      unsigned char* coverage = cairo_image_surface_get_data(mask);
      const int maskStride = cairo_image_surface_get_stride(mask);
      for (int i = 0; i < maskStride * height; ++i) {
        const int kind = static_cast<int>(random() % 4);  // runs of 0 and 255 as text has
        coverage[i] = kind == 0 ? 0 : kind == 1 ? 255 : byte();
      }
      unsigned char* pixels = cairo_image_surface_get_data(theirs);
      const int stride = cairo_image_surface_get_stride(theirs);
      for (int i = 0; i < stride * height; i += 4) {
        const std::uint8_t alpha = byte();  // premultiplied: no channel above its alpha
        pixels[i + 3] = alpha;
        for (int c = 0; c < 3; ++c) pixels[i + c] = alpha ? byte() % (alpha + 1) : 0;
      }
      std::memcpy(cairo_image_surface_get_data(ours), pixels, static_cast<size_t>(stride) * height);
      for (cairo_surface_t* image : {mask, theirs, ours}) cairo_surface_mark_dirty(image);
      const COLORREF colour = RGB(byte(), byte(), byte());
      cairo_t* cr = cairo_create(theirs);
      cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                           GetBValue(colour) / 255.0);
      cairo_mask_surface(cr, mask, 0, 0);
      cairo_destroy(cr);
      cairo_surface_flush(theirs);
      glyph_blend::Over(
          0xFF000000u | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour),
          coverage, maskStride, cairo_image_surface_get_data(ours), stride, width, height);
      EXPECT_EQ(
          std::memcmp(cairo_image_surface_get_data(ours), cairo_image_surface_get_data(theirs),
                      static_cast<size_t>(stride) * height),
          0)
          << "width " << width << " format " << format;
      for (cairo_surface_t* image : {mask, theirs, ours}) cairo_surface_destroy(image);
    }
  }
}

}  // namespace
