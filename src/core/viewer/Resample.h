#pragma once
// The two resampling steps of a thumbnail: a cheap nearest-neighbour reduction and a
// Mitchell–Netravali filter (B = C = 1/3), separable, in 14-bit fixed point.
//
// Threading: pure functions; safe on any thread.
#include "core/viewer/RgbImage.h"

namespace quorvi::viewer {

// Output pixel (x, y) takes source pixel (x * srcW / width, y * srcH / height), each
// rounded to the nearest integer with ties to even.
TRgbImage ResizeNearest(const TRgbImage& source, int width, int height);

// Filters the source to width x height, reducing or enlarging; edges repeat the border.
TRgbImage ResizeMitchell(const TRgbImage& source, int width, int height);

} // namespace quorvi::viewer
