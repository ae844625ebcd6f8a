/*
 * Allocates the pixel block and gives it away, keeping the sizes at zero whenever no block is
 * held.
 */
#include "core/viewer/RgbImage.h"

#include <new>

namespace quorvi::viewer {

TRgbImage::TRgbImage(int width, int height) {
  if (width <= 0 || height <= 0)
    return;
  // Rounds up to 4 bytes: width 5 gives 15, then 16.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  auto* block = static_cast<uint8_t*>(std::malloc(stride * static_cast<size_t>(height)));
  if (!block)
    throw std::bad_alloc();
  Pixels_.reset(block);
  Width_ = width;
  Height_ = height;
  Stride_ = stride;
}

uint8_t* TRgbImage::Release() {
  Width_ = Height_ = 0;
  Stride_ = 0;
  return Pixels_.release();
}

} // namespace quorvi::viewer
