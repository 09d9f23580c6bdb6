// Glyph images of our own: each glyph's coverage as cairo's image compositor
// draws it at a whole-pixel pen, rendered once through cairo per scaled font
// and glyph, with the ink box cairo's overlap test reads. Painting them
// ourselves (glyph_paint.h) skips cairo's per-glyph lookups, locking and
// extents. Depends on cairo only.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace glyph_images {

// As cairo converts to its 24.8 fixed point: to the nearest 1/256, ties to
// even. Positions mostly are whole pixels, which need no rounding call.
inline long long Fixed(double value) {
  const double scaled = value * 256;
  const long long whole = static_cast<long long>(scaled);
  return static_cast<double>(whole) == scaled ? whole : std::llrint(scaled);
}

struct Image {
  // The pixels that are not 0: the first one's offset from the pen (y down)
  // and their size. Empty for a glyph without ink.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int stride = 0;     // bytes per row: width rounded up to 8, padded with 0
  size_t offset = 0;  // of the first row in FontImages::Pixels
  // cairo's ink box from the pen in its 24.8 fixed point, from which it
  // decides whether glyphs overlap.
  std::int32_t inkLeft = 0;
  std::int32_t inkTop = 0;
  std::int32_t inkRight = 0;
  std::int32_t inkBottom = 0;
  // cairo draws it as this coverage of the source colour; false for colour
  // glyphs, glyphs too large and ink that strays far from its box.
  bool coverage = false;
};

// One scaled font's glyph images, each rendered when first asked for.
class FontImages {
 public:
  explicit FontImages(cairo_scaled_font_t* font);  // keeps a reference
  FontImages(const FontImages&) = delete;
  FontImages& operator=(const FontImages&) = delete;
  ~FontImages();

  // A lookup by glyph id, rendering the glyph the first time.
  const Image& Get(unsigned long glyph) {
    if (glyph < m_index.size() && m_index[glyph] != 0) return m_images[m_index[glyph] - 1];
    return Add(glyph);
  }
  const std::uint8_t* Pixels(const Image& image) const { return m_pixels.data() + image.offset; }
  // The font's largest scale factor in pixels (its em), as cairo's margin
  // for leaving out glyphs far outside a surface uses it.
  double MaxScale() const { return m_maxScale; }

 private:
  const Image& Add(unsigned long glyph);
  Image Render(unsigned long glyph);

  cairo_scaled_font_t* m_font;
  double m_maxScale = 0;
  std::vector<std::int32_t> m_index;  // per glyph id: 1 + its place in m_images, 0 not rendered
  std::vector<Image> m_images;
  std::vector<std::uint8_t> m_pixels;
};

// The images of every scaled font a surface drew with, until trimmed.
class Cache {
 public:
  FontImages& For(cairo_scaled_font_t* font);
  // Lets go of everything once more fonts than a surface commonly uses have
  // gathered; only when no caller holds a FontImages.
  void Trim();

 private:
  std::unordered_map<cairo_scaled_font_t*, std::unique_ptr<FontImages>> m_fonts;
};

}  // namespace glyph_images
