// The ink boxes of the cairo fonts' byte tables, which decide what text a
// batch may gather unclipped, hold every pixel their glyphs put down.
#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/draw/cairo_fonts.h"
#include "platform/draw/gdi.h"

namespace {

// Every pixel that a byte's glyph darkens, drawn alone at a whole-pixel pen,
// lies inside the ink box of the font's table, for the faces and styles the
// markup reaches and sizes from tiny to large.
TEST(CairoInkBoxes, HoldEveryPixelOfTheirGlyph) {
  cairo_fonts::FontCache cache;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, 256, 256);
  cairo_t* cr = cairo_create(image);
  int checked = 0;
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "Tahoma"}) {
    for (int style = 0; style < 4; ++style) {
      for (int em : {5, 8, 11, 13, 16, 21, 32, 47}) {
        LogFont request;
        request.face = face;
        request.height = -em;
        request.weight = style & 1 ? FW_BOLD : FW_NORMAL;
        request.italic = style & 2 ? 1 : 0;
        cairo_fonts::Font& font = cache.Get(request, 96);
        if (!font.tablesBuilt) cairo_fonts::BuildTables(font);
        ASSERT_NE(font.scaled, nullptr) << face;
        cairo_set_scaled_font(cr, font.scaled);
        for (int byte = 0x20; byte < 256; ++byte) {
          if (font.box[byte]) continue;
          cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
          cairo_paint(cr);
          cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
          const int penX = 100, baseline = 150;
          const cairo_glyph_t glyph{font.glyph[byte], penX, baseline};
          cairo_show_glyphs(cr, &glyph, 1);
          cairo_surface_flush(image);
          const unsigned char* data = cairo_image_surface_get_data(image);
          const int stride = cairo_image_surface_get_stride(image);
          const cairo_fonts::InkBox& ink = font.ink[byte];
          for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
              if (!data[y * stride + x]) continue;
              ++checked;
              const bool inside = x >= penX + ink.left && x < penX + ink.right &&
                                  y >= baseline + ink.top && y < baseline + ink.bottom;
              ASSERT_TRUE(inside) << face << " style " << style << " em " << em << " byte " << byte
                                  << " at " << x - penX << "," << y - baseline;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 100000);
  cairo_destroy(cr);
  cairo_surface_destroy(image);
}

}  // namespace
