#include "platform/draw/glyph_paint.h"

#include <pixman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/draw/glyph_blend.h"

namespace glyph_paint {

namespace {

// Larger masks (huge fonts over a large clip) are left to cairo.
constexpr long long kMaxMaskBytes = 4 << 20;
// A whole number of pixels that an int holds with room to spare.
bool Whole(double value) { return value == std::floor(value) && std::fabs(value) < (1 << 30); }

// As cairo rounds a glyph's position to the pixel its image goes to:
// floor(value + 0.5), as a truncation and a step down for negative fractions.
long long PixelOf(double value) {
  const double up = value + 0.5;
  const long long whole = static_cast<long long>(up);
  return whole - (up < static_cast<double>(whole));
}

// Eight coverage bytes at a time in a 64-bit word.
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// Bit 7 of each byte that is not 0.
std::uint64_t NonZero(std::uint64_t bytes) { return (((bytes & ~kHigh) + ~kHigh) | bytes) & kHigh; }

// Each byte a + b, kept at 255 as pixman's ADD of coverage keeps it.
std::uint64_t SaturatedSum(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t low = (a & ~kHigh) + (b & ~kHigh);  // carries into bit 7
  const std::uint64_t sum = low ^ ((a ^ b) & kHigh);
  const std::uint64_t carried = ((a & b) | ((a | b) & ~sum)) & kHigh;
  return sum | ((carried >> 7) * 0xFF);
}

// Copies a row of coverage (a multiple of 8 bytes) onto zeros of the mask.
void CopyRow(std::uint8_t* mask, const std::uint8_t* row, int bytes) {
  for (int i = 0; i < bytes; i += 8) std::memcpy(mask + i, row + i, 8);
}

// Adds a row of coverage (a multiple of 8 bytes) into the mask; true where
// a byte that was not 0 meets one that is not.
bool AddRow(std::uint8_t* mask, const std::uint8_t* row, int bytes) {
  std::uint64_t twice = 0;
  for (int i = 0; i < bytes; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, mask + i, 8);
    std::memcpy(&b, row + i, 8);
    twice |= NonZero(a) & NonZero(b);
    a = SaturatedSum(a, b);
    std::memcpy(mask + i, &a, 8);
  }
  return twice != 0;
}

// The formats whose pixels cairo composites glyphs onto as pixman's of
// these codes; false for others.
bool PixmanFormat(cairo_format_t format, pixman_format_code_t& code) {
  if (format == CAIRO_FORMAT_ARGB32) code = PIXMAN_a8r8g8b8;
  if (format == CAIRO_FORMAT_RGB24) code = PIXMAN_x8r8g8b8;
  return format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
}

// cr's clip in pixels, shifted by (dx, dy); false when it is not whole-pixel rectangles.
bool ClipBoxes(cairo_t* cr, int dx, int dy, const Box& bounds, std::vector<Box>& boxes) {
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  bool whole = list->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; whole && i < list->num_rectangles; ++i) {
    const cairo_rectangle_t& r = list->rectangles[i];
    whole = Whole(r.x) && Whole(r.y) && Whole(r.x + r.width) && Whole(r.y + r.height);
    if (!whole) break;
    const Box box =
        bounds.Within(Box{static_cast<int>(std::max<double>(r.x + dx, INT_MIN / 2)),
                          static_cast<int>(std::max<double>(r.y + dy, INT_MIN / 2)),
                          static_cast<int>(std::min<double>(r.x + r.width + dx, INT_MAX / 2)),
                          static_cast<int>(std::min<double>(r.y + r.height + dy, INT_MAX / 2))});
    if (!box.Empty()) boxes.push_back(box);
  }
  cairo_rectangle_list_destroy(list);
  return whole;
}

// cairo's test of a glyph's ink box against the union of those before it,
// in 24.8 fixed point; boxes without area take no part.
struct InkUnion {
  long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
  bool overlap = false;

  void Add(long long l, long long t, long long r, long long b) {
    if (l == r || t == b) return;
    overlap = overlap || (r > left && l < right && b > top && t < bottom);
    left = std::min(left, l), top = std::min(top, t);
    right = std::max(right, r), bottom = std::max(bottom, b);
  }
};

}  // namespace

Box Reach(const glyph_images::Image& image, double x, double y) {
  const int left = static_cast<int>(PixelOf(x)) + image.left;
  const int top = static_cast<int>(PixelOf(y)) + image.top;
  return Box{left, top, left + image.width, top + image.height};
}

