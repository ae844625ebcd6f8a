#include "core/viewer/ResampleKernels.h"

#if defined(__x86_64__)
#include <algorithm>
#include <cstring>

#include <immintrin.h>

// The passes on 256-bit vectors, for the processors that have them.
namespace quorvi::viewer::resample {

__attribute__((target("avx2"))) void FilterRowsAvx2(const TRgbImage& source, uint8_t* target, size_t targetStride,
                                                    int height, const TPlan& plan) {
  const int bytes = source.Width() * 3;
  if (bytes < 32)
    return FilterRowsBase(source, target, targetStride, height, plan);
  const int last = source.Height() - 1;
  const __m256i zero = _mm256_setzero_si256();
  for (int y = 0; y < height; ++y) {
    const int32_t* pairs = &plan.Pairs[static_cast<size_t>(y) * plan.Taps / 2];
    const int start = plan.Start[static_cast<size_t>(y)];
    uint8_t* out = target + targetStride * static_cast<size_t>(y);
    // The last block overlaps the one before it rather than leaving a tail.
    for (int block = 0; block < bytes; block += 32) {
      const int x = std::min(block, bytes - 32);
      __m256i s0 = _mm256_set1_epi32(kHalf), s1 = s0, s2 = s0, s3 = s0;
      for (int k = 0; k < plan.Taps; k += 2) {
        const __m256i a =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source.Row(std::min(start + k, last)) + x));
        const __m256i b =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source.Row(std::min(start + k + 1, last)) + x));
        const __m256i pair = _mm256_set1_epi32(pairs[k / 2]);
        const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
        s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), pair));
        s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), pair));
        s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), pair));
        s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), pair));
      }
      // Unpacking and packing both work within 128-bit halves, so the order comes back.
      const __m256i low = _mm256_packs_epi32(_mm256_srai_epi32(s0, kShift), _mm256_srai_epi32(s1, kShift));
      const __m256i high = _mm256_packs_epi32(_mm256_srai_epi32(s2, kShift), _mm256_srai_epi32(s3, kShift));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(low, high));
    }
  }
}

// Four taps per step: one 16-byte load holds pixels k .. k + 3, a byte shuffle lays
// out (r0 r1 g0 g1 b0 b1 0 0) for taps k, k + 1 in the low half and for k + 2, k + 3 in
// the high half, and one multiply-add weighs both.
__attribute__((target("avx2"))) void FilterColumnsAvx2(const uint8_t* source, size_t sourceStride, TRgbImage& target,
                                                       const TPlan& plan) {
  const __m256i order = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, //
                                         6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
  const int width = target.Width();
  for (int y = 0; y < target.Height(); ++y) {
    const uint8_t* row = source + sourceStride * static_cast<size_t>(y);
    uint8_t* out = target.Row(y);
    const int32_t* pairs = plan.Pairs.data();
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + plan.Start[static_cast<size_t>(x)] * 3;
      __m256i sum = _mm256_setzero_si256();
      for (int k = 0; k < plan.Taps; k += 4, p += 12, pairs += 2) {
        const __m256i bytes = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        const __m256i weights = _mm256_set_m128i(_mm_set1_epi32(pairs[1]), _mm_set1_epi32(pairs[0]));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, order), weights));
      }
      __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
      total = _mm_srai_epi32(_mm_add_epi32(total, _mm_set1_epi32(kHalf)), kShift);
      const uint32_t rgbx =
          static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(total, total), total)));
      std::memcpy(out + 3 * x, &rgbx, 3);
    }
  }
}

bool RunsAvx2() {
  static const bool runs = __builtin_cpu_supports("avx2");
  return runs;
}

} // namespace quorvi::viewer::resample
#endif
