#include "core/viewer/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// Which source samples make each output sample, and how much: the same tap count for
// every output so the inner loops have a fixed shape.
struct Plan {
  int Taps = 0;
  std::vector<int> Start;
  std::vector<int16_t> Weights; // Taps per output, summing to kOne
};

Plan MakePlan(int in, int out) {
  const double scale = static_cast<double>(in) / out;
  const double widen = std::max(scale, 1.0);
  const double support = 2.0 * widen;

  std::vector<std::vector<double>> spans(out);
  std::vector<int> first(out);
  int taps = 1;
  for (int o = 0; o < out; ++o) {
    const double centre = (o + 0.5) * scale;
    const int lo = static_cast<int>(std::floor(centre - support));
    const int hi = static_cast<int>(std::ceil(centre + support));
    const int clampedLo = std::clamp(lo, 0, in - 1);
    std::vector<double> w(std::clamp(hi, 0, in - 1) - clampedLo + 1, 0.0);
    for (int i = lo; i <= hi; ++i)
      w[std::clamp(i, 0, in - 1) - clampedLo] += Mitchell((i + 0.5 - centre) / widen);
    // Drop the zero tails so the fixed tap count stays small.
    size_t b = 0, e = w.size();
    while (b + 1 < e && w[b] == 0.0)
      ++b;
    while (e > b + 1 && w[e - 1] == 0.0)
      --e;
    spans[o].assign(w.begin() + static_cast<std::ptrdiff_t>(b), w.begin() + static_cast<std::ptrdiff_t>(e));
    first[o] = clampedLo + static_cast<int>(b);
    taps = std::max(taps, static_cast<int>(spans[o].size()));
  }

  Plan plan;
  plan.Taps = std::min(taps, in);
  plan.Start.resize(out);
  plan.Weights.assign(static_cast<size_t>(out) * plan.Taps, 0);
  for (int o = 0; o < out; ++o) {
    double sum = 0;
    for (double w : spans[o])
      sum += w;
    const int start = std::min(first[o], in - plan.Taps);
    plan.Start[o] = start;
    int16_t* weights = &plan.Weights[static_cast<size_t>(o) * plan.Taps];
    int total = 0, largest = 0;
    for (size_t k = 0; k < spans[o].size(); ++k) {
      const int slot = first[o] - start + static_cast<int>(k);
      weights[slot] = static_cast<int16_t>(std::lround(spans[o][k] / sum * kOne));
      total += weights[slot];
      if (weights[slot] > weights[largest])
        largest = slot;
    }
    weights[largest] = static_cast<int16_t>(weights[largest] + kOne - total);
  }
  return plan;
}

inline uint8_t Clamp8(int32_t v) {
  return static_cast<uint8_t>(std::clamp(v >> kShift, 0, 255));
}

// Rows first: each output row is a weighted sum of whole source rows, which the compiler
// vectorises; it also shrinks the image before the costlier horizontal pass.
void FilterRows(const TRgbImage& source, TRgbImage& target, const Plan& plan) {
  const int bytes = source.Width() * 3;
  std::vector<int32_t> sums(static_cast<size_t>(bytes));
  for (int y = 0; y < target.Height(); ++y) {
    std::fill(sums.begin(), sums.end(), kHalf);
    const int16_t* weights = &plan.Weights[static_cast<size_t>(y) * plan.Taps];
    for (int k = 0; k < plan.Taps; ++k) {
      const int32_t w = weights[k];
      if (w == 0)
        continue;
      const uint8_t* row = source.Row(plan.Start[y] + k);
      int32_t* s = sums.data();
      for (int x = 0; x < bytes; ++x)
        s[x] += w * row[x];
    }
    uint8_t* out = target.Row(y);
    for (int x = 0; x < bytes; ++x)
      out[x] = Clamp8(sums[static_cast<size_t>(x)]);
  }
}

// FixedTaps 0: the tap count is only known at run time.
template <int FixedTaps> void FilterColumns(const TRgbImage& source, TRgbImage& target, const Plan& plan) {
  const int width = target.Width();
  const int taps = FixedTaps ? FixedTaps : plan.Taps;
  for (int y = 0; y < target.Height(); ++y) {
    const uint8_t* row = source.Row(y);
    uint8_t* out = target.Row(y);
    const int16_t* weights = plan.Weights.data();
    for (int x = 0; x < width; ++x, weights += taps) {
      const uint8_t* p = row + plan.Start[static_cast<size_t>(x)] * 3;
      int32_t r = kHalf, g = kHalf, b = kHalf;
      for (int k = 0; k < taps; ++k) {
        const int32_t w = weights[k];
        r += w * p[3 * k];
        g += w * p[3 * k + 1];
        b += w * p[3 * k + 2];
      }
      out[3 * x] = Clamp8(r);
      out[3 * x + 1] = Clamp8(g);
      out[3 * x + 2] = Clamp8(b);
    }
  }
}

// The common reductions (up to a factor of about two) get a loop of known length.
void FilterAllColumns(const TRgbImage& source, TRgbImage& target, const Plan& plan) {
  switch (plan.Taps) {
  case 4: return FilterColumns<4>(source, target, plan);
  case 5: return FilterColumns<5>(source, target, plan);
  case 6: return FilterColumns<6>(source, target, plan);
  case 7: return FilterColumns<7>(source, target, plan);
  case 8: return FilterColumns<8>(source, target, plan);
  case 9: return FilterColumns<9>(source, target, plan);
  default: return FilterColumns<0>(source, target, plan);
  }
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
  TRgbImage rows(source.Width(), height);
  FilterRows(source, rows, MakePlan(source.Height(), height));
  TRgbImage target(width, height);
  FilterAllColumns(rows, target, MakePlan(source.Width(), width));
  return target;
}

} // namespace quorvi::viewer