bool WholePixelsOfAnImage(cairo_t* cr, int* dx, int* dy) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  double scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(target, &scaleX, &scaleY);
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  const double x = matrix.x0 + offsetX, y = matrix.y0 + offsetY;
  if (!(scaleX == 1 && scaleY == 1 && matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 &&
        matrix.yx == 0 && Whole(x) && Whole(y))) {
    return false;
  }
  if (dx) *dx = static_cast<int>(x);
  if (dy) *dy = static_cast<int>(y);
  return true;
}

Target::Target(cairo_t* cr) {
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
      !WholePixelsOfAnImage(cr, &m_dx, &m_dy)) {
    return;
  }
  cairo_surface_t* target = cairo_get_group_target(cr);
  pixman_format_code_t format;
  if (!PixmanFormat(cairo_image_surface_get_format(target), format)) return;
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  m_bounds =
      Box{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
  if (!data || !ClipBoxes(cr, m_dx, m_dy, m_bounds, m_clip)) return;
  m_clipExtents = kNoBox;
  for (const Box& box : m_clip) m_clipExtents = m_clipExtents.Joined(box);
  m_image = pixman_image_create_bits(format, m_bounds.right, m_bounds.bottom,
                                     reinterpret_cast<std::uint32_t*>(data),
                                     cairo_image_surface_get_stride(target));
  if (m_image) m_surface = cairo_surface_reference(target);
}

Target::~Target() {
  if (m_image) pixman_image_unref(m_image);
  if (m_surface) cairo_surface_destroy(m_surface);
}

bool Target::Show(glyph_images::FontImages& font, COLORREF colour, const cairo_glyph_t* glyphs,
                  int count, const std::vector<Cut>& cuts) {
  if (!m_image || !Place(font, glyphs, count, cuts)) return false;
  if (m_placed.empty()) return true;  // nothing reaches the clip
  Box box = kNoBox;
  for (const Placed& placed : m_placed) box = box.Joined(placed.reach);
  const Box area = box.Within(m_clipExtents);
  Prefetch(area);
  if (!BuildMask(font, box)) return false;
  cairo_surface_flush(m_surface);
  Composite(colour, box, area);
  cairo_surface_mark_dirty(m_surface);
  return true;
}

// The glyphs in pixels with their images, and cairo's overlap verdict. As
// cairo does, glyphs placed more than ten ems outside the image are left out
// before anything else.
bool Target::Place(glyph_images::FontImages& font, const cairo_glyph_t* glyphs, int count,
                   const std::vector<Cut>& cuts) {
  m_placed.clear();
  const double margin = 10 * font.MaxScale();
  InkUnion ink;
  auto cut = cuts.begin();
  for (int i = 0; i < count; ++i) {
    while (cut != cuts.end() && cut->first + cut->count <= i) ++cut;
    const bool inCut = cut != cuts.end() && cut->first <= i;
    const double x = glyphs[i].x + m_dx, y = glyphs[i].y + m_dy;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (x < m_bounds.left - margin || x > m_bounds.right + margin || y < m_bounds.top - margin ||
        y > m_bounds.bottom + margin) {
      continue;
    }
    const glyph_images::Image& image = font.Get(glyphs[i].index);
    if (!image.coverage) return false;
    const long long fx = glyph_images::Fixed(x), fy = glyph_images::Fixed(y);
    ink.Add(fx + image.inkLeft, fy + image.inkTop, fx + image.inkRight, fy + image.inkBottom);

    if (image.width == 0) continue;
    Placed placed{0, 0, image, inCut, Reach(image, x, y)};
    placed.x = placed.reach.left, placed.y = placed.reach.top;
    if (inCut) {  // only glyphs the clip cuts need cutting
      const Box& clip = cut->clip;
      const Box within = placed.reach.Within(
          Box{clip.left + m_dx, clip.top + m_dy, clip.right + m_dx, clip.bottom + m_dy});
      placed.cut = within.left != placed.reach.left || within.top != placed.reach.top ||
                   within.right != placed.reach.right || within.bottom != placed.reach.bottom;
      placed.reach = within;
    }
    if (!placed.reach.Within(m_clipExtents).Empty()) m_placed.push_back(placed);
  }
  m_overlap = ink.overlap;
  return true;
}

// Asks for the area's rows of the image while the mask is built: text mostly
// lands on rows not touched for a while, and reading them one after another
// as pixman composites would wait for memory at each.
void Target::Prefetch(const Box& area) const {
  if (area.Empty()) return;
  const auto* data = reinterpret_cast<const char*>(pixman_image_get_data(m_image));
  const long long stride = pixman_image_get_stride(m_image);
  for (int y = area.top; y < area.bottom; ++y) {
    const char* row = data + y * stride;
    for (long long x = 4LL * area.left; x < 4LL * area.right + 63; x += 64) {
      __builtin_prefetch(row + std::min(x, 4LL * area.right - 1), 1);
    }
  }
}

