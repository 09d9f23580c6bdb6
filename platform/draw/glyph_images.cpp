#include "platform/draw/glyph_images.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glyph_images {

namespace {

// Beyond these, glyphs are left to cairo: their images would cost more
// memory than drawing them through cairo costs time.
constexpr unsigned long kMaxGlyphId = 1ul << 20;
constexpr int kMaxSide = 1024;
// Room around the ink box in which ink that strays outside it shows; a
// glyph with such ink is left to cairo.
constexpr int kMargin = 4;
constexpr size_t kMaxFonts = 64;

// A transparent ARGB32 scratch image with the glyph drawn on it in one
// colour with its pen at (penX, penY).
struct Scratch {
  cairo_surface_t* surface;
  const unsigned char* data = nullptr;
  int stride = 0;
  Scratch(cairo_scaled_font_t* font, unsigned long glyph, int width, int height, int penX, int penY,
          double grey)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_set_scaled_font(cr, font);
    const cairo_glyph_t at{glyph, static_cast<double>(penX), static_cast<double>(penY)};
    cairo_show_glyphs(cr, &at, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    data = cairo_image_surface_get_data(surface);
    stride = cairo_image_surface_get_stride(surface);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { cairo_surface_destroy(surface); }
  std::uint32_t At(int x, int y) const {
    std::uint32_t pixel = 0;
    if (data) std::memcpy(&pixel, data + y * stride + 4 * x, 4);
    return pixel;
  }
};

// A pixel of coverage m drawn in white is (m, m, m, m) and in black (m, 0, 0, 0);
// a colour glyph ignores the source, and component alpha differs per channel.
bool IsCoverage(std::uint32_t white, std::uint32_t black) {
  const std::uint32_t m = white >> 24;
  return white == m * 0x01010101u && black == m << 24;
}

}  // namespace

FontImages::FontImages(cairo_scaled_font_t* font) : m_font(cairo_scaled_font_reference(font)) {
  cairo_matrix_t scale;
  cairo_scaled_font_get_scale_matrix(font, &scale);
  m_maxScale = std::max(std::hypot(scale.xx, scale.yx), std::hypot(scale.xy, scale.yy));
}

FontImages::~FontImages() { cairo_scaled_font_destroy(m_font); }

const Image& FontImages::Add(unsigned long glyph) {
  static const Image kLeftToCairo;
  if (glyph >= kMaxGlyphId) return kLeftToCairo;
  if (glyph >= m_index.size()) m_index.resize(std::max<size_t>(glyph + 1, 2 * m_index.size()), 0);
  m_images.push_back(Render(glyph));
  m_index[glyph] = static_cast<std::int32_t>(m_images.size());
  return m_images.back();
}

// Draws the glyph through cairo twice, in white and in black, into room
// around its ink box, and keeps the pixels that are not 0 when both show
// plain coverage.
Image FontImages::Render(unsigned long glyph) {
  cairo_glyph_t at{glyph, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(m_font, &at, 1, &extents);
  Image image;
  image.inkLeft = static_cast<std::int32_t>(Fixed(extents.x_bearing));
  image.inkTop = static_cast<std::int32_t>(Fixed(extents.y_bearing));
  image.inkRight = static_cast<std::int32_t>(Fixed(extents.x_bearing + extents.width));
  image.inkBottom = static_cast<std::int32_t>(Fixed(extents.y_bearing + extents.height));
  if (!(extents.width < kMaxSide && extents.height < kMaxSide)) return image;  // also NaN
  const int left = static_cast<int>(std::floor(extents.x_bearing)) - kMargin;
  const int top = static_cast<int>(std::floor(extents.y_bearing)) - kMargin;
  const int width = static_cast<int>(std::ceil(extents.x_bearing + extents.width)) + kMargin - left;
  const int height =
      static_cast<int>(std::ceil(extents.y_bearing + extents.height)) + kMargin - top;
  const Scratch white(m_font, glyph, width, height, -left, -top, 1);
  const Scratch black(m_font, glyph, width, height, -left, -top, 0);
  int x0 = width, y0 = height, x1 = 0, y1 = 0;  // the pixels that are not 0
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = white.At(x, y);
      if (!IsCoverage(pixel, black.At(x, y))) return image;
      if (pixel == 0) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y);
      x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    }
  }
  image.coverage = true;
  if (x0 >= x1) return image;  // no ink
  // Ink outside the ink box rounded out to pixels (synthetic bold spreads
  // the outline past the extents cairo reads) is cut where cairo composites
  // glyphs within their extents and kept where it does not: only cairo
  // knows which, so such a glyph is left to it.
  if (x0 < kMargin || y0 < kMargin || x1 > width - kMargin || y1 > height - kMargin) {
    image.coverage = false;
    return image;
  }
  image.left = left + x0;
  image.top = top + y0;
  image.width = x1 - x0;
  image.height = y1 - y0;
  image.stride = (image.width + 7) / 8 * 8;
  image.offset = m_pixels.size();
  m_pixels.resize(m_pixels.size() + static_cast<size_t>(image.stride) * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = m_pixels.data() + image.offset + static_cast<size_t>(y) * image.stride;
    for (int x = 0; x < image.width; ++x) row[x] = white.At(x0 + x, y0 + y) >> 24;
  }
  return image;
}

FontImages& Cache::For(cairo_scaled_font_t* font) {
  std::unique_ptr<FontImages>& images = m_fonts[font];
  if (!images) images = std::make_unique<FontImages>(font);
  return *images;
}

void Cache::Trim() {
  if (m_fonts.size() > kMaxFonts) m_fonts.clear();
}

}  // namespace glyph_images
