// Print sizes from the price list and the part of the photo a print takes.
#include "core/orders/PrintFrame.h"

#include "PriceListFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvi::test {
namespace {

using orders::FrameMode;
using orders::PixelRect;
using orders::PrintSize;

// A size counts when both sides are above zero and at most 2000 mm. 2000 x 2000 passes, 100 x 2001
// does not, and one valid side does not save the other. The extreme int32 values must be refused
// as well, before anything is computed from them.
TEST(PrintFrame, ListsWithAndWithoutSizesAndHostileSizesMeanNoSize) {
  TempDir dir;
  const auto list = dir / "SCUOLAVERDIST.lst";
  WritePriceList(
      list, {{"S1015", "10x15", 1.5, 0, 0, 100, 150},
             {"OLD", "Senza misura", 1.0},
             {"NEG", "Negativa", 1.0, 0, 0, -100, 150},
             {"HUGE", "Enorme", 1.0, 0, 0, 100, 2001},
             {"HALF", "Un lato", 1.0, 0, 0, 100, 0},
             {"MAX", "Massima", 1.0, 0, 0, 2000, 2000},
             {"WILD", "Estremi", 1.0, 0, 0, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}});
  {
    files::TDataFile file(list);
    // 320 zero bytes written directly, without ToBytes: such a record has to read as an item
    // without a size and must not throw.
    const std::vector<uint8_t> cut(320, 0);
    file.Write("DATI", "CUT", cut.data(), cut.size());
  }
  const auto size = orders::ReadPrintSize(list, "s1015"); // codes compare without regard to case
  ASSERT_TRUE(size);
  EXPECT_EQ(size->WidthMm, 100);
  EXPECT_EQ(size->HeightMm, 150);
  // Read without a check for a value, so a wrongly refused upper bound would show up here first.
  EXPECT_EQ(orders::ReadPrintSize(list, "MAX")->WidthMm, 2000);
  for (const char* code : {"OLD", "NEG", "HUGE", "HALF", "WILD", "CUT", "NONE", ""})
    EXPECT_FALSE(orders::ReadPrintSize(list, code)) << code;
  EXPECT_FALSE(orders::ReadPrintSize(dir / "missing.lst", "S1015"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.lst"));
}

TEST(PrintFrame, TheCropFollowsThePhotosOrientationAndStaysInside) {
  struct Case {
    const char* Name;
    int Width, Height;
    PrintSize Size;
    FrameMode Mode;
    double Position;
    PixelRect Crop;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Fill takes the largest part with the shape of the print, turned to match the photo. 1600 x
  // 1200 with 100 x 150 keeps the width and needs 1600 x 100 / 150 = 1067 rows. 133 rows are
  // spare, and the position shares them out: 0.0 starts at row 0, 1.0 at 133 and 0.5 at 67,
  // rounded up from 66.5.
  const Case cases[] = {
      {"landscape 10x15, centred", 1600, 1200, {100, 150}, FrameMode::Fill, 0.5, {0, 67, 1600, 1067}},
      {"the size may be given either way", 1600, 1200, {150, 100}, FrameMode::Fill, 0.5, {0, 67, 1600, 1067}},
      {"moved to the top", 1600, 1200, {100, 150}, FrameMode::Fill, 0.0, {0, 0, 1600, 1067}},
      {"moved to the bottom", 1600, 1200, {100, 150}, FrameMode::Fill, 1.0, {0, 133, 1600, 1067}},
      {"portrait photo, portrait print", 1200, 1600, {100, 150}, FrameMode::Fill, 0.5, {67, 0, 1067, 1600}},
      {"a panorama print on a landscape photo", 1600, 1200, {100, 300}, FrameMode::Fill, 1.0, {0, 667, 1600, 533}},
      {"square print", 1600, 1200, {200, 200}, FrameMode::Fill, 0.0, {0, 0, 1200, 1200}},
      {"square photo counts as landscape", 1000, 1000, {100, 150}, FrameMode::Fill, 0.5, {0, 167, 1000, 667}},
      {"a stored position out of range is centred", 1600, 1200, {100, 150}, FrameMode::Fill, 7.0, {0, 67, 1600, 1067}},
      {"and so is one that is not a number", 1600, 1200, {100, 150}, FrameMode::Fill, nan, {0, 67, 1600, 1067}},
      {"fit takes the whole photo", 1600, 1200, {100, 150}, FrameMode::Fit, 0.0, {0, 0, 1600, 1200}},
      {"a one-pixel photo", 1, 1, {100, 150}, FrameMode::Fill, 0.5, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const PixelRect crop = orders::CropRect(c.Width, c.Height, c.Size, c.Mode, c.Position);
    EXPECT_EQ(crop, c.Crop) << crop.X << "," << crop.Y << " " << crop.Width << "x" << crop.Height;
    // The four bounds hold for each case whatever the expected numbers say. They guard against
    // rounding that pushes the crop a pixel past the edge, most likely with the photo of one
    // pixel.
    EXPECT_GE(crop.X, 0);
    EXPECT_GE(crop.Y, 0);
    EXPECT_LE(crop.X + crop.Width, c.Width);
    EXPECT_LE(crop.Y + crop.Height, c.Height);
  }
  // With Fit the paper reaches past the photo: the white borders.
  EXPECT_EQ(orders::PaperRect(1600, 1200, {100, 150}, FrameMode::Fit, 0.5), (PixelRect{-100, 0, 1800, 1200}));
  // Fit keeps the photo whole and grows the paper around it. At 1200 rows a 1:3 print is 3600
  // wide, 2000 more than the photo, so half of that lies to the left: X = -1000. The square print
  // grows in height instead, with 200 rows of border above and below.
  EXPECT_EQ(orders::PaperRect(1600, 1200, {100, 300}, FrameMode::Fit, 0.5), (PixelRect{-1000, 0, 3600, 1200}));
  EXPECT_EQ(orders::PaperRect(1600, 1200, {200, 200}, FrameMode::Fit, 0.5), (PixelRect{0, -200, 1600, 1600}));
}

// Values read from the database may be anything: a mode other than 1 falls back to Fill, and a
// position below 0 or infinite falls back to the centre, 0.5.
TEST(PrintFrame, StoredChoicesReadBackSafely) {
  EXPECT_EQ(orders::FrameModeOf(0), FrameMode::Fill);
  EXPECT_EQ(orders::FrameModeOf(1), FrameMode::Fit);
  EXPECT_EQ(orders::FrameModeOf(2), FrameMode::Fill);
  EXPECT_EQ(orders::FrameModeOf(-1), FrameMode::Fill);
  EXPECT_DOUBLE_EQ(orders::CropPositionOf(0.25), 0.25);
  EXPECT_DOUBLE_EQ(orders::CropPositionOf(-0.1), 0.5);
  EXPECT_DOUBLE_EQ(orders::CropPositionOf(std::numeric_limits<double>::infinity()), 0.5);
}

} // namespace
} // namespace quorvi::test
