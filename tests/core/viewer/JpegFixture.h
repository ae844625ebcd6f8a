#pragma once
// Test pictures: JPEG files encoded here, and the zlib-packed records packages hold.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvi::test {

// A smooth pattern with some detail, encoded at the given quality; in colour, or grey
// when gray is set.
std::vector<uint8_t> EncodeJpeg(int width, int height, int quality = 85, bool gray = false);
// A progressive JPEG of the same pattern (or of one flat grey when flat is set). With
// approximationBits < 0 libjpeg's standard script (10 scans in colour, 6 in grey);
// otherwise one scan per component, AC coefficient and bit of successive approximation:
// 1 + components x 63 x (approximationBits + 1) scans.
std::vector<uint8_t> EncodeProgressiveJpeg(int width, int height, int approximationBits = -1, bool gray = false,
                                           bool flat = false);
// A photo-like picture: smooth light and colour, fine grain at several scales and discs
// with hard outlines, encoded at the given quality. The same seed gives the same picture.
std::vector<uint8_t> EncodePhotoJpeg(int width, int height, unsigned seed, int quality = 85);
// The same JPEG with the frame header claiming another size.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> jpeg, int width, int height);
// Writes a preview package: one "PROVINI" record per key, each a deflated JPEG.
void WritePreviewPackage(const std::filesystem::path& path, const std::vector<std::string>& keys, int width,
                         int height);

} // namespace quorvi::test
