#include "JpegFixture.h"

#include "core/files/DataFile.h"
#include "core/files/Zlib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace quorvi::test {

namespace {

struct EncodeOptions {
  int Quality = 85;
  bool Gray = false;
  bool Progressive = false;
  int ApproximationBits = -1;
  bool Flat = false;
};

std::vector<jpeg_scan_info> ManyScans(int components, int bits) {
  std::vector<jpeg_scan_info> scans;
  jpeg_scan_info dc{};
  dc.comps_in_scan = components;
  for (int c = 0; c < components; ++c)
    dc.component_index[c] = c;
  scans.push_back(dc);
  for (int c = 0; c < components; ++c)
    for (int k = 1; k < 64; ++k)
      for (int al = bits; al >= 0; --al) {
        jpeg_scan_info ac{};
        ac.comps_in_scan = 1;
        ac.component_index[0] = c;
        ac.Ss = ac.Se = k;
        ac.Ah = al == bits ? 0 : al + 1;
        ac.Al = al;
        scans.push_back(ac);
      }
  return scans;
}

std::vector<uint8_t> Encode(int width, int height, const EncodeOptions& o) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = o.Gray ? 1 : 3;
  info.in_color_space = o.Gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, o.Quality, TRUE);
  std::vector<jpeg_scan_info> scans;
  if (o.Progressive && o.ApproximationBits < 0) {
    jpeg_simple_progression(&info);
  } else if (o.Progressive) {
    scans = ManyScans(info.num_components, o.ApproximationBits);
    info.scan_info = scans.data();
    info.num_scans = static_cast<int>(scans.size());
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3, 128);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width && !o.Flat; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
      row[3 * x + 1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
      row[3 * x + 2] = static_cast<uint8_t>(((x / 8 + y / 8) & 1) ? 200 : 60);
    }
    if (o.Gray && !o.Flat)
      for (int x = 0; x < width; ++x)
        row[x] = row[3 * x + 1];
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> jpeg(out, out + size);
  std::free(out);
  return jpeg;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(int width, int height, int quality, bool gray) {
  return Encode(width, height, {.Quality = quality, .Gray = gray});
}

std::vector<uint8_t> EncodeProgressiveJpeg(int width, int height, int approximationBits, bool gray, bool flat) {
  return Encode(width, height,
                {.Gray = gray, .Progressive = true, .ApproximationBits = approximationBits, .Flat = flat});
}

std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> jpeg, int width, int height) {
  for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      return jpeg;
    }
  }
  throw std::runtime_error("no frame header");
}

void WritePreviewPackage(const std::filesystem::path& path, const std::vector<std::string>& keys, int width,
                         int height) {
  files::TDataFile file(path);
  const auto packed = files::Deflate(EncodeJpeg(width, height), 6);
  for (const auto& key : keys)
    file.Write("PROVINI", key, packed.data(), packed.size());
}

} // namespace quorvi::test
