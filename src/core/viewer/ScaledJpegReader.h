#pragma once
// JPEG decoding into RGB with DCT-domain downscaling, so a large preview never costs a
// full-size decode. Uses the fast integer inverse DCT.
//
// Threading: a reader holds only its two settings; Decode may run on many threads at once.
#include "core/viewer/RgbImage.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace quorvi::viewer {

// Damaged, truncated or unsupported JPEG data; the text carries the decoder's message.
class JpegError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Limits against hostile files: a declared size above this many pixels is refused before
// anything is allocated, and the decoder's own work memory is capped (a progressive image
// keeps all its coefficients: 128 bytes per 8 x 8 block of every component).
inline constexpr uint64_t kMaxJpegPixels = 64'000'000;
inline constexpr long kMaxJpegWorkMemory = 256L * 1024 * 1024;
// Every scan of a progressive image walks all blocks of its components again, whatever
// the file's size: a small file with hundreds of scans over a large frame costs many
// seconds. Cameras and editors write at most a few tens of scans; a progressive picture
// of the largest accepted size needs some 14 million block visits.
inline constexpr int kMaxJpegScans = 100;
inline constexpr uint64_t kMaxJpegScanBlocks = 20'000'000;

// The scale denominator (1, 2, 4 or 8) for a stored size width x height so that the
// decoded picture is not smaller than minWidth x minHeight in the limiting direction;
// a minimum of 0 or less means full size.
int ScaleDenominator(int width, int height, int minWidth, int minHeight);

struct JpegSize {
  int Width = 0, Height = 0;
};
// The picture's size from its header alone; throws JpegError for data that has none.
JpegSize ReadJpegSize(std::span<const uint8_t> jpeg);

struct ScaledJpegReader {
  int MinWidth = 0;
  int MinHeight = 0;
  // MinWidth x MinHeight is a thumbnail box: the minimum is the picture's size fitted in
  // that box (192 x 144 for a 4:3 picture in a 192 box), not the box itself. Thumbnails
  // come out the same size and place; the decode is up to four times smaller.
  bool MinIsBox = false;
  int MaxScans = kMaxJpegScans;
  // Blocks decoded over all scans, each scan counting the blocks of its components.
  uint64_t MaxScanBlocks = kMaxJpegScanBlocks;
  long MaxWorkMemory = kMaxJpegWorkMemory;

  // Throws JpegError on anything that does not decode cleanly, a file cut short included.
  TRgbImage Decode(std::span<const uint8_t> jpeg) const;
};

} // namespace quorvi::viewer
