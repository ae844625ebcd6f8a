// Feeds arbitrary bytes to the JPEG reader and the thumbnail step, as the grid uses them.
// Byte 0 picks the reader's minimum size (none, 16, 32 or 256 pixels), byte 1 the
// thumbnail box; the rest is the JPEG.
#include "core/viewer/ScaledJpegReader.h"
#include "core/viewer/Thumbnail.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace quorvi::viewer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  static constexpr int kMinimum[] = {0, 16, 32, 256};
  const int minimum = kMinimum[data[0] % 4];
  const int box = 16 + data[1] % 241;
  try {
    TRgbImage image = ScaledJpegReader{minimum, minimum}.Decode(std::span(data + 2, size - 2));
    const TThumbnail thumbnail = MakeThumbnail(image, box, box);
    if (thumbnail.Image.Width() > box || thumbnail.Image.Height() > box)
      __builtin_trap();
  } catch (const JpegError&) {
  }
  return 0;
}
