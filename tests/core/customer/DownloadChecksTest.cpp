/*
 * Checks the guards around a download without any server: the limits from the studio settings, the
 * decision before the start, the byte count during the transfer and the test of the received
 * image. The StoredProof tests then store images in a package in a temporary folder, some of them
 * damaged, and reload it where the state on disk matters. Damage found there has one outcome: the
 * image flag is cleared on disk, so the proof counts as not fetched.
 */
#include "core/app/StudioSettings.h"
#include "core/customer/DownloadLimits.h"
#include "core/customer/ProofOnDemand.h"
#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/viewer/ProviniManager.h"
#include "core/viewer/ScaledJpegReader.h"

#include "core/viewer/JpegFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

constexpr int64_t kMiB = 1LL << 20;

// A tiny but complete JPEG, from which the tests also make their damaged ones.
std::vector<uint8_t> SmallJpeg() {
  return test::EncodeJpeg(16, 8);
}

std::vector<uint8_t> Text(const std::string& text) {
  return {text.begin(), text.end()};
}

} // namespace

// Without a file the limits are 2048 MB for packages and 200 MB for proofs. The ini values are
// megabytes and the limits are bytes, so 10 becomes 10,485,760, while 0 stays 0 and means no
// limit.
TEST(DownloadLimits, SettingsInMegabytesAndZeroForNone) {
  app::StudioSettings settings;
  EXPECT_EQ(customer::PackageLimit(settings), 2048 * kMiB);
  EXPECT_EQ(customer::ProofLimit(settings), 200 * kMiB);
  test::TempDir folder;
  std::ofstream(folder / "studio.ini") << "[download]\nmax_package_mb = 10\nmax_proof_mb = 0\n";
  ASSERT_TRUE(settings.MergeFile(folder / "studio.ini"));
  EXPECT_EQ(customer::PackageLimit(settings), 10 * kMiB);
  EXPECT_EQ(customer::ProofLimit(settings), 0);
}

// Both bounds are inclusive: a size equal to the limit may start, and so may one that leaves
// exactly the reserve free.
TEST(DownloadLimits, SizeAndFreeSpaceDecideBeforeTheStart) {
  const std::uintmax_t plenty = 1ULL << 40;
  struct Case {
    int64_t Size, Limit;
    std::uintmax_t Available;
    const char* Expected; // nullptr: may start
  };
  // Sizes in the messages are rounded up to whole megabytes, so 10 MB and one byte reads as 11 MB.
  // One byte short of the needed space therefore shows 65 MB on both sides: 1 MB for the file and
  // 64 MB of reserve. In the last case 5000 + 64 gives 5.064 MB, against 2^40 / 1024 bytes, which
  // is 1.024 MB.
  const Case cases[] = {
      {10 * kMiB, 10 * kMiB, plenty, nullptr},
      {10 * kMiB + 1, 10 * kMiB, plenty, "Il pacchetto del servizio sul server è di 11 MB, oltre il limite di 10 MB"},
      {3 * kMiB, 0, plenty, nullptr}, // no limit set
      {-1, 10 * kMiB, 0, nullptr},    // size unknown: the limit acts while receiving
      {kMiB, 10 * kMiB, static_cast<std::uintmax_t>(kMiB + customer::kFreeSpaceReserve), nullptr},
      {kMiB, 10 * kMiB, static_cast<std::uintmax_t>(kMiB + customer::kFreeSpaceReserve - 1),
       "Spazio su disco insufficiente per scaricare il pacchetto del servizio: servono 65 MB liberi, ne restano 65 MB"},
      {5000 * kMiB, 0, plenty / 1024, "servono 5.064 MB liberi, ne restano 1.024 MB"},
  };
  for (const Case& c : cases) {
    const auto refusal = customer::RefuseDownload("il pacchetto del servizio", c.Size, c.Limit, c.Available);
    if (!c.Expected) {
      EXPECT_FALSE(refusal) << *refusal;
      continue;
    }
    ASSERT_TRUE(refusal) << c.Expected;
    EXPECT_NE(refusal->find(c.Expected), std::string::npos) << *refusal;
  }
}

// Feeds the hook by hand, with a client that was never connected. 600 + 400 reaches the limit of
// 1000 without passing it, and one more byte does. All four events still reach the inner hook, the
// one past the limit included.
TEST(DownloadLimits, ReceivingPastTheLimitAbortsOnce) {
  net::TServizioFTP client;
  std::vector<std::string> passedOn;
  customer::ReceiveLimit limit(client, 1000,
                               [&](net::FtpStatus, const std::string& value) { passedOn.push_back(value); });
  auto hook = limit.Hook();
  hook(net::FtpStatus::Connected, "");
  hook(net::FtpStatus::ReadCount, "600");
  hook(net::FtpStatus::ReadCount, "400");
  EXPECT_FALSE(limit.Exceeded());
  hook(net::FtpStatus::ReadCount, "1");
  EXPECT_TRUE(limit.Exceeded());
  EXPECT_EQ(passedOn.size(), 4u);
  // The message begins with the given name, its first letter made a capital.
  EXPECT_NE(limit.Message("il provino 00001.JPG").find("Il provino 00001.JPG inviato dal server supera il limite"),
            std::string::npos);
}

