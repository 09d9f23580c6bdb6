// An opaque colour OVER the pixels of a 32-bit image through an A8 mask,
// eight pixels at a time with AVX2: in every channel MUL(colour, m) +
// MUL(pixel, 255 - m), with pixman's rounding, MUL(a, b) = (t + (t >> 8)) >> 8
// for t = a * b + 128 — the bytes pixman composites for OVER of a solid
// colour through an A8 mask onto a8r8g8b8 and x8r8g8b8. pixman's SSE2 loop
// goes four pixels at a time and tests each four for coverage, which text's
// masks, mostly 0 between strokes, keep it guessing at; eight bytes of mask
// at a time skip more and guess less. Where the processor lacks AVX2, glyph
// painting composites with pixman instead.
#pragma once

#include <cstdint>

namespace glyph_blend {

// Whether this processor runs Over.
bool Available();

// colour is 0xFFrrggbb; strides in bytes; mask rows hold at least width bytes.
void Over(std::uint32_t colour, const std::uint8_t* mask, long long maskStride,
          std::uint8_t* pixels, long long pixelStride, int width, int height);

}  // namespace glyph_blend
