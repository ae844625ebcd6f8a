#pragma once
// Helpers shared by the studio tool's tests.
#include "studio/PreviewPackage.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvi::test {

// A small picture that differs per seed, encoded as JPEG.
inline std::vector<uint8_t> SampleJpeg(int seed, int width = 320, int height = 240) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor::fromHsv(seed * 47 % 360, 160, 200));
  QPainter p(&image);
  p.fillRect(width / 4, height / 4, width / 2, height / 2, QColor::fromHsv(seed * 91 % 360, 200, 120));
  p.end();
  return studio::EncodeJpeg(image, 90);
}

// Every file below a folder, relative to it, sorted.
inline std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    names.push_back(std::filesystem::relative(e.path(), root).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

inline bool IsJpeg(const std::vector<uint8_t>& b) {
  return b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

} // namespace quorvi::test
