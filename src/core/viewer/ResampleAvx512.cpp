#include "core/viewer/ResampleKernels.h"

#if defined(__x86_64__)
#include <algorithm>
#include <array>

// GCC 12 takes the placeholder operand of its own AVX-512 intrinsics for an uninitialised
// variable (its bug 105593).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

// The passes on 512-bit vectors. The column pass places every pixel's eight taps with one
// byte permutation, which needs the VBMI extension; the multiply-adds accumulate in one
// step with VNNI.
#define QUORVI_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vnni")))

namespace quorvi::viewer::resample {

namespace {

// Lane j of the spread holds taps 2j and 2j + 1 of eight loaded pixels as 16-bit values
// (r, r', g, g', b, b', 0, 0); only the low byte of each of the first six is filled.
constexpr std::array<uint8_t, 64> kSpread = [] {
  std::array<uint8_t, 64> index{};
  for (int lane = 0; lane < 4; ++lane)
    for (int channel = 0; channel < 3; ++channel)
      for (int tap = 0; tap < 2; ++tap)
        index[16 * lane + 2 * (2 * channel + tap)] = static_cast<uint8_t>(3 * (2 * lane + tap) + channel);
  return index;
}();
constexpr __mmask64 kSpreadMask = 0x0555055505550555;

// Bytes 0-2 of each lane, one pixel per lane, gathered into twelve bytes.
constexpr std::array<uint8_t, 64> kGather = [] {
  std::array<uint8_t, 64> index{};
  for (int lane = 0; lane < 4; ++lane)
    for (int channel = 0; channel < 3; ++channel)
      index[3 * lane + channel] = static_cast<uint8_t>(16 * lane + channel);
  return index;
}();

// The sums of one output pixel: per lane (r, g, b, 0) over two of its taps. Steps is the
// number of eight-tap groups when known at compile time, 0 when not.
template <int Steps> QUORVI_AVX512 inline __m512i PixelSums(const uint8_t* p, const int32_t* weights, int taps) {
  const __m512i spread = _mm512_loadu_si512(kSpread.data());
  const int steps = Steps > 0 ? Steps : (taps + 7) / 8;
  __m512i sum = _mm512_setzero_si512();
  for (int s = 0; s < steps; ++s, p += 24, weights += 16) {
    // Eight taps end at most two pixels past the row and 32 bytes reach three more, inside
    // the rows' spare room; a last group of four taps takes 16 bytes for the same reason.
    const __m512i bytes = taps - 8 * s > 4
                              ? _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)))
                              : _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    sum = _mm512_dpwssd_epi32(sum, _mm512_maskz_permutexvar_epi8(kSpreadMask, spread, bytes),
                              _mm512_loadu_si512(weights));
  }
  return sum;
}

// Four pixels' lanes summed to one lane per pixel, rounded and packed into twelve bytes.
QUORVI_AVX512 inline __m128i FourPixels(__m512i a, __m512i b, __m512i c, __m512i d) {
  const __m512i ab = _mm512_add_epi32(_mm512_shuffle_i32x4(a, b, _MM_SHUFFLE(1, 0, 1, 0)),
                                      _mm512_shuffle_i32x4(a, b, _MM_SHUFFLE(3, 2, 3, 2)));
  const __m512i cd = _mm512_add_epi32(_mm512_shuffle_i32x4(c, d, _MM_SHUFFLE(1, 0, 1, 0)),
                                      _mm512_shuffle_i32x4(c, d, _MM_SHUFFLE(3, 2, 3, 2)));
  const __m512i sums = _mm512_add_epi32(_mm512_shuffle_i32x4(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)),
                                        _mm512_shuffle_i32x4(ab, cd, _MM_SHUFFLE(3, 1, 3, 1)));
  const __m512i total = _mm512_srai_epi32(_mm512_add_epi32(sums, _mm512_set1_epi32(kHalf)), kShift);
  const __m512i packed = _mm512_packus_epi16(_mm512_packs_epi32(total, total), total);
  return _mm512_castsi512_si128(_mm512_permutexvar_epi8(_mm512_loadu_si512(kGather.data()), packed));
}