// Adds the part of a glyph's coverage within its reach, byte by byte (only
// glyphs at the ends of cut pieces come here).
bool Target::AddCut(std::uint8_t* mask, long long stride, const Box& box, const Placed& placed,
                    const std::uint8_t* pixels) {
  bool twice = false;
  const Box& reach = placed.reach;
  for (int y = reach.top; y < reach.bottom; ++y) {
    std::uint8_t* to = mask + (y - box.top) * stride;
    const std::uint8_t* from = pixels + (y - placed.y) * placed.image.stride;
    for (int x = reach.left; x < reach.right; ++x) {
      std::uint8_t& sum = to[x - box.left];
      const std::uint8_t add = from[x - placed.x];
      twice |= sum != 0 && add != 0;
      sum = static_cast<std::uint8_t>(std::min(255, sum + add));
    }
  }
  return twice;
}

// The saturated sum of the placed glyphs' coverage over box; false when
// cairo would composite glyph by glyph (no overlap found) yet a pixel is
// covered twice, which one composite of the sum cannot give.
bool Target::BuildMask(const glyph_images::FontImages& font, const Box& box) {
  const long long width = static_cast<long long>(box.right) - box.left;
  const long long height = static_cast<long long>(box.bottom) - box.top;
  const long long stride = (width + 7 + 7) / 8 * 8;  // room for a glyph's padded rows
  if (stride * height > kMaxMaskBytes) return false;
  m_maskStride = static_cast<int>(stride);
  m_mask.assign(static_cast<size_t>(stride / 8 * height), 0);
  auto* mask = reinterpret_cast<std::uint8_t*>(m_mask.data());
  bool twice = false;
  int written = INT_MIN;  // right of every glyph's coverage summed so far
  for (const Placed& placed : m_placed) {
    const glyph_images::Image& image = placed.image;
    const std::uint8_t* pixels = font.Pixels(image);
    const bool alone = placed.x >= written;  // nothing summed yet from its left column on
    written = std::max(written, placed.reach.right);
    if (placed.cut) {
      twice |= AddCut(mask, stride, box, placed, pixels);
      continue;
    }
    std::uint8_t* at = mask + (placed.y - box.top) * stride + (placed.x - box.left);
    for (int row = 0; row < image.height; ++row) {
      if (alone) {
        CopyRow(at + row * stride, pixels + row * image.stride, image.stride);
      } else {
        twice |= AddRow(at + row * stride, pixels + row * image.stride, image.stride);
      }
    }
  }
  return m_overlap || !twice;
}

// The colour OVER the image through the mask, within each clip rectangle.
void Target::Composite(COLORREF colour, const Box& box, const Box& area) {
  const std::uint32_t solid =
      0xFF000000u | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
  if (!glyph_blend::Available()) {
    CompositeWithPixman(colour, box, area);
    return;
  }
  auto* pixels = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(m_image));
  const long long stride = pixman_image_get_stride(m_image);
  const auto* mask = reinterpret_cast<const std::uint8_t*>(m_mask.data());
  for (const Box& clip : m_clip) {
    const Box part = area.Within(clip);
    if (part.Empty()) continue;
    glyph_blend::Over(
        solid,
        mask + (part.top - box.top) * static_cast<long long>(m_maskStride) + (part.left - box.left),
        m_maskStride, pixels + part.top * stride + 4LL * part.left, stride, part.right - part.left,
        part.bottom - part.top);
  }
}

void Target::CompositeWithPixman(COLORREF colour, const Box& box, const Box& area) {
  const pixman_color_t solid{static_cast<std::uint16_t>(GetRValue(colour) * 257),
                             static_cast<std::uint16_t>(GetGValue(colour) * 257),
                             static_cast<std::uint16_t>(GetBValue(colour) * 257), 0xFFFF};
  pixman_image_t* source = pixman_image_create_solid_fill(&solid);
  pixman_image_t* mask =
      pixman_image_create_bits(PIXMAN_a8, box.right - box.left, box.bottom - box.top,
                               reinterpret_cast<std::uint32_t*>(m_mask.data()), m_maskStride);
  for (const Box& clip : m_clip) {
    const Box part = area.Within(clip);
    if (part.Empty()) continue;
    pixman_image_composite32(PIXMAN_OP_OVER, source, mask, m_image, 0, 0, part.left - box.left,
                             part.top - box.top, part.left, part.top, part.right - part.left,
                             part.bottom - part.top);
  }
  pixman_image_unref(mask);
  pixman_image_unref(source);
}

}  // namespace glyph_paint
