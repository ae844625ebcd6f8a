/*
 * Publishes a photo service, which is a record file plus a folder of proof images and a package of
 * small previews, and reads all of it back. Images enter either as ready ProofInput values or
 * through LoadProofInputs, which gives them five-digit numbers and converts them to JPEG.
 * PublishService then writes the proofs and builds the previews. Every test works in its own
 * temporary folder, so a refusal can be checked by that folder staying empty.
 */
#include "studio/Service.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "core/files/Zlib.h"
#include "studio/Commands.h"
#include "studio/FileBytes.h"
#include "studio/Options.h"
#include "studio/RecordDump.h"
#include "studio/StudioTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorvi::studio {
namespace {

namespace fs = std::filesystem;

// Code has the 8 characters and Number the 5 digits that publishing demands. Number also starts
// the package names and the key of each preview.
ServiceDefinition Sample() {
  ServiceDefinition s;
  s.Code = "RITRATTI";
  s.Number = "10001";
  s.Description = "Ritratti di classe";
  s.TickerText = "Ordini entro il 30 giugno";
  s.Folder = "ritratti2026";
  s.PhotoLists = true;
  s.PhotoListCount = 10;
  s.Videos = true;
  s.VideoPrice = 15.5;
  return s;
}

// Numbers go up in steps of three (00003, 00006, 00009), so a publisher that counted the images
// itself instead of using their numbers would be noticed.
std::vector<ProofInput> SampleProofs(int count) {
  std::vector<ProofInput> proofs;
  for (int i = 1; i <= count; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "%05d", i * 3);
    proofs.push_back({n, test::SampleJpeg(i, 400, 300), std::string("sample ") + n});
  }
  return proofs;
}

TEST(StudioService, PublishedServiceReadsBack) {
  test::TempDir dir;
  const auto proofs = SampleProofs(3);
  PublishService(Sample(), dir.Path(), proofs, {200, 80});

  // The listing is complete and includes the folder itself, so any extra file fails the test.
  EXPECT_EQ(test::FilesBelow(dir.Path()),
            (std::vector<std::string>{"RITRATTI.qrs", "ritratti2026", "ritratti2026/00003.JPG",
                                      "ritratti2026/00006.JPG", "ritratti2026/00009.JPG", "ritratti2026/Preview.qrv"}));

  const auto record = files::ReadService(dir / "RITRATTI.qrs", "RITRATTI");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Key, "RITRATTI");
  EXPECT_EQ(record->Number, "10001");
  EXPECT_EQ(record->Description, "Ritratti di classe");
  EXPECT_EQ(record->PhotoLists, 1);
  EXPECT_EQ(record->PhotoListCount, 10);
  EXPECT_EQ(record->Videos, 1);
  EXPECT_DOUBLE_EQ(record->VideoPrice, 15.5);
  EXPECT_EQ(record->TickerText, "Ordini entro il 30 giugno");
  EXPECT_EQ(record->ServerFolder, "ritratti2026");
  EXPECT_EQ(record->PreviewDownloaded, 0);
  // The record names the packages with the service number in front, while the file in the folder
  // is plain Preview.qrv.
  EXPECT_EQ(record->PhotoPackage, "10001Provini.qrv");
  EXPECT_EQ(record->ThumbPackage, "10001Preview.qrv");

  // Proofs are stored byte for byte and are not encoded again.
  for (const ProofInput& p : proofs)
    EXPECT_EQ(ReadFileBytes(dir / "ritratti2026" / (p.Number + ".JPG")), p.Jpeg);

  files::TDataFile package(dir / "ritratti2026" / "Preview.qrv", true);
  const auto keys = package.ListKeys("PROVINI");
  // Each key is the service number followed by the photo number: 10001 and 00003 give 1000100003.
  ASSERT_EQ(keys, (std::vector<std::string>{"1000100003", "1000100006", "1000100009"}));
  for (const std::string& key : keys) {
    const auto jpeg = files::Inflate(*package.ReadStream("PROVINI", key));
    EXPECT_TRUE(test::IsJpeg(jpeg));
    const QImage preview = QImage::fromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG");
    // 200 is the bound for the longer side: 400x300 is halved to 200x150.
    EXPECT_EQ(preview.size(), QSize(200, 150)) << key;
  }
  EXPECT_EQ(DumpRecordFile(dir / "RITRATTI.qrs")["records"][0]["layout"], "Service");
  EXPECT_EQ(DumpRecordFile(dir / "ritratti2026" / "Preview.qrv")["records"][2]["layout"], "CompressedImage");
}