template <int Steps>
QUORVI_AVX512 void FilterColumnsRows(const uint8_t* source, size_t sourceStride, TRgbImage& target, const TPlan& plan) {
  const size_t perOutput = static_cast<size_t>((plan.Taps + 7) / 8) * 16;
  const int width = target.Width();
  const int* start = plan.Start.data();
  const int32_t* weights = plan.WidePairs.data();
  for (int y = 0; y < target.Height(); ++y) {
    const uint8_t* row = source + sourceStride * static_cast<size_t>(y);
    uint8_t* out = target.Row(y);
    const auto sums = [&](int x) QUORVI_AVX512 {
      return x < width ? PixelSums<Steps>(row + start[x] * 3, weights + static_cast<size_t>(x) * perOutput, plan.Taps)
                       : _mm512_setzero_si512();
    };
    int x = 0;
    // A full store writes four bytes past the pixels, which the next step overwrites.
    for (; x + 6 <= width; x += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x),
                       FourPixels(sums(x), sums(x + 1), sums(x + 2), sums(x + 3)));
    for (; x < width; x += 4)
      _mm_mask_storeu_epi8(out + 3 * x, (__mmask16{1} << (3 * std::min(4, width - x))) - 1,
                           FourPixels(sums(x), sums(x + 1), sums(x + 2), sums(x + 3)));
  }
}

} // namespace

QUORVI_AVX512 void FilterRowsAvx512(const TRgbImage& source, uint8_t* target, size_t targetStride, int height,
                                    const TPlan& plan) {
  const int bytes = source.Width() * 3;
  if (bytes < 64)
    return FilterRowsAvx2(source, target, targetStride, height, plan);
  const int last = source.Height() - 1;
  const __m512i zero = _mm512_setzero_si512();
  for (int y = 0; y < height; ++y) {
    const int32_t* pairs = &plan.Pairs[static_cast<size_t>(y) * plan.Taps / 2];
    const int start = plan.Start[static_cast<size_t>(y)];
    uint8_t* out = target + targetStride * static_cast<size_t>(y);
    // The last block overlaps the one before it rather than leaving a tail.
    for (int block = 0; block < bytes; block += 64) {
      const int x = std::min(block, bytes - 64);
      __m512i s0 = _mm512_set1_epi32(kHalf), s1 = s0, s2 = s0, s3 = s0;
      for (int k = 0; k < plan.Taps; k += 2) {
        const __m512i a = _mm512_loadu_si512(source.Row(std::min(start + k, last)) + x);
        const __m512i b = _mm512_loadu_si512(source.Row(std::min(start + k + 1, last)) + x);
        const __m512i pair = _mm512_set1_epi32(pairs[k / 2]);
        const __m512i lo = _mm512_unpacklo_epi8(a, b), hi = _mm512_unpackhi_epi8(a, b);
        s0 = _mm512_dpwssd_epi32(s0, _mm512_unpacklo_epi8(lo, zero), pair);
        s1 = _mm512_dpwssd_epi32(s1, _mm512_unpackhi_epi8(lo, zero), pair);
        s2 = _mm512_dpwssd_epi32(s2, _mm512_unpacklo_epi8(hi, zero), pair);
        s3 = _mm512_dpwssd_epi32(s3, _mm512_unpackhi_epi8(hi, zero), pair);
      }
      // Unpacking and packing both work within 128-bit lanes, so the order comes back.
      const __m512i low = _mm512_packs_epi32(_mm512_srai_epi32(s0, kShift), _mm512_srai_epi32(s1, kShift));
      const __m512i high = _mm512_packs_epi32(_mm512_srai_epi32(s2, kShift), _mm512_srai_epi32(s3, kShift));
      _mm512_storeu_si512(out + x, _mm512_packus_epi16(low, high));
    }
  }
}

// Four output pixels per step.
QUORVI_AVX512 void FilterColumnsAvx512(const uint8_t* source, size_t sourceStride, TRgbImage& target,
                                       const TPlan& plan) {
  switch ((plan.Taps + 7) / 8) {
  case 1: return FilterColumnsRows<1>(source, sourceStride, target, plan);
  case 2: return FilterColumnsRows<2>(source, sourceStride, target, plan);
  default: return FilterColumnsRows<0>(source, sourceStride, target, plan);
  }
}

bool RunsAvx512() {
  static const bool runs = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                           __builtin_cpu_supports("avx512vnni");
  return runs;
}

} // namespace quorvi::viewer::resample
#endif
