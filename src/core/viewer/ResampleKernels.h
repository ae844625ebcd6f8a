#pragma once
// The inner passes of the Mitchell filter, in one plain and several vector forms. Every
// form computes the same integer sums, so all give the same bytes; the fastest one the
// processor runs is used.
#include "core/viewer/RgbImage.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quorvi::viewer::resample {

inline constexpr int kShift = 14;
inline constexpr int kOne = 1 << kShift;
inline constexpr int kHalf = 1 << (kShift - 1);

// The intermediate rows must have kSpare pixels past their width: padding taps and wide
// loads reach there, with weight 0.
inline constexpr int kSpare = 6;

// Which source samples make each output sample, and how much. Every output has the same
// number of taps, a multiple of 4, so the inner loops take them in pairs or fours; the
// padding taps weigh 0 and may lie up to three samples past the end of the source.
struct TPlan {
  int Taps = 0;
  std::vector<int> Start;
  std::vector<int16_t> Weights; // Taps per output, summing to kOne
  std::vector<int32_t> Pairs;   // the same, two neighbouring taps in one 32-bit word
  // Per output, per eight taps: each pair of taps repeated in four 32-bit words, the
  // weights of one 512-bit multiply-add; taps past Taps weigh 0.
  std::vector<int32_t> WidePairs;
};

TPlan MakePlan(int in, int out);

// Filters source rows into `height` target rows of Width * 3 bytes each.
using RowsPass = void (*)(const TRgbImage& source, uint8_t* target, size_t targetStride, int height, const TPlan& plan);
// Filters each row of the intermediate into the target's columns.
using ColumnsPass = void (*)(const uint8_t* source, size_t sourceStride, TRgbImage& target, const TPlan& plan);

struct TKernels {
  const char* Name;
  bool (*Runs)();
  RowsPass Rows;
  ColumnsPass Columns;
};

void FilterRowsBase(const TRgbImage& source, uint8_t* target, size_t targetStride, int height, const TPlan& plan);
void FilterColumnsBase(const uint8_t* source, size_t sourceStride, TRgbImage& target, const TPlan& plan);

#if defined(__x86_64__)
bool RunsAvx2();
void FilterRowsAvx2(const TRgbImage& source, uint8_t* target, size_t targetStride, int height, const TPlan& plan);
void FilterColumnsAvx2(const uint8_t* source, size_t sourceStride, TRgbImage& target, const TPlan& plan);

bool RunsAvx512();
void FilterRowsAvx512(const TRgbImage& source, uint8_t* target, size_t targetStride, int height, const TPlan& plan);
void FilterColumnsAvx512(const uint8_t* source, size_t sourceStride, TRgbImage& target, const TPlan& plan);
#endif

// Every form this build has, fastest first; the last, plain one runs everywhere.
std::span<const TKernels> AllKernels();
// The fastest form this processor runs.
const TKernels& BestKernels();

TRgbImage ResizeMitchellWith(const TKernels& kernels, const TRgbImage& source, int width, int height);

} // namespace quorvi::viewer::resample
