/*
 * Shrinks a picture to preview size, encodes it as JPEG in memory and stores it deflated in a data
 * file. MakePreviewJpeg passes its result through EncodeJpeg; AddPreview is a separate step that
 * takes the finished bytes, so the caller joins the two.
 */
#include "studio/PreviewPackage.h"

#include "core/files/Zlib.h"

#include <QBuffer>
#include <QImageWriter>

#include <stdexcept>

namespace quorvi::studio {

void AddPreview(files::TDataFile& package, const std::string& key, std::span<const uint8_t> jpeg) {
  const std::vector<uint8_t> packed = files::Deflate(jpeg);
  // A negative result from Write means the record was not stored.
  if (package.Write(kPreviewSection, key, packed.data(), packed.size()) < 0)
    throw std::runtime_error(package.FileName().string() + ": cannot write preview " + key);
}

std::vector<uint8_t> EncodeJpeg(const QImage& image, int quality) {
  if (image.isNull())
    throw std::runtime_error("no image to encode");
  // The buffer writes into this array, so the array must outlive it.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.setOptimizedWrite(true);
  // RGB888 has no alpha channel, so images of any source format reach the encoder as plain
  // three-byte colour.
  if (!writer.write(image.convertToFormat(QImage::Format_RGB888)))
    throw std::runtime_error("JPEG encoding failed: " + writer.errorString().toStdString());
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> MakePreviewJpeg(const QImage& proof, int longSide, int quality) {
  if (proof.isNull())
    throw std::runtime_error("no image to make a preview from");
  if (longSide <= 0)
    throw std::runtime_error("preview size must be positive");
  // Both sides are tested, so portrait and landscape pictures obey the same limit. With longSide
  // 800, 1600x1200 becomes 800x600, 1200x1600 becomes 600x800, and 640x480 keeps its size.
  const bool fits = proof.width() <= longSide && proof.height() <= longSide;
  // SmoothTransformation averages the covered source pixels when shrinking, so fine
  // texture does not alias into moiré.
  const QImage scaled = fits ? proof : proof.scaled(longSide, longSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return EncodeJpeg(scaled, quality);
}

} // namespace quorvi::studio
