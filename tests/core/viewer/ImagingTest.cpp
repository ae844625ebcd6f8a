/*
 * Checks the path from JPEG bytes to a placed thumbnail: choosing a decode scale, decoding within
 * limits on work and memory, fitting into a box, and the two resizers behind it. Pictures are
 * encoded on the spot by the fixture or filled in by formula, so expected sizes and many pixel
 * values can be worked out by hand. Filter quality is judged against stb's resizer, and the vector
 * kernels against the plain one. MakeThumbnail may shrink the picture passed to it, so tests that
 * need the decoded size read it before that call.
 */
#include "JpegFixture.h"

#include "core/viewer/Resample.h"
#include "core/viewer/ResampleKernels.h"
#include "core/viewer/ScaledJpegReader.h"
#include "core/viewer/Thumbnail.h"

#include <gtest/gtest.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

using namespace quorvi::viewer;
using quorvi::test::EncodeJpeg;
using quorvi::test::EncodePhotoJpeg;
using quorvi::test::EncodeProgressiveJpeg;
using quorvi::test::WithDeclaredSize;

namespace {

// Gives each channel its own shape: red rises along the diagonal, green jumps between 20 and 230
// in cells of 3 x 5 pixels, and blue rises from top to bottom. The ramps show shifts in position,
// the hard green edges show wrong filter weights.
TRgbImage Pattern(int width, int height) {
  TRgbImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>((x + y) * 255 / (width + height));
      p[1] = static_cast<uint8_t>((x / 3 + y / 5) % 2 ? 230 : 20);
      p[2] = static_cast<uint8_t>(y * 255 / height);
    }
  return image;
}

} // namespace

TEST(ScaledJpegReader, ScaleFollowsTheMinimumSize) {
  struct Case {
    int W, H, MinW, MinH, Denominator;
  };
  // The denominator is the largest of 1, 2, 4 and 8 that does not exceed the smaller whole ratio.
  // 1600 x 1200 gives 1600 / 256 = 6 and 1200 / 256 = 4, hence 4; 4096 / 256 = 16 stops at 8; a
  // ratio of 0 still means full size.
  const Case cases[] = {
      {2048, 1536, 256, 256, 4}, // ratios 8 and 6: r = 6
      {300, 200, 256, 256, 1},   // ratios 1 and 0
      {200, 150, 256, 256, 1},   // not larger than the minimum
      {1600, 1200, 256, 256, 4}, {800, 600, 256, 256, 2},
      {4096, 4096, 256, 256, 8}, {4096, 4096, 0, 256, 1}, // no minimum: full size
      {1000, 1000, 128, 192, 4},                          // r = min(7, 5)
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleDenominator(c.W, c.H, c.MinW, c.MinH), c.Denominator) << c.W << "x" << c.H;
}

// For thumbnails the minimum is the picture fitted in the box: the thumbnail comes out
// the same size and place as from the square 256 minimum, from a smaller decode.
TEST(ScaledJpegReader, ThumbnailBoxScaleKeepsTheThumbnail) {
  struct Case {
    int W, H, Box, OutW, OutH;
  };
  // Decoded sizes round up: the panorama at one eighth is 250 x 62.5, which becomes 250 x 63.
  // Fitting that into 128 gives 128 x 32 again, so the rounding does not reach the thumbnail.
  const Case cases[] = {
      {1600, 1200, 192, 200, 150}, // fitted 192 x 144: r = 8 (the 256 minimum gave 400 x 300)
      {1600, 1200, 256, 400, 300}, // fitted 256 x 192: r = 6
      {1600, 1200, 128, 200, 150}, {800, 600, 192, 200, 150},
      {800, 600, 256, 400, 300},   {1200, 1600, 192, 150, 200}, // portrait
      {2000, 500, 128, 250, 63},                                // panorama: fitted 128 x 32, r = 15
      {150, 100, 192, 150, 100},                                // smaller than the box: full size
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(c.W, c.H);
    TRgbImage boxed = ScaledJpegReader{.MinWidth = c.Box, .MinHeight = c.Box, .MinIsBox = true}.Decode(jpeg);
    // Must come before MakeThumbnail, which can leave a smaller picture in boxed.
    EXPECT_EQ(boxed.Width(), c.OutW) << c.W << "x" << c.H << " in " << c.Box;
    EXPECT_EQ(boxed.Height(), c.OutH) << c.W << "x" << c.H << " in " << c.Box;
    TRgbImage square = ScaledJpegReader{256, 256}.Decode(jpeg);
    const TThumbnail a = MakeThumbnail(boxed, c.Box, c.Box);
    const TThumbnail b = MakeThumbnail(square, c.Box, c.Box);
    EXPECT_EQ(a.Image.Width(), b.Image.Width()) << c.W << "x" << c.H << " in " << c.Box;
    EXPECT_EQ(a.Image.Height(), b.Image.Height()) << c.W << "x" << c.H << " in " << c.Box;
    EXPECT_EQ(a.Placement.Left, b.Placement.Left);
    EXPECT_EQ(a.Placement.Top, b.Placement.Top);
  }
}

