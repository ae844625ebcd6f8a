/*
 * Fits a picture into a box with integer arithmetic and shrinks it in up to two passes: a cheap
 * nearest-neighbour one for large sources, then the filtered one to the final size.
 */
#include "core/viewer/Thumbnail.h"

#include "core/viewer/Resample.h"

#include <cstdint>

namespace quorvi::viewer {

namespace {

int Scaled(int value, int numerator, int denominator) {
  if (denominator == 0)
    return -1;
  // The product is taken in 64 bits so it cannot overflow int; the division drops the fraction.
  return static_cast<int>(int64_t{value} * numerator / denominator);
}

} // namespace

// A 4000 x 3000 source in a 192 x 192 box takes the else branch: width 192, height 192 * 3000 /
// 4000 = 144, Top (192 - 144) / 2 = 24.
TFit FitInBox(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight) {
  TFit fit;
  // boxWidth / boxHeight > sourceWidth / sourceHeight, without dividing.
  if (int64_t{boxWidth} * sourceHeight > int64_t{sourceWidth} * boxHeight) {
    fit.Height = boxHeight;
    fit.Width = Scaled(boxHeight, sourceWidth, sourceHeight);
    fit.Placement.Left = (boxWidth - fit.Width) / 2;
  } else {
    fit.Width = boxWidth;
    fit.Height = Scaled(boxWidth, sourceHeight, sourceWidth);
    fit.Placement.Top = (boxHeight - fit.Height) / 2;
  }
  fit.Placement.Right = fit.Placement.Left + fit.Width;
  fit.Placement.Bottom = fit.Placement.Top + fit.Height;
  return fit;
}

TThumbnail MakeThumbnail(TRgbImage& source, int boxWidth, int boxHeight) {
  if (2 * boxWidth < source.Width() || 2 * boxHeight < source.Height()) {
    const TFit half = FitInBox(source.Width(), source.Height(), 2 * boxWidth, 2 * boxHeight);
    // Overwrites the caller's picture: 4000 x 3000 for a 192 box becomes 384 x 288.
    source = ResizeNearest(source, half.Width, half.Height);
  }
  const TFit fit = FitInBox(source.Width(), source.Height(), boxWidth, boxHeight);
  return {ResizeMitchell(source, fit.Width, fit.Height), fit.Placement};
}

} // namespace quorvi::viewer
