#pragma once
// Fitting a picture into a thumbnail box and making the thumbnail.
//
// Threading: pure functions; safe on any thread.
#include "core/viewer/Geometry.h"
#include "core/viewer/RgbImage.h"

namespace quorvi::viewer {

struct TFit {
  int Width = 0;
  int Height = 0;
  TRect Placement; // where the fitted picture lies inside the box, centred
};

// Keeps the source's aspect ratio; a zero source side gives a fitted side of -1.
TFit FitInBox(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight);

struct TThumbnail {
  TRgbImage Image;
  TRect Placement;
};

// A source more than twice the box in either direction is first reduced in place by
// nearest neighbour to fit twice the box; then it is filtered (Mitchell–Netravali) to
// its fitted size in the box.
TThumbnail MakeThumbnail(TRgbImage& source, int boxWidth, int boxHeight);

} // namespace quorvi::viewer
