/*
 * Produces JPEG test data in memory with libjpeg, and preview packages on disk. The public
 * encoders differ in the options they hand to Encode, which draws or copies one row at a time and
 * compresses it. Photo-like pictures are first painted in full from noise layers and discs, then
 * passed in as pixels. WithDeclaredSize instead edits finished JPEG bytes, so a small file can
 * claim a huge frame.
 */
#include "JpegFixture.h"

#include "core/files/DataFile.h"
#include "core/files/Zlib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include <jpeglib.h>

namespace quorvi::test {

namespace {

// Value noise: a grid of random values every cell pixels, interpolated smoothly.
class ValueNoise {
public:
  // The two extra columns and rows hold the part cell at the edge and the right or lower neighbour
  // At reads. With width 800 and cell 128 there are 6 + 2 = 8 columns, and x = 799 reads columns 6
  // and 7.
  ValueNoise(int width, int height, int cell, std::mt19937& random)
      : Cell_(cell), Columns_(width / cell + 2), Values_(static_cast<size_t>(Columns_) * (height / cell + 2)) {
    std::uniform_real_distribution<float> value(-1.0F, 1.0F);
    for (float& v : Values_)
      v = value(random);
  }
  float At(int x, int y) const {
    const float fx = static_cast<float>(x) / static_cast<float>(Cell_);
    const float fy = static_cast<float>(y) / static_cast<float>(Cell_);
    const int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
    const float tx = Smooth(fx - static_cast<float>(cx)), ty = Smooth(fy - static_cast<float>(cy));
    const float top = Lerp(Value(cx, cy), Value(cx + 1, cy), tx);
    const float bottom = Lerp(Value(cx, cy + 1), Value(cx + 1, cy + 1), tx);
    return Lerp(top, bottom, ty);
  }

private:
  // Flat at 0 and at 1, so neighbouring cells join without a visible crease.
  static float Smooth(float t) { return t * t * (3.0F - 2.0F * t); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
  float Value(int x, int y) const { return Values_[static_cast<size_t>(y) * Columns_ + x]; }
  int Cell_;
  // Has to stay declared before Values_, whose size is computed from it.
  int Columns_;
  std::vector<float> Values_;
};

struct EncodeOptions {
  int Quality = 85;
  bool Gray = false;
  bool Progressive = false;
  // Used when Progressive is set: a negative value picks libjpeg's standard script, 0 or more the
  // long one from ManyScans.
  int ApproximationBits = -1;
  bool Flat = false;
  // Not owned; must hold width x height x 3 bytes until Encode returns.
  const std::vector<uint8_t>* Pixels = nullptr; // RGB rows; the pattern when null
};

std::vector<jpeg_scan_info> ManyScans(int components, int bits) {
  std::vector<jpeg_scan_info> scans;
  jpeg_scan_info dc{};
  dc.comps_in_scan = components;
  for (int c = 0; c < components; ++c)
    dc.component_index[c] = c;
  // One DC scan serves all components together, whereas a progressive AC scan may hold just one
  // component, hence the loop below.
  scans.push_back(dc);
  for (int c = 0; c < components; ++c)
    for (int k = 1; k < 64; ++k)
      for (int al = bits; al >= 0; --al) {
        jpeg_scan_info ac{};
        ac.comps_in_scan = 1;
        ac.component_index[0] = c;
        ac.Ss = ac.Se = k;
        // The first pass over a coefficient has Ah = 0, and a refinement names the bit position
        // before it. With bits = 2 the pairs of Ah and Al are 0/2, 2/1 and 1/0; with bits = 0 a
        // single pass sends the full value.
        ac.Ah = al == bits ? 0 : al + 1;
        ac.Al = al;
        scans.push_back(ac);
      }
  return scans;
}

std::vector<uint8_t> Encode(int width, int height, const EncodeOptions& o) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The standard handler prints the message and exits the process, so a request libjpeg rejects
  // ends the test program instead of throwing.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = o.Gray ? 1 : 3;
  info.in_color_space = o.Gray ? JCS_GRAYSCALE : JCS_RGB;
  // Needs the input colour space set above, and overwrites other parameters, so quality and scan
  // script must follow it. It also sets num_components, which ManyScans takes.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, o.Quality, TRUE);
  // Declared outside the branch because info keeps a pointer into it until compression finishes.
  std::vector<jpeg_scan_info> scans;
  if (o.Progressive && o.ApproximationBits < 0) {
    jpeg_simple_progression(&info);
  } else if (o.Progressive) {
    scans = ManyScans(info.num_components, o.ApproximationBits);
    info.scan_info = scans.data();
    info.num_scans = static_cast<int>(scans.size());
  }
  jpeg_start_compress(&info, TRUE);
  // The initial 128 is the flat grey itself: with Flat set and no Pixels the row is never written
  // again.
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3, 128);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    if (o.Pixels)
      std::copy_n(o.Pixels->begin() + static_cast<ptrdiff_t>(y) * width * 3, width * 3, row.begin());
    for (int x = 0; x < width && !o.Flat && !o.Pixels; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
      row[3 * x + 1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
      row[3 * x + 2] = static_cast<uint8_t>(((x / 8 + y / 8) & 1) ? 200 : 60);
    }
    if (o.Gray && !o.Flat)
      for (int x = 0; x < width; ++x)
        row[x] = row[3 * x + 1];
    // For grey the row now starts with one byte per pixel, taken from green. Packing in place
    // works because the read position 3 * x + 1 is always ahead of the write position x.
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Valid after jpeg_finish_compress, which flushes the data and sets the final pointer and size.
  // libjpeg allocated the buffer with malloc, so it is copied and then freed.
  std::vector<uint8_t> jpeg(out, out + size);
  std::free(out);
  return jpeg;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(int width, int height, int quality, bool gray) {
  return Encode(width, height, {.Quality = quality, .Gray = gray});
}

std::vector<uint8_t> EncodePhotoJpeg(int width, int height, unsigned seed, int quality) {
  // Light, tint and discs draw from this one generator in turn, so reordering them changes the
  // picture for a given seed.
  std::mt19937 random(seed);
  // Octaves of halving amplitude: more detail the finer, as in photographs.
  std::vector<ValueNoise> light, tint;
  for (int cell : {128, 32, 8, 2})
    light.emplace_back(width, height, cell, random);
  for (int cell : {160, 40})
    tint.emplace_back(width, height, cell, random);
  struct Disc {
    float X, Y, R;
    uint8_t Colour[3];
  };
  std::vector<Disc> discs(12);
  std::uniform_real_distribution<float> unit(0.0F, 1.0F);
  for (Disc& d : discs) {
    d = {unit(random) * static_cast<float>(width),
         unit(random) * static_cast<float>(height),
         (0.03F + 0.12F * unit(random)) * static_cast<float>(std::min(width, height)),
         {}};
    for (uint8_t& c : d.Colour)
      c = static_cast<uint8_t>(unit(random) * 255.0F);
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The four light layers weigh 0.3, 0.15, 0.075 and 0.0375, so l can leave the range 0 to 1
      // slightly; the clamp below catches that. Where discs overlap, the last one wins, since each
      // replaces the colour instead of adding to it.
      float l = 0.5F, amplitude = 0.3F;
      for (const ValueNoise& n : light) {
        l += amplitude * n.At(x, y);
        amplitude *= 0.5F;
      }
      const float warm = 0.15F * tint[0].At(x, y) + 0.05F * tint[1].At(x, y);
      float rgb[3] = {l + warm, l, l - warm};
      for (const Disc& d : discs)
        if (std::hypot(static_cast<float>(x) - d.X, static_cast<float>(y) - d.Y) < d.R)
          for (int c = 0; c < 3; ++c)
            rgb[c] = 0.6F * static_cast<float>(d.Colour[c]) / 255.0F + 0.4F * l;
      uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::clamp(rgb[c], 0.0F, 1.0F) * 255.0F + 0.5F);
    }
  return Encode(width, height, {.Quality = quality, .Pixels = &pixels});
}

std::vector<uint8_t> EncodeProgressiveJpeg(int width, int height, int approximationBits, bool gray, bool flat) {
  return Encode(width, height,
                {.Gray = gray, .Progressive = true, .ApproximationBits = approximationBits, .Flat = flat});
}

// Finds the first baseline (C0) or progressive (C2) frame header and overwrites its height, then
// its width, high byte first: 8000 is stored as 0x1F, 0x40. Values above 65535 lose their upper
// bits. The scan data stays as it was, and a JPEG without such a header throws.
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
  // Encoded and packed once, so every key gets the same bytes.
  const auto packed = files::Deflate(EncodeJpeg(width, height), 6);
  for (const auto& key : keys)
    file.Write("PROVINI", key, packed.data(), packed.size());
}

} // namespace quorvi::test
