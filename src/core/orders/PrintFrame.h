#pragma once
// How a print of a sized format cuts its photo: the format's sides in millimetres from
// the price list, the customer's choice stored with the line (crop or whole photo, and
// where a crop stands) and the rectangle of the photo the print takes.
//
// The print's orientation follows the photo's: a landscape photo gets a landscape print.
#include "core/files/Records.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvi::orders {

// A side beyond this is a damaged record, not a print.
inline constexpr int32_t kMaxPrintSideMm = 2000;

struct PrintSize {
  int32_t WidthMm = 0, HeightMm = 0;
};

// The record's size, or nullopt when the list gives none or one that makes no sense
// (a zero, negative or absurd side): such a format simply shows no frame.
std::optional<PrintSize> PrintSizeOf(const files::PriceListRecord& record);

// The size of a code of a list; nullopt for a missing list, code or size, or a record
// cut short.
std::optional<PrintSize> ReadPrintSize(const std::filesystem::path& list, const std::string& code);

// Stored in RITAGLIO: Fill crops the photo to the print, Fit prints it whole with white
// borders.
enum class FrameMode : int32_t { Fill = 0, Fit = 1 };

inline constexpr double kCentredCrop = 0.5;

// What a line stores, read back safely: an unknown mode is Fill, a position outside 0..1
// (or not a number) is the centred crop.
FrameMode FrameModeOf(int64_t stored);
double CropPositionOf(double stored);

struct PixelRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The print's width over its height once turned to the photo's orientation.
double PrintAspect(int photoWidth, int photoHeight, PrintSize size);

// Whether a crop of the photo moves left and right (else up and down).
bool CropSlidesAcross(int photoWidth, int photoHeight, PrintSize size);

// The part of the photo the print takes: for Fill the largest rectangle of the print's
// shape, placed at `position` (0 = left or top, 1 = right or bottom) along the side it
// can move on; for Fit the whole photo. The photo must not be empty.
PixelRect CropRect(int photoWidth, int photoHeight, PrintSize size, FrameMode mode, double position);

// The paper in the photo's pixels: the crop for Fill; for Fit the print's shape around
// the whole photo, centred, so the part outside the photo is the white border.
PixelRect PaperRect(int photoWidth, int photoHeight, PrintSize size, FrameMode mode, double position);

// A line's framing as the studio receives it.
struct LineFraming {
  FrameMode Mode = FrameMode::Fill;
  PixelRect Crop;
  int PhotoWidth = 0, PhotoHeight = 0;
};

// The framing of a line of format `code` of `list` on the proof of `proofKey` stored in
// `proofsFolder`, from the line's stored mode and position. nullopt when the format has
// no size or the proof is not stored or not readable: that line is not framed, and
// nothing of it raises.
std::optional<LineFraming> FramingOfLine(const std::filesystem::path& list, const std::string& code,
                                         const std::filesystem::path& proofsFolder, const std::string& proofKey,
                                         int64_t mode, double position);

} // namespace quorvi::orders
