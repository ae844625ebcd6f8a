/*
 * Encodes bytes as a QR code with libqrencode and draws the resulting grid as a grey PNG with
 * libpng. EncodeQr copies the library's modules into a QrMatrix, which QrPng then scales up and
 * surrounds with the quiet zone. Both report failure as nullopt.
 */
#include "core/orders/QrCode.h"

#include <png.h>
#include <qrencode.h>

#include <cstring>
#include <memory>

namespace quorvi::orders {
namespace {

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

std::optional<QrMatrix> EncodeQr(std::string_view bytes) {
  if (bytes.empty())
    return std::nullopt;
  // The length is passed explicitly, so zero bytes inside the data are encoded too. Version 0 lets
  // the library choose the size.
  const std::unique_ptr<QRcode, QrFree> code(QRcode_encodeData(
      static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), 0, QR_ECLEVEL_M));
  if (!code || code->width <= 0)
    return std::nullopt;
  QrMatrix matrix;
  matrix.Size = code->width;
  const size_t cells = static_cast<size_t>(code->width) * static_cast<size_t>(code->width);
  matrix.Dark.resize(cells);
  // Only the lowest bit of a libqrencode module says dark or light; the others carry flags about
  // its role.
  for (size_t i = 0; i < cells; ++i)
    matrix.Dark[i] = code->data[i] & 1;
  return matrix;
}

std::optional<std::string> QrPng(const QrMatrix& matrix, int scale) {
  // The size check protects At, which indexes Dark without testing bounds.
  if (matrix.Size <= 0 || scale <= 0 || scale > 64 ||
      matrix.Dark.size() != static_cast<size_t>(matrix.Size) * static_cast<size_t>(matrix.Size))
    return std::nullopt;
  // A 21-module code at scale 4 gives (21 + 8) * 4 = 116 pixels a side.
  const int side = (matrix.Size + 2 * kQrQuietZone) * scale;
  std::vector<uint8_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side), 0xFF);
  for (int y = 0; y < matrix.Size; ++y)
    for (int x = 0; x < matrix.Size; ++x)
      if (matrix.At(x, y))
        for (int row = 0; row < scale; ++row)
          std::memset(&pixels[static_cast<size_t>((y + kQrQuietZone) * scale + row) * static_cast<size_t>(side) +
                              static_cast<size_t>((x + kQrQuietZone) * scale)],
                      0, static_cast<size_t>(scale));

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(side);
  image.height = static_cast<png_uint_32>(side);
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  // Called without a buffer, libpng only reports the size needed; the second call writes the
  // image.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), side, nullptr) || size == 0)
    return std::nullopt;
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), side, nullptr))
    return std::nullopt;
  png.resize(size);
  return png;
}

} // namespace quorvi::orders
