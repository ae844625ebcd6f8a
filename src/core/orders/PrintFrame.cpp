/*
 * Turns a format's size in the price list and a line's stored framing choice into pixel rectangles
 * on the customer's photo. FramingOfLine runs the whole chain: it reads the size, finds the stored
 * proof, takes the pixel size from its JPEG and hands both to CropRect. CropRect and PaperRect
 * share PrintAspect and CropSlidesAcross, so both agree on the print's orientation and on which
 * side has pixels to spare. The functions keep no state between calls.
 */
#include "core/orders/PrintFrame.h"

#include "core/files/DataFile.h"
#include "core/files/Utf8Text.h"
#include "core/viewer/ProofImage.h"
#include "core/viewer/ScaledJpegReader.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvi::orders {
namespace {

bool IsSaneSide(int32_t mm) {
  return mm >= 1 && mm <= kMaxPrintSideMm;
}

} // namespace

std::optional<PrintSize> PrintSizeOf(const files::PriceListRecord& record) {
  if (!IsSaneSide(record.LARGHEZZAMM) || !IsSaneSide(record.ALTEZZAMM))
    return std::nullopt;
  return PrintSize{record.LARGHEZZAMM, record.ALTEZZAMM};
}

std::optional<PrintSize> ReadPrintSize(const std::filesystem::path& list, const std::string& code) {
  std::error_code ec;
  // The error_code overload makes a list that cannot be examined count as missing instead of
  // raising.
  if (code.empty() || !std::filesystem::is_regular_file(list, ec))
    return std::nullopt;
  files::TDataFile file(list, true);
  std::array<uint8_t, files::PriceListRecord::Size> raw{};
  if (file.Read("DATI", code, raw) != static_cast<int>(raw.size()))
    return std::nullopt;
  return PrintSizeOf(files::PriceListRecord::FromBytes(raw));
}

// The comparison is made in 64 bits, so a stored 4294967297 stays unknown and gives Fill instead
// of being narrowed to 1.
FrameMode FrameModeOf(int64_t stored) {
  return stored == static_cast<int64_t>(FrameMode::Fit) ? FrameMode::Fit : FrameMode::Fill;
}

double CropPositionOf(double stored) {
  return std::isfinite(stored) && stored >= 0.0 && stored <= 1.0 ? stored : kCentredCrop;
}

// Only the longer and shorter side matter, so the list may give them in either order. A 100 x 150
// mm format gives 1.5 for a 3000 x 2000 photo and about 0.667 for a 2000 x 3000 one; a square
// photo counts as landscape.
double PrintAspect(int photoWidth, int photoHeight, PrintSize size) {
  const double longSide = std::max(size.WidthMm, size.HeightMm);
  const double shortSide = std::min(size.WidthMm, size.HeightMm);
  return photoWidth >= photoHeight ? longSide / shortSide : shortSide / longSide;
}

bool CropSlidesAcross(int photoWidth, int photoHeight, PrintSize size) {
  return static_cast<double>(photoWidth) / photoHeight > PrintAspect(photoWidth, photoHeight, size);
}

PixelRect CropRect(int photoWidth, int photoHeight, PrintSize size, FrameMode mode, double position) {
  if (mode == FrameMode::Fit)
    return {0, 0, photoWidth, photoHeight};
  const double aspect = PrintAspect(photoWidth, photoHeight, size);
  // FramingOfLine passes the stored position on unchecked, so it is brought into 0..1 here, before
  // it can place the crop outside the photo.
  const double at = CropPositionOf(position);
  if (CropSlidesAcross(photoWidth, photoHeight, size)) {
    // With an aspect of 1.5, a 4000 x 2000 photo keeps a width of 3000; the spare 1000 pixels
    // times a position of 0.5 put X at 500. The clamp keeps a very thin crop at least one pixel
    // wide.
    const int width = std::clamp(static_cast<int>(std::lround(photoHeight * aspect)), 1, photoWidth);
    return {static_cast<int>(std::lround(at * (photoWidth - width))), 0, width, photoHeight};
  }
  const int height = std::clamp(static_cast<int>(std::lround(photoWidth / aspect)), 1, photoHeight);
  return {0, static_cast<int>(std::lround(at * (photoHeight - height))), photoWidth, height};
}

PixelRect PaperRect(int photoWidth, int photoHeight, PrintSize size, FrameMode mode, double position) {
  if (mode == FrameMode::Fill)
    return CropRect(photoWidth, photoHeight, size, mode, position);
  const double aspect = PrintAspect(photoWidth, photoHeight, size);
  if (CropSlidesAcross(photoWidth, photoHeight, size)) {
    // The photo is wider than the print: white above and below.
    const int height = static_cast<int>(std::lround(photoWidth / aspect));
    // The paper is higher than the photo, so Y is negative: 4000 x 2000 at 1.5 gives a height of
    // 2667 and a Y of -333. Callers must accept a rectangle that reaches outside the photo.
    return {0, (photoHeight - height) / 2, photoWidth, height};
  }
  const int width = static_cast<int>(std::lround(photoHeight * aspect));
  return {(photoWidth - width) / 2, 0, width, photoHeight};
}

std::optional<LineFraming> FramingOfLine(const std::filesystem::path& list, const std::string& code,
                                         const std::filesystem::path& proofsFolder, const std::string& proofKey,
                                         int64_t mode, double position) {
  try {
    const std::optional<PrintSize> size = ReadPrintSize(list, code);
    const std::optional<std::filesystem::path> package = viewer::ProofPackagePath(proofsFolder, proofKey);
    if (!size || !package || !std::filesystem::is_regular_file(*package))
      return std::nullopt;
    const auto jpeg = viewer::ReadProofJpeg(*package, files::LastCharacters(proofKey, 5));
    if (!jpeg)
      return std::nullopt;
    const viewer::JpegSize photo = viewer::ReadJpegSize(*jpeg);
    if (photo.Width <= 0 || photo.Height <= 0)
      return std::nullopt;
    const FrameMode frameMode = FrameModeOf(mode);
    return LineFraming{frameMode, CropRect(photo.Width, photo.Height, *size, frameMode, position), photo.Width,
                       photo.Height};
  } catch (const std::exception&) {
    // A damaged list or proof only means the studio frames that print as it always did.
    return std::nullopt;
  }
}

} // namespace quorvi::orders
