#pragma once
// QR codes (libqrencode) as a grid of modules, for the report to draw, and as a PNG
// (libpng), for a mail to carry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::orders {

struct QrMatrix {
  int Size = 0;              // modules per side, without the quiet zone
  std::vector<uint8_t> Dark; // Size * Size, row by row; 1 = dark
  bool At(int x, int y) const {
    return Dark[static_cast<size_t>(y) * static_cast<size_t>(Size) + static_cast<size_t>(x)] != 0;
  }
};

inline constexpr int kQrQuietZone = 4; // modules around the code, as ISO/IEC 18004 asks

// The bytes in byte mode at error correction level M, the smallest version that holds
// them; nullopt when they do not fit or the encoder fails.
std::optional<QrMatrix> EncodeQr(std::string_view bytes);

// An 8-bit grey PNG: `scale` pixels per module and a quiet zone of 4 modules around.
std::optional<std::string> QrPng(const QrMatrix& matrix, int scale);

} // namespace quorvi::orders
