/*
 * Blends one colour into rows of 32-bit pixels by the coverage bytes of a mask. Over walks the
 * rows, and OverRow takes eight pixels at a time through Blend16, then finishes the row with
 * OverPixel; both ways must round alike, or row ends would differ from their middles. Callers must
 * ask Available first: Over does not check the processor, and in builds without the AVX2 code it
 * draws nothing.
 */
#include "platform/draw/glyph_blend.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TESSELLO_BLEND_AVX2 1
#endif

namespace glyph_blend {

#ifdef TESSELLO_BLEND_AVX2

namespace {

// Divides a * b by 255, rounded to nearest, without a division: 255 * 255 gives t = 65153, then
// (65153 + 254) >> 8 = 255.
std::uint32_t Mul(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// One pixel, for the ends of rows.
std::uint32_t OverPixel(std::uint32_t colour, std::uint32_t m, std::uint32_t pixel) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // The two products are at most m and 255 - m, so a channel's sum stays within 255 and never
    // carries into the next.
    out |= (Mul((colour >> shift) & 0xFF, m) + Mul((pixel >> shift) & 0xFF, 255 - m)) << shift;
  }
  return out;
}

// MUL of sixteen channels in 16 bits.
__attribute__((target("avx2"))) __m256i Mul16(__m256i a, __m256i b) {
  // t is at most 65153, so it fits an unsigned 16-bit lane.
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
  // The high half of t * 257 is (t * 256 + t) >> 16, the same value as (t + (t >> 8)) >> 8 in Mul.
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Four pixels' channels and their coverage (each byte of m for four
// channels), blended in 16 bits.
__attribute__((target("avx2"))) __m256i Blend16(__m256i colour, __m256i m, __m256i pixels) {
  const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), m);
  return _mm256_add_epi16(Mul16(colour, m), Mul16(pixels, rest));
}

// The target attribute allows AVX2 in this function alone, so the rest of the program still runs
// on processors without it.
__attribute__((target("avx2"))) void OverRow(std::uint32_t colour, const std::uint8_t* mask,
                                             std::uint8_t* row, int width) {
  const __m256i colour16 = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(colour)));
  const __m256i solid = _mm256_set1_epi32(static_cast<int>(colour));
  // Each of four coverage bytes repeated for the four channels of its pixel.
  const __m128i low = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
  const __m128i high = _mm_setr_epi8(4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    std::uint64_t coverage;
    std::memcpy(&coverage, mask + x, 8);
    if (coverage == 0) continue;
    __m256i* at = reinterpret_cast<__m256i*>(row + 4 * x);
    // At full coverage the blend equals the colour itself, so the old pixels need not be read.
    if (coverage == ~0ull) {
      _mm256_storeu_si256(at, solid);
      continue;
    }
    const __m128i m = _mm_cvtsi64_si128(static_cast<long long>(coverage));
    const __m256i pixels = _mm256_loadu_si256(at);
    const __m256i first = Blend16(colour16, _mm256_cvtepu8_epi16(_mm_shuffle_epi8(m, low)),
                                  _mm256_cvtepu8_epi16(_mm256_castsi256_si128(pixels)));
    const __m256i second = Blend16(colour16, _mm256_cvtepu8_epi16(_mm_shuffle_epi8(m, high)),
                                   _mm256_cvtepu8_epi16(_mm256_extracti128_si256(pixels, 1)));
    // packus works within 128-bit lanes: pixels come out 0 1 4 5 2 3 6 7.
    const __m256i packed = _mm256_packus_epi16(first, second);
    // 0xD8 takes the 64-bit quarters in the order 0, 2, 1, 3, which puts the pixels back as 0 to
    // 7.
    _mm256_storeu_si256(at, _mm256_permute4x64_epi64(packed, 0xD8));
  }
  // The last width % 8 pixels go singly, so nothing past the row's end is read or written.
  for (; x < width; ++x) {
    if (mask[x] == 0) continue;
    std::uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    pixel = OverPixel(colour, mask[x], pixel);
    std::memcpy(row + 4 * x, &pixel, 4);
  }
}

}  // namespace

bool Available() {
  // The processor is asked once; later calls reuse the answer.
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

void Over(std::uint32_t colour, const std::uint8_t* mask, long long maskStride,
          std::uint8_t* pixels, long long pixelStride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    OverRow(colour, mask + y * maskStride, pixels + y * pixelStride, width);
  }
}

#else

bool Available() { return false; }

void Over(std::uint32_t, const std::uint8_t*, long long, std::uint8_t*, long long, int, int) {}

#endif

}  // namespace glyph_blend
