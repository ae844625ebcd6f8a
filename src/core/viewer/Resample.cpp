#include "core/viewer/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quorvi::viewer {

namespace {

// n * from / to rounded to the nearest integer, ties to even, exactly.
int RoundedIndex(int n, int from, int to) {
  const int64_t q = int64_t{n} * from;
  int64_t index = q / to;
  const int64_t twice = 2 * (q % to);
  if (twice > to || (twice == to && (index & 1)))
    ++index;
  return static_cast<int>(std::min<int64_t>(index, from - 1));
}

constexpr int kShift = 14;
constexpr int kOne = 1 << kShift;
constexpr int kHalf = 1 << (kShift - 1);

double Mitchell(double x) {
  constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
  x = std::fabs(x);
  if (x < 1.0)
    return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
  if (x < 2.0)
    return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
  return 0.0;
}

// Which source samples make each output sample, and how much. Every output has the same
// number of taps, a multiple of 4, so the inner loops take them in pairs or fours; the
// padding taps weigh 0 and may lie up to three samples past the end of the source.
struct Plan {
  int Taps = 0;
  std::vector<int> Start;
  std::vector<int16_t> Weights; // Taps per output, summing to kOne
  std::vector<int32_t> Pairs;   // the same, two neighbouring taps in one 32-bit word
};

Plan MakePlan(int in, int out) {
  const double scale = static_cast<double>(in) / out;
  const double widen = std::max(scale, 1.0);
  const double support = 2.0 * widen;
  const int span = static_cast<int>(std::ceil(2 * support)) + 2;

  // First pass: the weights of each output over its source range, edges clamped.
  std::vector<double> weights(static_cast<size_t>(out) * span);
  std::vector<int> first(static_cast<size_t>(out)), count(static_cast<size_t>(out));
  int taps = 1;
  for (int o = 0; o < out; ++o) {
    double* w = &weights[static_cast<size_t>(o) * span];
    const double centre = (o + 0.5) * scale;
    const int lo = static_cast<int>(std::floor(centre - support));
    const int hi = static_cast<int>(std::ceil(centre + support));
    const int clampedLo = std::clamp(lo, 0, in - 1);
    for (int i = lo; i <= hi; ++i)
      w[std::clamp(i, 0, in - 1) - clampedLo] += Mitchell((i + 0.5 - centre) / widen);
    // Drop the zero tails so the tap count stays small.
    int b = 0, e = std::clamp(hi, 0, in - 1) - clampedLo + 1;
    while (b + 1 < e && w[b] == 0.0)
      ++b;
    while (e > b + 1 && w[e - 1] == 0.0)
      --e;
    first[static_cast<size_t>(o)] = clampedLo + b;
    count[static_cast<size_t>(o)] = e - b;
    std::copy(w + b, w + e, w);
    taps = std::max(taps, e - b);
  }

  Plan plan;
  const int used = std::min(taps, in);
  plan.Taps = (used + 3) & ~3;
  plan.Start.resize(static_cast<size_t>(out));
  plan.Weights.assign(static_cast<size_t>(out) * plan.Taps, 0);
  for (int o = 0; o < out; ++o) {
    const double* w = &weights[static_cast<size_t>(o) * span];
    const int n = count[static_cast<size_t>(o)];
    double sum = 0;
    for (int k = 0; k < n; ++k)
      sum += w[k];
    const int start = std::min(first[static_cast<size_t>(o)], in - used);
    plan.Start[static_cast<size_t>(o)] = start;
    int16_t* fixed = &plan.Weights[static_cast<size_t>(o) * plan.Taps];
    int total = 0, largest = 0;
    for (int k = 0; k < n; ++k) {
      const int slot = first[static_cast<size_t>(o)] - start + k;
      fixed[slot] = static_cast<int16_t>(std::lround(w[k] / sum * kOne));
      total += fixed[slot];
      if (fixed[slot] > fixed[largest])
        largest = slot;
    }
    fixed[largest] = static_cast<int16_t>(fixed[largest] + kOne - total);
  }
  plan.Pairs.resize(plan.Weights.size() / 2);
  for (size_t i = 0; i < plan.Pairs.size(); ++i)
    plan.Pairs[i] = static_cast<int32_t>(static_cast<uint16_t>(plan.Weights[2 * i]) |
                                         (static_cast<uint32_t>(static_cast<uint16_t>(plan.Weights[2 * i + 1])) << 16));
  return plan;
}

// Thumbnails come in runs of the same sizes, so each thread keeps its last few plans.
const Plan& CachedPlan(int in, int out) {
  struct Entry {
    int In = 0, Out = 0;
    Plan Value;
  };
  thread_local std::array<Entry, 4> cache;
  thread_local size_t next = 0;
  for (const Entry& e : cache)
    if (e.In == in && e.Out == out)
      return e.Value;
  Entry& e = cache[next];
  next = (next + 1) % cache.size();
  e.Value = MakePlan(in, out);
  e.In = in;
  e.Out = out;
  return e.Value;
}

inline uint8_t Clamp8(int32_t v) {
  return static_cast<uint8_t>(std::clamp(v >> kShift, 0, 255));
}

// Rows first: each output row is a weighted sum of whole source rows, and the image
// shrinks before the costlier horizontal pass. Pairs of source bytes (a, b) become 16-bit
// lanes that one multiply-add weighs with (w[k], w[k + 1]).
void FilterRowsBase(const TRgbImage& source, uint8_t* target, size_t targetStride, int height, const Plan& plan) {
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
    for (; x + 16 <= bytes; x += 16) {
      __m128i s0 = _mm_set1_epi32(kHalf), s1 = s0, s2 = s0, s3 = s0;
      for (int k = 0; k < plan.Taps; k += 2) {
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

// Then columns. The source rows must have kSpare pixels past their width: padding taps
// and wide loads reach there, with weight 0.
constexpr int kSpare = 6;

void FilterColumnsBase(const uint8_t* source, size_t sourceStride, TRgbImage& target, const Plan& plan) {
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

#if defined(__x86_64__)
// The same passes on 256-bit vectors, for the processors that have them.
__attribute__((target("avx2"))) void FilterRowsAvx2(const TRgbImage& source, uint8_t* target, size_t targetStride,
                                                    int height, const Plan& plan) {
  const int bytes = source.Width() * 3;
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
                                                       const Plan& plan) {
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

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void FilterRows(const TRgbImage& source, uint8_t* target, size_t targetStride, int height, const Plan& plan) {
#if defined(__x86_64__)
  if (HasAvx2() && source.Width() * 3 >= 32)
    return FilterRowsAvx2(source, target, targetStride, height, plan);
#endif
  FilterRowsBase(source, target, targetStride, height, plan);
}

void FilterColumns(const uint8_t* source, size_t sourceStride, TRgbImage& target, const Plan& plan) {
#if defined(__x86_64__)
  if (HasAvx2())
    return FilterColumnsAvx2(source, sourceStride, target, plan);
#endif
  FilterColumnsBase(source, sourceStride, target, plan);
}

} // namespace

TRgbImage ResizeNearest(const TRgbImage& source, int width, int height) {
  if (source.Empty() || width <= 0 || height <= 0)
    return {};
  TRgbImage target(width, height);
  std::vector<int> columns(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x)
    columns[static_cast<size_t>(x)] = RoundedIndex(x, source.Width(), width) * 3;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = source.Row(RoundedIndex(y, source.Height(), height));
    uint8_t* out = target.Row(y);
    for (int x = 0; x < width; ++x, out += 3)
      std::memcpy(out, in + columns[static_cast<size_t>(x)], 3);
  }
  return target;
}

TRgbImage ResizeMitchell(const TRgbImage& source, int width, int height) {
  if (source.Empty() || width <= 0 || height <= 0)
    return {};
  // The intermediate rows live in a buffer each thread keeps, so that a stream of
  // thumbnails does not map and fault in fresh pages for every one.
  constexpr size_t kKeptScratch = 4u * 1024 * 1024;
  thread_local std::vector<uint8_t> scratch;
  const size_t stride = (static_cast<size_t>(source.Width()) + kSpare) * 3;
  scratch.resize(std::max(scratch.size(), stride * static_cast<size_t>(height)));
  FilterRows(source, scratch.data(), stride, height, CachedPlan(source.Height(), height));
  TRgbImage target(width, height);
  FilterColumns(scratch.data(), stride, target, CachedPlan(source.Width(), width));
  if (scratch.size() > kKeptScratch)
    std::vector<uint8_t>().swap(scratch);
  return target;
}

} // namespace quorvi::viewer