namespace {

// Peak signal-to-noise ratio in decibels over the three channels together, with the largest single
// difference returned through worst. Both pictures must have the same size and not be empty, since
// the loops and the mean use the size of a alone. Rows are read up to Width() * 3, which leaves
// out the padding at their ends.
double Psnr(const TRgbImage& a, const TRgbImage& b, int* worst) {
  double squares = 0;
  *worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width() * 3; ++x) {
      const int d = a.Row(y)[x] - b.Row(y)[x];
      squares += d * d;
      *worst = std::max(*worst, std::abs(d));
    }
  const double mse = squares / (3.0 * a.Width() * a.Height());
  // The floor of 1e-9 avoids a division by zero for identical pictures, which come out at about
  // 138 dB.
  return 10.0 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
}

} // namespace

// The decode at the box's scale costs no visible quality: its thumbnail stays close to
// one filtered from the full-size picture, for photo-like previews of both sizes.
TEST(ScaledJpegReader, BoxScaleThumbnailLooksLikeOneFromTheFullPicture) {
  struct Case {
    int W, H;
    unsigned Seed;
  };
  for (const Case& c : {Case{800, 600, 1}, Case{1600, 1200, 2}, Case{600, 800, 3}}) {
    const std::vector<uint8_t> jpeg = EncodePhotoJpeg(c.W, c.H, c.Seed);
    const TRgbImage full = ScaledJpegReader{}.Decode(jpeg);
    for (int box : {256, 192, 128}) {
      // At these sizes the decode stays within twice the box, so MakeThumbnail goes straight to
      // its filter. For 1600 x 1200 in 256 the fitted size is 256 x 192, the ratio 6 and the
      // decode 400 x 300. What gets compared is therefore the decoder's reduction, without the
      // nearest-neighbour pre-pass.
      TRgbImage scaled = ScaledJpegReader{.MinWidth = box, .MinHeight = box, .MinIsBox = true}.Decode(jpeg);
      const TThumbnail thumb = MakeThumbnail(scaled, box, box);
      // Resized to the thumbnail's own size, because Psnr compares pixel by pixel.
      const TRgbImage reference = ResizeMitchell(full, thumb.Image.Width(), thumb.Image.Height());
      int worst = 0;
      const double psnr = Psnr(thumb.Image, reference, &worst);
      // Measured 41.6 to 50.2 dB, at most 16 levels apart.
      EXPECT_GE(psnr, 38.0) << c.W << "x" << c.H << " in " << box;
      // Both limits leave room around the measured figures: 3.6 dB in the ratio and 8 levels here.
      EXPECT_LE(worst, 24) << c.W << "x" << c.H << " in " << box;
    }
  }
}

TEST(ScaledJpegReader, DecodesAtTheChosenScale) {
  struct Case {
    int W, H, OutW, OutH;
  };
  // 801 x 601 has ratios 3 and 2, so it is halved, and both halves round up to 401 x 301.
  const Case cases[] = {{2048, 1536, 512, 384}, {300, 200, 300, 200}, {200, 150, 200, 150}, {801, 601, 401, 301}};
  for (const Case& c : cases) {
    const TRgbImage image = ScaledJpegReader{256, 256}.Decode(EncodeJpeg(c.W, c.H));
    EXPECT_EQ(image.Width(), c.OutW);
    EXPECT_EQ(image.Height(), c.OutH);
    // The width of 401 is the telling case: 401 x 3 = 1203 bytes need a padding byte to reach
    // 1204, while the other widths give multiples of 4 unpadded.
    EXPECT_EQ(image.Stride() % 4, 0u);
  }
  // Full size without a minimum; colours come out as decoded (red grows to the right).
  const TRgbImage full = ScaledJpegReader{}.Decode(EncodeJpeg(640, 480));
  ASSERT_EQ(full.Width(), 640);
  // The pattern's red is 3 in column 10 and 251 in column 630; the bounds allow for JPEG loss.
  // Swapped channels would fail both checks, as blue is 200 at the first pixel and 60 at the
  // second.
  EXPECT_LT(full.Row(240)[3 * 10], 40);
  EXPECT_GT(full.Row(240)[3 * 630], 215);

  // Black-and-white proofs come out as RGB with equal channels.
  const TRgbImage gray = ScaledJpegReader{}.Decode(EncodeJpeg(64, 48, 85, true));
  ASSERT_EQ(gray.Width(), 64);
  const uint8_t* p = gray.Row(30) + 3 * 20;
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
}

