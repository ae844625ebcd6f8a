/*
 * Applies a resampling plan in two passes, with SSE2 where the build has it and plain integer
 * loops otherwise. The row pass turns the source into `height` intermediate rows; the column pass
 * reads those rows, not the source, and writes the target. Both start each sum at kHalf, add
 * samples times weights, shift right by kShift and limit the result to a byte. The vector and
 * scalar paths must round and clamp alike, or bytes would differ along a row.
 */
#include "core/viewer/ResampleKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvi::viewer::resample {

namespace {

// The sum already holds kHalf, so the shift rounds to nearest. Clamping is needed because negative
// weights can push a sum below 0 or past 255. A flat value of 200 gives 200 * 16384 + 8192, which
// shifts to 200.
inline uint8_t Clamp8(int32_t v) {
  return static_cast<uint8_t>(std::clamp(v >> kShift, 0, 255));
}

} // namespace

// Rows first: each output row is a weighted sum of whole source rows, and the image
// shrinks before the costlier horizontal pass. Pairs of source bytes (a, b) become 16-bit
// lanes that one multiply-add weighs with (w[k], w[k + 1]).
void FilterRowsBase(const TRgbImage& source, uint8_t* target, size_t targetStride, int height, const TPlan& plan) {
  const int bytes = source.Width() * 3;
  const int last = source.Height() - 1;
  for (int y = 0; y < height; ++y) {
    const int16_t* w = &plan.Weights[static_cast<size_t>(y) * plan.Taps];
    const int32_t* pairs = &plan.Pairs[static_cast<size_t>(y) * plan.Taps / 2];
    const int start = plan.Start[static_cast<size_t>(y)];
    uint8_t* out = target + targetStride * static_cast<size_t>(y);
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Whole blocks of 16 bytes only: a 10-pixel row has 30 bytes, so one block goes here and 14
    // bytes to the scalar loop.
    for (; x + 16 <= bytes; x += 16) {
      __m128i s0 = _mm_set1_epi32(kHalf), s1 = s0, s2 = s0, s3 = s0;
      for (int k = 0; k < plan.Taps; k += 2) {
        // Padding taps can lie below the last row; repeating that row keeps the load inside the
        // image, and their zero weight adds nothing.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source.Row(std::min(start + k, last)) + x));
        const __m128i b =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(source.Row(std::min(start + k + 1, last)) + x));
        const __m128i pair = _mm_set1_epi32(pairs[k / 2]);
        const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
        s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), pair));
        s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), pair));
        s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), pair));
        s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), pair));
      }
      // Saturating to 16 bits and then to 0..255 matches Clamp8.
      const __m128i low = _mm_packs_epi32(_mm_srai_epi32(s0, kShift), _mm_srai_epi32(s1, kShift));
      const __m128i high = _mm_packs_epi32(_mm_srai_epi32(s2, kShift), _mm_srai_epi32(s3, kShift));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < bytes; ++x) {
      int32_t sum = kHalf;
      for (int k = 0; k < plan.Taps; ++k)
        sum += w[k] * source.Row(std::min(start + k, last))[x];
      out[x] = Clamp8(sum);
    }
  }
}

// Then columns.
void FilterColumnsBase(const uint8_t* source, size_t sourceStride, TRgbImage& target, const TPlan& plan) {
  const int width = target.Width();
  for (int y = 0; y < target.Height(); ++y) {
    const uint8_t* row = source + sourceStride * static_cast<size_t>(y);
    uint8_t* out = target.Row(y);
    const int16_t* w = plan.Weights.data();
    const int32_t* pairs = plan.Pairs.data();
    for (int x = 0; x < width; ++x, w += plan.Taps, pairs += plan.Taps / 2) {
      const uint8_t* p = row + plan.Start[static_cast<size_t>(x)] * 3;
#if defined(__SSE2__)
      const __m128i zero = _mm_setzero_si128();
      __m128i sum = _mm_set1_epi32(kHalf);
      for (int k = 0; k < plan.Taps; k += 2, p += 6) {
        // Each load takes four bytes for a three-byte pixel, so the last pair reads one byte past
        // its pixels; the intermediate rows' spare room covers it.
        uint32_t first, second;
        std::memcpy(&first, p, 4);
        std::memcpy(&second, p + 3, 4);
        // r0 r1 g0 g1 b0 b1 x x as 16-bit lanes, times (w[k], w[k + 1]) in pairs.
        const __m128i pixels = _mm_unpacklo_epi8(
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(first)), _mm_cvtsi32_si128(static_cast<int>(second))),
            zero);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(pixels, _mm_set1_epi32(pairs[k / 2])));
      }
      const __m128i packed = _mm_srai_epi32(sum, kShift);
      const uint32_t rgbx =
          static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(packed, packed), zero)));
      // Three bytes, as a fourth would spill into the next pixel or past the end of the row.
      std::memcpy(out + 3 * x, &rgbx, 3);
#else
      int32_t r = kHalf, g = kHalf, b = kHalf;
      for (int k = 0; k < plan.Taps; ++k) {
        r += w[k] * p[3 * k];
        g += w[k] * p[3 * k + 1];
        b += w[k] * p[3 * k + 2];
      }
      out[3 * x] = Clamp8(r);
      out[3 * x + 1] = Clamp8(g);
      out[3 * x + 2] = Clamp8(b);
#endif
    }
  }
}

} // namespace quorvi::viewer::resample