TEST(ProofImageCheck, OnlyImagesTheViewCanShowPass) {
  EXPECT_FALSE(customer::ProofImageError(SmallJpeg(), "00001.JPG"));
  auto truncated = SmallJpeg();
  // A JPEG ends with a two-byte end marker, so cutting six bytes also takes some of what comes
  // before it.
  truncated.resize(truncated.size() - 6);
  const auto huge = test::WithDeclaredSize(SmallJpeg(), 60000, 60000);
  for (const auto& bad : {Text("<html>404</html>"), truncated, huge, std::vector<uint8_t>{}}) {
    const auto error = customer::ProofImageError(bad, "caffè.JPG");
    ASSERT_TRUE(error);
    // A result of 0 from this search means that the message starts with the text, so the file name
    // must come through with its accent intact.
    EXPECT_EQ(error->rfind("Il provino caffè.JPG ricevuto dal server non è un'immagine valida", 0), 0u) << *error;
  }
}

// A proof package of one proof whose descriptor says its image is stored.
class StoredProof : public ::testing::Test {
protected:
  void SetUp() override {
    files::ProofDescriptor d;
    d.Root = "ritratti2026";
    d.Nome = "00001.JPG";
    d.Numero = "00001";
    files::TDataFile(Package()).Write("DATA", d.Numero, d.ToBytes());
    Reload();
  }
  fs::path Package() const { return Folder / "10001Provini.qrv"; }
  void Reload() {
    // Loading again drops the manager's memory, so the checks that follow depend on what was
    // really written.
    Manager.LoadFromFile(Package());
    Manager.SetCurrentIndex(0);
  }
  bool ImageOnDisk() {
    std::array<uint8_t, files::ProofDescriptor::Size> raw{};
    files::TDataFile(Package(), true).Read("DATA", "00001", raw);
    return files::ProofDescriptor::FromBytes(raw).ImageOn != 0;
  }
  test::TempDir Folder;
  viewer::TProviniManager Manager;
};

TEST_F(StoredProof, AnImageCutShortByACrashCountsAsNotFetched) {
  ASSERT_TRUE(Manager.StoreImage(files::Deflate(SmallJpeg())));
  Reload();
  EXPECT_TRUE(Manager.CurrentImageStored());
  // The image record is the last of the file: a crash while writing it leaves it short.
  fs::resize_file(Package(), fs::file_size(Package()) - 8);
  Reload();
  // The descriptor still claims an image after the cut. CurrentImageStored() compares that claim
  // with the record and, finding it short, clears the flag in memory and on disk.
  ASSERT_TRUE(Manager.Current()->ImageOn());
  EXPECT_FALSE(Manager.CurrentImageStored());
  EXPECT_FALSE(Manager.Current()->ImageOn());
  EXPECT_FALSE(ImageOnDisk());
  // Fetched again, it is stored whole.
  ASSERT_TRUE(Manager.StoreImage(files::Deflate(SmallJpeg())));
  Reload();
  EXPECT_TRUE(Manager.CurrentImageStored());
}

// StoreImage accepts compressed bytes without decoding them, so the fault shows only when the
// proof is displayed. Well compressed text fails in the JPEG decoder and bytes that are not zlib
// fail earlier, while unpacking; both errors reach the caller after the flag on disk was cleared.
TEST_F(StoredProof, AStoredImageThatDoesNotDecodeIsFetchedAgain) {
  ASSERT_TRUE(Manager.StoreImage(files::Deflate(Text("<html>404</html>"))));
  viewer::TRgbImage picture;
  EXPECT_THROW(Manager.ShowCurrent(picture), viewer::JpegError);
  EXPECT_FALSE(ImageOnDisk());
  EXPECT_FALSE(Manager.CurrentImageStored());

  ASSERT_TRUE(Manager.StoreImage(Text("not zlib")));
  EXPECT_THROW(Manager.ShowCurrent(picture), files::ZlibError);
  EXPECT_FALSE(ImageOnDisk());
}

// Sets the flag by hand and saves it without storing an image, so the descriptor points to a
// record that does not exist.
TEST_F(StoredProof, AMissingImageRecordCountsAsNotFetched) {
  Manager.Current()->SetImageOn(true);
  ASSERT_TRUE(Manager.SaveCurrent());
  EXPECT_FALSE(Manager.CurrentImageStored());
  EXPECT_FALSE(ImageOnDisk());
}