TEST(ScaledJpegReader, HostileDataIsAnErrorWithTheDecodersMessage) {
  const auto good = EncodeJpeg(320, 240);
  auto truncated = good;
  truncated.resize(good.size() / 2);
  const std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<std::vector<uint8_t>> inputs = {
      truncated,
      garbage,
      {},
      {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'},
      WithDeclaredSize(good, 60000, 60000), // refused before any allocation
      WithDeclaredSize(good, 0, 240),
  };
  // Each input must end in a JpegError. A returned picture reaches ADD_FAILURE, and an exception
  // of another type is not caught here, so GoogleTest fails the test.
  for (const auto& input : inputs) {
    try {
      ScaledJpegReader{256, 256}.Decode(input);
      ADD_FAILURE() << "decoded " << input.size() << " bytes";
    } catch (const JpegError& e) {
      EXPECT_NE(std::string(e.what()).find("JPEG error"), std::string::npos) << e.what();
    }
  }
}

TEST(ScaledJpegReader, ProgressiveImagesOfCamerasAndEditorsDecode) {
  for (const bool gray : {false, true}) {
    const auto jpeg = EncodeProgressiveJpeg(1600, 1200, -1, gray);
    const TRgbImage full = ScaledJpegReader{}.Decode(jpeg);
    EXPECT_EQ(full.Width(), 1600);
    const TRgbImage scaled = ScaledJpegReader{256, 256}.Decode(jpeg);
    EXPECT_EQ(scaled.Width(), 400);
  }
  // Successive approximation on every coefficient of a grey picture: 1 + 63 x 1 scans.
  EXPECT_EQ(ScaledJpegReader{}.Decode(EncodeProgressiveJpeg(320, 240, 0, true)).Height(), 240);
}

TEST(ScaledJpegReader, DecodingWorkAndMemoryAreBounded) {
  // Runs a decode that must be refused and checks that it stops early. Matching the reason in the
  // message keeps one limit from standing in for another, for instance the scan count for the work
  // limit.
  const auto expectRefused = [](const ScaledJpegReader& reader, const std::vector<uint8_t>& jpeg,
                                const std::string& why) {
    const std::clock_t start = std::clock();
    try {
      reader.Decode(jpeg);
      ADD_FAILURE() << "decoded: " << why;
    } catch (const JpegError& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 1.0) << why;
    return seconds;
  };
  // 505 scans in 18 KB, each walking the blocks of an 8000 x 8000 frame: seconds of work
  // without the bound, for the grid's reduced scale as much as for full size.
  const auto manyScans = WithDeclaredSize(EncodeProgressiveJpeg(64, 64, 7, true), 8000, 8000);
  expectRefused(ScaledJpegReader{}, manyScans, "decoding work");
  expectRefused(ScaledJpegReader{256, 256}, manyScans, "decoding work");
  // A small frame stops at the scan count: 1 + 3 x 63 x 3 scans.
  expectRefused(ScaledJpegReader{}, EncodeProgressiveJpeg(64, 48, 2), "more than 100 scans");

  // The counts are what the limits say: the standard script of 1600 x 1200 in 4:2:0 walks
  // 2 x 45000 + 4 x 30000 + 4 x 7500 = 240000 blocks.
  const auto standard = EncodeProgressiveJpeg(1600, 1200);
  // 239,000 and 241,000 bracket the true count, so a scan must be charged for its own component's
  // blocks. Charging the chroma scans at luma size would give 90,000 + 8 x 30,000 = 330,000 and
  // fail the second check. The script has ten scans, so a limit of 9 is one too few.
  expectRefused(ScaledJpegReader{.MaxScanBlocks = 239'000}, standard, "decoding work");
  EXPECT_EQ(ScaledJpegReader{.MaxScanBlocks = 241'000}.Decode(standard).Width(), 1600);
  expectRefused(ScaledJpegReader{.MaxScans = 9}, standard, "more than 9 scans");

  // A progressive picture keeps every coefficient: 4000 x 4000 in grey needs 32 MB.
  const auto large = WithDeclaredSize(EncodeProgressiveJpeg(64, 64, -1, true), 4000, 4000);
  // 500 x 500 blocks of 64 two-byte coefficients make 32,000,000 bytes, about twice the limit set
  // here.
  expectRefused(ScaledJpegReader{.MaxWorkMemory = 16L << 20}, large, "more than 16 MB of working memory");
}

TEST(FitInBox, KeepsTheAspectAndCentres) {
  struct Case {
    int SW, SH, BW, BH;
    TFit Expected;
  };
  // Placement holds left, top, right and bottom: 512 x 384 becomes 256 x 192, and (256 - 192) / 2
  // = 32 puts it between 32 and 224. The last two cases pin down sources without area; for 0 x 0
  // the height is -1, so the bottom edge 127 lies above the top edge 128.
  const Case cases[] = {
      {512, 384, 256, 256, {256, 192, {0, 32, 256, 224}}},  {384, 512, 256, 256, {192, 256, {32, 0, 224, 256}}},
      {1024, 768, 512, 512, {512, 384, {0, 64, 512, 448}}}, {256, 256, 256, 256, {256, 256, {0, 0, 256, 256}}},
      {100, 0, 256, 256, {256, 0, {0, 128, 256, 128}}},     {0, 0, 256, 256, {256, -1, {0, 128, 256, 127}}},
  };
  for (const Case& c : cases) {
    const TFit fit = FitInBox(c.SW, c.SH, c.BW, c.BH);
    EXPECT_EQ(fit.Width, c.Expected.Width) << c.SW << "x" << c.SH;
    EXPECT_EQ(fit.Height, c.Expected.Height) << c.SW << "x" << c.SH;
    EXPECT_EQ(fit.Placement, c.Expected.Placement) << c.SW << "x" << c.SH;
  }
}

TEST(MakeThumbnail, ReducesByNearestNeighbourThenFilters) {
  struct Case {
    int W, H, Box, ReducedW, ReducedH, ThumbW, ThumbH;
  };
  // The pre-pass cuts fractions off: 300 x 1000 shrinks to a height of 256, and 300 x 256 / 1000 =
  // 76.8 becomes 76. The filter then works from 76 x 256 and gives 38 x 128.
  const Case cases[] = {
      {1024, 768, 256, 512, 384, 256, 192},                                      // pre-pass to twice the box
      {400, 300, 256, 400, 300, 256, 192},                                       // within twice the box: filter only
      {400, 300, 128, 256, 192, 128, 96},   {200, 150, 256, 200, 150, 256, 192}, // enlarged
      {300, 1000, 128, 76, 256, 38, 128},
  };
  for (const Case& c : cases) {
    // Not const, because MakeThumbnail leaves the result of its pre-pass in the source. The
    // placement is therefore expected from the reduced size.
    TRgbImage source = Pattern(c.W, c.H);
    const TThumbnail thumb = MakeThumbnail(source, c.Box, c.Box);
    EXPECT_EQ(source.Width(), c.ReducedW);
    EXPECT_EQ(source.Height(), c.ReducedH);
    EXPECT_EQ(thumb.Image.Width(), c.ThumbW);
    EXPECT_EQ(thumb.Image.Height(), c.ThumbH);
    EXPECT_EQ(thumb.Placement, FitInBox(c.ReducedW, c.ReducedH, c.Box, c.Box).Placement);
  }
}

TEST(Resample, NearestNeighbourRoundsTiesToEven) {
  // 10 columns to 4: sources x * 2.5 = 0, 2.5, 5, 7.5 -> 0, 2, 5, 8.
  TRgbImage source(10, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x)
      std::memset(source.Row(y) + 3 * x, x * 10 + y, 3);
  const TRgbImage out = ResizeNearest(source, 4, 2); // rows 0, 1.5 -> 0, 2
  // A source pixel holds x * 10 + y, so a value names the pixel it came from. The tie at 2.5 goes
  // down to 2 and the one at 7.5 up to 8, so neither truncating nor rounding halves up would pass.
  const int expected[2][4] = {{0, 20, 50, 80}, {2, 22, 52, 82}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(out.Row(y)[3 * x], expected[y][x]) << x << "," << y;
}

TEST(Resample, MitchellMatchesTheReferenceFilter) {
  struct Case {
    int W, H, OutW, OutH;
  };
  const Case cases[] = {{400, 300, 256, 192}, {512, 384, 256, 192}, {256, 192, 128, 96}, {200, 150, 256, 192}};
  for (const Case& c : cases) {
    const TRgbImage source = Pattern(c.W, c.H);
    const TRgbImage ours = ResizeMitchell(source, c.OutW, c.OutH);
    std::vector<uint8_t> reference(static_cast<size_t>(c.OutW) * c.OutH * 3);
    // The linear colour space makes stb filter the byte values as they are, without an sRGB
    // conversion, and clamping repeats the border pixels at the edges. The output is packed
    // without padding, hence the separate row arithmetic below.
    ASSERT_TRUE(stbir_resize_uint8_generic(source.Data(), c.W, c.H, static_cast<int>(source.Stride()), reference.data(),
                                           c.OutW, c.OutH, c.OutW * 3, 3, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                           STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR, nullptr));
    int worst = 0;
    for (int y = 0; y < c.OutH; ++y)
      for (int x = 0; x < c.OutW * 3; ++x)
        worst = std::max(worst, std::abs(ours.Row(y)[x] - reference[static_cast<size_t>(y) * c.OutW * 3 + x]));
    EXPECT_LE(worst, 2) << c.W << "x" << c.H << " to " << c.OutW << "x" << c.OutH;
  }
}

// The vector forms must give the plain form's bytes: noise shows a tap taken from the
// wrong pixel, odd widths the row ends, and the sizes cover 4, 8 and 12 taps.
TEST(Resample, EveryVectorFormGivesThePlainFormsBytes) {
  struct Case {
    int W, H, OutW, OutH;
  };
  const Case cases[] = {{400, 300, 256, 192}, {640, 480, 255, 191}, {333, 217, 129, 83},
                        {20, 15, 200, 150},   {21, 500, 3, 250},    {7, 5, 3, 2}};
  // The fixed seed repeats the same noise on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  // Relies on the plain form being last in the list. The loop reaches it too and then compares it
  // with itself.
  const resample::TKernels& plain = resample::AllKernels().back();
  for (const resample::TKernels& kernels : resample::AllKernels()) {
    // Must be asked before the kernels are used: instructions the processor lacks would end the
    // whole test program. A skipped form is reported and does not fail the test.
    if (!kernels.Runs()) {
      std::printf("this processor does not run the %s form\n", kernels.Name);
      continue;
    }
    for (const Case& c : cases) {
      TRgbImage source(c.W, c.H);
      for (int y = 0; y < c.H; ++y)
        for (int x = 0; x < c.W * 3; ++x)
          source.Row(y)[x] = static_cast<uint8_t>(random());
      const TRgbImage ours = resample::ResizeMitchellWith(kernels, source, c.OutW, c.OutH);
      const TRgbImage expected = resample::ResizeMitchellWith(plain, source, c.OutW, c.OutH);
      for (int y = 0; y < c.OutH; ++y)
        ASSERT_EQ(std::memcmp(ours.Row(y), expected.Row(y), static_cast<size_t>(c.OutW) * 3), 0)
            << kernels.Name << " " << c.W << "x" << c.H << " to " << c.OutW << "x" << c.OutH << ", row " << y;
    }
  }
}

TEST(Resample, FlatColourStaysExact) {
  TRgbImage source(333, 217);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      uint8_t* p = source.Row(y) + 3 * x;
      p[0] = 255, p[1] = 0, p[2] = 77;
    }
  // Passes if the weights for an output pixel add up to exactly one. A sum slightly too low would
  // turn 255 into 254; one too high is clamped away at 255 but can show at 77. The uneven ratio of
  // 333 to 128 makes the weights vary from pixel to pixel.
  const TRgbImage out = ResizeMitchell(source, 128, 83);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x)
      ASSERT_EQ(std::memcmp(out.Row(y) + 3 * x, "\xff\x00\x4d", 3), 0) << x << "," << y;
}

TEST(RgbImage, ReleasedBlockOutlivesTheImage) {
  TRgbImage image(5, 2);
  image.Row(1)[14] = 42;
  // Read before Release, which leaves the image empty. Five pixels take 15 bytes, padded to 16,
  // and byte 14 is the last channel of the last pixel. After Release the block belongs to the
  // caller, who returns it through FreePixels.
  const size_t stride = image.Stride();
  uint8_t* block = image.Release();
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(stride, 16u);
  EXPECT_EQ(block[stride + 14], 42);
  TRgbImage::FreePixels(block);
}
