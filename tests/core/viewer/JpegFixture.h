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
// The same JPEG with the frame header claiming another size.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> jpeg, int width, int height);
// Writes a preview package: one "PROVINI" record per key, each a deflated JPEG.
void WritePreviewPackage(const std::filesystem::path& path, const std::vector<std::string>& keys, int width,
                         int height);

} // namespace quorvi::test
