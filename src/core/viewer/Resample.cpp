/*
 * Scales RGB images by copying nearest pixels or by a Mitchell filter in two passes. For the
 * filter, MakePlan turns a source and a target length into start positions and fixed-point
 * weights. ResizeMitchellWith first changes the height, writing to a scratch buffer, then the
 * width, with one plan for each taken from a small cache per thread. The kernels that run the
 * passes are chosen once per process.
 */
#include "core/viewer/Resample.h"

#include "core/viewer/ResampleKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace quorvi::viewer {

using namespace resample;

namespace {

// n * from / to rounded to the nearest integer, ties to even, exactly.
int RoundedIndex(int n, int from, int to) {
  // The product is taken in 64 bits so that it cannot overflow.
  const int64_t q = int64_t{n} * from;
  int64_t index = q / to;
  const int64_t twice = 2 * (q % to);
  // With n 1, from 5 and to 2 the exact value 2.5 stays at 2. With n 3, from 2 and to 4 it is 1.5
  // and becomes 2, which the cap below brings back to the last index, 1.
  if (twice > to || (twice == to && (index & 1)))
    ++index;
  return static_cast<int>(std::min<int64_t>(index, from - 1));
}

// The weight is 8/9 at distance 0 and 1/18 at distance 1, dips below zero between 1 and 2, and is
// zero from 2 on.
double Mitchell(double x) {
  constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
  x = std::fabs(x);
  if (x < 1.0)
    return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
  if (x < 2.0)
    return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
  return 0.0;
}

} // namespace

TPlan resample::MakePlan(int in, int out) {
  const double scale = static_cast<double>(in) / out;
  // Shrinking stretches the filter by the ratio so that no source pixel is skipped; enlarging
  // leaves it two pixels wide on each side. From 400 to 100, scale is 4, support 8 and span 18,
  // which has room for every index from lo to hi.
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
    // Positions outside the source add their weight to the edge pixel. From 400 to 100, output 0
    // has its centre at 2 and lo at -6, so positions -6 to -1 all count towards pixel 0.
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

  TPlan plan;
  const int used = std::min(taps, in);
  // Rounded up to a multiple of four, so 6 used taps become 8; the added ones keep weight 0.
  plan.Taps = (used + 3) & ~3;
  plan.Start.resize(static_cast<size_t>(out));
  plan.Weights.assign(static_cast<size_t>(out) * plan.Taps, 0);
  for (int o = 0; o < out; ++o) {
    const double* w = &weights[static_cast<size_t>(o) * span];
    const int n = count[static_cast<size_t>(o)];
    double sum = 0;
    for (int k = 0; k < n; ++k)
      sum += w[k];
    // Near the far end the window moves back to stay inside the source, and the weights move up by
    // as much. With in 100, used 8 and first 95, start is 92 and the first weight goes to slot 3.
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
    // Rounding can leave the sum a little off kOne. The largest weight takes the difference, so
    // each output's weights add up to exactly kOne.
    fixed[largest] = static_cast<int16_t>(fixed[largest] + kOne - total);
  }
  // Two neighbouring weights share one 32-bit value, the earlier in the low half. Going through
  // uint16_t keeps the sign of a negative low weight out of the high half.
  plan.Pairs.resize(plan.Weights.size() / 2);
  for (size_t i = 0; i < plan.Pairs.size(); ++i)
    plan.Pairs[i] = static_cast<int32_t>(static_cast<uint16_t>(plan.Weights[2 * i]) |
                                         (static_cast<uint32_t>(static_cast<uint16_t>(plan.Weights[2 * i + 1])) << 16));
  const int steps = (plan.Taps + 7) / 8;
  // Each step covers eight taps as four pairs, each repeated four times. With 12 taps there are 2
  // steps, or 32 values per output; the 6 pairs fill 24 and the rest stay zero.
  plan.WidePairs.assign(static_cast<size_t>(out) * steps * 16, 0);
  for (int o = 0; o < out; ++o)
    for (int pair = 0; pair < plan.Taps / 2; ++pair)
      std::fill_n(&plan.WidePairs[(static_cast<size_t>(o) * steps + pair / 4) * 16 + (pair % 4) * 4], 4,
                  plan.Pairs[static_cast<size_t>(o) * plan.Taps / 2 + pair]);
  return plan;
}

namespace {

// Thumbnails come in runs of the same sizes, so each thread keeps its last few plans.
const TPlan& CachedPlan(int in, int out) {
  struct Entry {
    int In = 0, Out = 0;
    TPlan Value;
  };
  thread_local std::array<Entry, 4> cache;
  thread_local size_t next = 0;
  for (const Entry& e : cache)
    if (e.In == in && e.Out == out)
      return e.Value;
  // Entries are replaced in turn, so a returned plan lasts until the fourth later miss on the same
  // thread.
  Entry& e = cache[next];
  next = (next + 1) % cache.size();
  e.Value = MakePlan(in, out);
  // Set only once the plan is built: if MakePlan throws, the entry still matches its old plan.
  e.In = in;
  e.Out = out;
  return e.Value;
}

// Order is preference, as BestKernels takes the first entry that runs. The plain one accepts every
// processor and must stay last, so the search always finds something.
constexpr TKernels kKernels[] = {
#if defined(__x86_64__)
    {"AVX-512", RunsAvx512, FilterRowsAvx512, FilterColumnsAvx512},
    {"AVX2", RunsAvx2, FilterRowsAvx2, FilterColumnsAvx2},
#endif
    {"plain", [] { return true; }, FilterRowsBase, FilterColumnsBase},
};

} // namespace

std::span<const TKernels> resample::AllKernels() {
  return kKernels;
}

const TKernels& resample::BestKernels() {
  static const TKernels& best =
      *std::find_if(std::begin(kKernels), std::end(kKernels), [](const TKernels& k) { return k.Runs(); });
  return best;
}

TRgbImage resample::ResizeMitchellWith(const TKernels& kernels, const TRgbImage& source, int width, int height) {
  // Also keeps zero lengths away from MakePlan, which divides by out.
  if (source.Empty() || width <= 0 || height <= 0)
    return {};
  // The intermediate rows live in a buffer each thread keeps, so that a stream of
  // thumbnails does not map and fault in fresh pages for every one.
  constexpr size_t kKeptScratch = 4u * 1024 * 1024;
  thread_local std::vector<uint8_t> scratch;
  const size_t stride = (static_cast<size_t>(source.Width()) + kSpare) * 3;
  scratch.resize(std::max(scratch.size(), stride * static_cast<size_t>(height)));
  kernels.Rows(source, scratch.data(), stride, height, CachedPlan(source.Height(), height));
  TRgbImage target(width, height);
  kernels.Columns(scratch.data(), stride, target, CachedPlan(source.Width(), width));
  // Swapping with an empty vector gives the memory back, which clear would not. A source 4000 wide
  // scaled to height 1000 needs over 12 million bytes and is not kept.
  if (scratch.size() > kKeptScratch)
    std::vector<uint8_t>().swap(scratch);
  return target;
}

TRgbImage ResizeNearest(const TRgbImage& source, int width, int height) {
  if (source.Empty() || width <= 0 || height <= 0)
    return {};
  TRgbImage target(width, height);
  std::vector<int> columns(static_cast<size_t>(width));
  // Byte offsets are worked out once per column, so the row loop below needs no division.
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
  return ResizeMitchellWith(BestKernels(), source, width, height);
}

} // namespace quorvi::viewer
