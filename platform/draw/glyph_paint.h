// Glyphs painted straight onto an image's pixels from our own glyph images
// (glyph_images.h), with the very bytes cairo_show_glyphs gives for the same
// call. cairo's image compositor composites a solid source OVER the target
// through each glyph's coverage, or, where it finds the glyphs' ink boxes
// overlapping, through one mask of their saturated sum. We build that sum for
// the whole call (a line of text) and composite it once (glyph_blend.h, or
// pixman): the very operation of cairo's mask, and where no pixel is covered
// twice the same bytes as glyph by glyph. Where cairo would go glyph by glyph
// over a pixel covered twice, Show declines and cairo draws. Row after row of
// one composite, instead of glyph after glyph, also reads the target in
// order. Depends on cairo and pixman.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/draw/glyph_images.h"

typedef union pixman_image pixman_image_t;  // NOLINT: pixman's, kept out of callers

namespace glyph_paint {

struct Box {
  int left, top, right, bottom;  // pixels, right and bottom excluded

  bool Empty() const { return right <= left || bottom <= top; }
  Box Within(const Box& o) const {
    return Box{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
  }
  Box Joined(const Box& o) const {  // the smallest box holding both (this may be kNoBox)
    return Box{std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
               std::max(bottom, o.bottom)};
  }
};
// Empty, and nothing for Joined to keep.
constexpr Box kNoBox{INT_MAX, INT_MAX, INT_MIN, INT_MIN};

// The pixels a glyph's image covers with its pen at (x, y), as cairo places it.
Box Reach(const glyph_images::Image& image, double x, double y);

// Glyphs [first, first + count) of a call cut to a rectangle of user space,
// as drawing them under that clip would cut them.
struct Cut {
  int first, count;
  Box clip;
};

// Whether user space maps onto the pixels of the image cr draws on one to
// one, shifted by whole pixels (then set in dx, dy): only there are a glyph's
// pixels those its image and ink box promise and a clip pixel-aligned.
bool WholePixelsOfAnImage(cairo_t* cr, int* dx = nullptr, int* dy = nullptr);

class Target {
 public:
  // The image under cr, when it is ARGB32 or RGB24, user space maps onto its
  // pixels one to one shifted by whole pixels, cr draws with OVER and its
  // clip is whole-pixel rectangles; else not Valid. Holds for as long as
  // those stay as they are.
  explicit Target(cairo_t* cr);
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target();
  bool Valid() const { return m_image != nullptr; }

  // Paints the glyphs (positions in user space) of the font in an opaque
  // colour as cairo_show_glyphs with that source would on cr, those of the
  // cuts (in order, apart) each within its clip. False, having painted
  // nothing, where that cannot be promised: a glyph not of plain coverage, a
  // pixel covered twice without cairo's mask, a mask too large.
  bool Show(glyph_images::FontImages& font, COLORREF colour, const cairo_glyph_t* glyphs, int count,
            const std::vector<Cut>& cuts = {});

 private:
  struct Placed {
    int x, y;                   // of the image's first pixel
    glyph_images::Image image;  // a copy: rendering more glyphs moves the font's
    bool cut;
    Box reach;  // the pixels it covers, within its cut's clip
  };
  bool Place(glyph_images::FontImages& font, const cairo_glyph_t* glyphs, int count,
             const std::vector<Cut>& cuts);
  void Prefetch(const Box& area) const;
  bool BuildMask(const glyph_images::FontImages& font, const Box& box);
  static bool AddCut(std::uint8_t* mask, long long stride, const Box& box, const Placed& placed,
                     const std::uint8_t* pixels);
  void Composite(COLORREF colour, const Box& box, const Box& area);
  void CompositeWithPixman(COLORREF colour, const Box& box, const Box& area);

  cairo_surface_t* m_surface = nullptr;
  pixman_image_t* m_image = nullptr;
  int m_dx = 0, m_dy = 0;  // user space to pixels
  Box m_bounds{};          // the image
  std::vector<Box> m_clip;
  Box m_clipExtents{};
  // Of the call being shown: its glyphs that reach the clip, whether cairo
  // finds their ink overlapping, and the sum of their coverage.
  std::vector<Placed> m_placed;
  bool m_overlap = false;
  std::vector<std::uint64_t> m_mask;
  int m_maskStride = 0;  // bytes
};

}  // namespace glyph_paint