TEST(StudioService, RepublishingReplacesTheFolderWhole) {
  test::TempDir dir;
  PublishService(Sample(), dir.Path(), SampleProofs(3));
  // One proof instead of three: 00006.JPG and 00009.JPG from the first run must be gone, not left
  // beside the new one.
  PublishService(Sample(), dir.Path(), SampleProofs(1));
  EXPECT_EQ(
      test::FilesBelow(dir.Path()),
      (std::vector<std::string>{"RITRATTI.qrs", "ritratti2026", "ritratti2026/00003.JPG", "ritratti2026/Preview.qrv"}));
}

TEST(StudioService, BadInputWritesNothing) {
  struct Case {
    const char* Name;
    void (*Change)(ServiceDefinition&, std::vector<ProofInput>&);
    const char* Message;
  };
  // Each case spoils one thing in otherwise valid input. In the last one the third image is broken
  // and the first two are good, so all images have to be checked before the first is written.
  const Case cases[] = {
      {"short code", [](ServiceDefinition& s, auto&) { s.Code = "RITRAT"; }, "it must have 8"},
      {"number of 4 digits", [](ServiceDefinition& s, auto&) { s.Number = "1001"; }, "exactly 5 digits"},
      {"long description", [](ServiceDefinition& s, auto&) { s.Description = std::string(41, 'd'); }, "at most 40"},
      {"folder outside", [](ServiceDefinition& s, auto&) { s.Folder = "../x"; }, "without '..'"},
      {"no proofs", [](ServiceDefinition&, std::vector<ProofInput>& p) { p.clear(); }, "no proof images"},
      {"twice the number", [](ServiceDefinition&, std::vector<ProofInput>& p) { p[1].Number = p[0].Number; },
       "is used twice"},
      {"long photo number", [](ServiceDefinition&, std::vector<ProofInput>& p) { p[0].Number = "123456"; },
       "must be 5 digits"},
      {"not a JPEG",
       [](ServiceDefinition&, std::vector<ProofInput>& p) {
         p[2].Jpeg = {1, 2, 3};
       },
       "not a readable JPEG"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    ServiceDefinition definition = Sample();
    auto proofs = SampleProofs(3);
    c.Change(definition, proofs);
    try {
      PublishService(definition, dir.Path(), proofs);
      ADD_FAILURE() << c.Name << ": accepted";
    } catch (const ToolError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Name << ": " << e.what();
    }
    // Neither the record file nor the image folder may exist, so this also catches a publish that
    // stopped halfway.
    EXPECT_TRUE(fs::is_empty(dir.Path())) << c.Name;
  }
}

TEST(StudioService, InputImagesAreNumberedAndConverted) {
  test::TempDir dir;
  // Writes the bytes and returns the path, so that a file can be created inside the list of
  // images.
  const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(dir / name, bytes);
    return dir / name;
  };
  QImage png(64, 48, QImage::Format_RGB888);
  png.fill(Qt::darkCyan);
  png.save(QString::fromStdString((dir / "IMG_0001.png").string()));
  const std::vector<fs::path> images = {write("00002.jpg", test::SampleJpeg(1)), dir / "IMG_0001.png",
                                        write("holiday.jpeg", test::SampleJpeg(2))};
  std::ostringstream log;
  const auto proofs = LoadProofInputs(images, log);
  ASSERT_EQ(proofs.size(), 3u);
  EXPECT_EQ(proofs[0].Number, "00002"); // a 5-digit name is kept
  // Names that are not five digits take the lowest free number in input order: the PNG gets 00001,
  // and holiday.jpeg gets 00003 because 00002 is held by the first image.
  EXPECT_EQ(proofs[1].Number, "00001");
  EXPECT_EQ(proofs[2].Number, "00003");
  EXPECT_TRUE(test::IsJpeg(proofs[1].Jpeg));
  EXPECT_NE(log.str().find("IMG_0001.png -> 00001.JPG"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("holiday.jpeg -> 00003.JPG"), std::string::npos) << log.str();
  // Counts .jpg, .png and .jpeg files. It has to come before broken.png is written, which would
  // add a file to the folder.
  EXPECT_EQ(ImagesInFolder(dir.Path()).size(), 3u);

  EXPECT_THROW(LoadProofInputs({dir / "missing.jpg"}, log), ToolError);
  WriteFileBytes(dir / "broken.png", std::vector<uint8_t>{'n', 'o', 'p', 'e'});
  EXPECT_THROW(LoadProofInputs({dir / "broken.png"}, log), ToolError);
  EXPECT_THROW(LoadProofInputs({}, log), ToolError);
  // A second folder is needed because the first one already holds images.
  test::TempDir empty;
  EXPECT_THROW(ImagesInFolder(empty.Path()), ToolError);
}

TEST(StudioService, PreviewIsDownscaledWithGoodQuality) {
  // A fine checkerboard averages to mid grey; a point sampler would keep black and white.
  QImage board(1600, 1200, QImage::Format_RGB888);
  for (int y = 0; y < board.height(); ++y)
    for (int x = 0; x < board.width(); ++x)
      board.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  // No size is given, so the default bound of 800 applies and 1600x1200 is halved. Each preview
  // pixel then covers two black and two white pixels, whose mean is about 128; the tolerance of 20
  // leaves room for JPEG loss.
  const auto jpeg = MakePreviewJpeg(board);
  const QImage preview = QImage::fromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG");
  ASSERT_EQ(preview.size(), QSize(800, 600));
  // The last point is the bottom right pixel, where a scaler that handles the border badly would
  // show it.
  for (const QPoint p : {QPoint(10, 10), QPoint(400, 300), QPoint(799, 599)})
    EXPECT_NEAR(qGray(preview.pixel(p)), 128, 20);

  QImage small(300, 200, QImage::Format_RGB888);
  small.fill(Qt::red);
  const auto kept = MakePreviewJpeg(small);
  EXPECT_EQ(QImage::fromData(kept.data(), static_cast<int>(kept.size())).size(), QSize(300, 200)); // never enlarged
  EXPECT_THROW(MakePreviewJpeg(QImage()), std::runtime_error);
}

TEST(StudioService, CommandPublishesAFolderOfImages) {
  test::TempDir dir;
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "identity");
  WriteFileBytes(dir / "in" / "DSC_0042.JPG", test::SampleJpeg(1));
  WriteFileBytes(dir / "in" / "DSC_0043.JPG", test::SampleJpeg(2));
  // Holds what both runs share; the options that make one fail and the other succeed are added to
  // copies.
  const std::vector<std::string> base = {"quorvi-studio",  "service",
                                         "--identity-dir", (dir / "identity").string(),
                                         "--code",         "RECITA26",
                                         "--number",       "10002",
                                         "--description",  "Recita",
                                         "--folder",       "recita",
                                         "--images-dir",   (dir / "in").string()};
  std::ostringstream out, err;
  auto bad = base;
  bad.insert(bad.end(), {"--video-price", "quindici"});
  EXPECT_EQ(RunStudioCommand(bad, out, err), 1);
  EXPECT_NE(err.str().find("video price 'quindici' is not a number"), std::string::npos) << err.str();
  // The price is refused before anything is written, although the images are fine.
  EXPECT_TRUE(fs::is_empty(dir / "identity"));

  auto good = base;
  // There are no separate switches for videos and photo lists: giving a price sets Videos to 1,
  // and giving a count of 8 sets PhotoLists to 1 as well as the count.
  good.insert(good.end(), {"--video-price", "12.50", "--photo-lists", "8", "--preview-size", "100"});
  ASSERT_EQ(RunStudioCommand(good, out, err), 0) << err.str();
  // DSC_0042 is not a five-digit name, so the two images are numbered from 00001 in order of their
  // names, and the second becomes 00002.JPG.
  EXPECT_NE(out.str().find("DSC_0042.JPG -> 00001.JPG"), std::string::npos) << out.str();
  const auto record = files::ReadService(dir / "identity" / "RECITA26.qrs", "RECITA26");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Videos, 1);
  EXPECT_DOUBLE_EQ(record->VideoPrice, 12.5);
  EXPECT_EQ(record->PhotoLists, 1);
  EXPECT_EQ(record->PhotoListCount, 8);
  EXPECT_TRUE(fs::exists(dir / "identity" / "recita" / "00002.JPG"));
}

} // namespace
} // namespace quorvi::studio
