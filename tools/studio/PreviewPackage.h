#pragma once
// Building blocks of a service's preview package: one small JPEG per proof, stored
// zlib-compressed in section "PROVINI" under a key ending in the photo number.
#include "core/files/DataFile.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorvi::studio {

inline constexpr const char* kPreviewSection = "PROVINI";
inline constexpr int kPreviewLongSide = 800;
inline constexpr int kPreviewQuality = 85;

// Stores the JPEG, zlib-compressed, as "PROVINI"/key. Throws std::runtime_error when
// the disk refuses the record.
void AddPreview(quorvi::files::TDataFile& package, const std::string& key, std::span<const uint8_t> jpeg);

// The proof scaled (area-averaging, never enlarged) so its long side is at most
// longSide, encoded as JPEG. Throws std::runtime_error for a null image or a failed
// encoding.
std::vector<uint8_t> MakePreviewJpeg(const QImage& proof, int longSide = kPreviewLongSide,
                                     int quality = kPreviewQuality);

// Encodes an image as JPEG at the given quality; throws std::runtime_error on failure.
std::vector<uint8_t> EncodeJpeg(const QImage& image, int quality);

} // namespace quorvi::studio
