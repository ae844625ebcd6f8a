/*
 * Turns an FTP folder listing into proof descriptors and checks the text and numbers shown while
 * downloading. A proof is named by the last nine characters of its file name, and its number is
 * that name without the extension, so the tests look at duplicates, accented letters and path
 * separators within those nine. The progress tests cover scaling, rounding and a count that starts
 * anew with each data connection.
 */
#include "core/customer/LocalNames.h"
#include "core/customer/ServiceDownload.h"
#include "core/net/UpdateProgress.h"

#include <gtest/gtest.h>

using namespace quorvi;

TEST(ProofListing, KeepsJpegFilesByTheLastNineCharacters) {
  // Each entry holds a name, a size and whether it is a folder.
  const std::vector<net::FtpListItem> listing = {
      {"IMG_00123.JPG", 4000, false},
      {"readme.txt", 10, false},
      {"Preview.qrv", 9000, false},
      {"sub", 0, true},
      {"00002.jpg", 3000, false},
      {"OLD_00123.JPG", 5000, false},
      {"x/../00009.JPG", 1, false},
      {"dir.JPG", 0, true},
      {"a.JPG", 7, false},
  };
  // Nine entries give four: two are not JPEGs, two are folders, and OLD_00123.JPG takes the place
  // of IMG_00123.JPG, since both end in 00123.JPG.
  const auto descriptors = customer::ProofDescriptorsFromListing(listing, "ritratti2026");
  ASSERT_EQ(descriptors.size(), 4u);
  // A later entry of the same number replaces the earlier one in its place.
  EXPECT_EQ(descriptors[0].Nome, "00123.JPG");
  EXPECT_EQ(descriptors[0].Numero, "00123");
  EXPECT_EQ(descriptors[0].Size64, 5000);
  EXPECT_EQ(descriptors[0].Root, "ritratti2026");
  EXPECT_EQ(descriptors[0].ImageOn, 0);
  EXPECT_EQ(descriptors[0].Origine(), "ritratti2026/00123.JPG");
  EXPECT_EQ(descriptors[1].Numero, "00002");
  EXPECT_EQ(descriptors[2].Nome, "00009.JPG"); // the last 9 characters hold no folder
  EXPECT_EQ(descriptors[3].Nome, "a.JPG");
  EXPECT_EQ(descriptors[3].Numero, "a");
}

TEST(ProofListing, TheLastNineAreCharactersNotBytes) {
  const std::vector<net::FtpListItem> listing = {
      {"caffè.JPG", 10, false}, {"IMG_è1234.JPG", 11, false}, {"foto_città.jpg", 12, false}};
  // The letter è takes two bytes in UTF-8. Cutting "IMG_è1234.JPG" to nine bytes would start in
  // the middle of it, while nine characters give "è1234.JPG".
  const auto descriptors = customer::ProofDescriptorsFromListing(listing, "f");
  ASSERT_EQ(descriptors.size(), 3u);
  EXPECT_EQ(descriptors[0].Nome, "caffè.JPG");
  EXPECT_EQ(descriptors[0].Numero, "caffè");
  EXPECT_EQ(descriptors[1].Nome, "è1234.JPG");
  EXPECT_EQ(descriptors[2].Nome, "città.jpg");
  // The single-byte record keeps the accented letter whole.
  const auto stored = files::ProofDescriptor::FromBytes(descriptors[1].ToBytes());
  EXPECT_EQ(stored.Nome, "è1234.JPG");
  EXPECT_EQ(stored.Numero, "è1234");
}

TEST(ProofListing, LastCharactersCountsCodePoints) {
  EXPECT_EQ(customer::LastCharacters("", 9), "");
  EXPECT_EQ(customer::LastCharacters("a.JPG", 9), "a.JPG");
  EXPECT_EQ(customer::LastCharacters("€uro€", 2), "o€");
  EXPECT_EQ(customer::LastCharacters("€uro€", 0), "");
  // A stray continuation byte goes with the character before it.
  const std::string stray = std::string("yx\x80") + "ab";
  // Counted from the end, the three characters are b, a and x with its stray byte, so only the y
  // is left out.
  EXPECT_EQ(customer::LastCharacters(stray, 3), stray.substr(1));
}

TEST(ProofListing, NamesThatWouldLeaveTheFolderAreSkipped) {
  // Both end in .JPG, but their last nine characters, such as "/../b.JPG", still hold separators.
  const std::vector<net::FtpListItem> listing = {{"aaaa/../b.JPG", 1, false}, {"x\\..\\..JPG", 1, false}};
  EXPECT_TRUE(customer::ProofDescriptorsFromListing(listing, "f").empty());
}

TEST(DownloadProgressText, PerMilleAndKilobytes) {
  EXPECT_EQ(net::ProgressPermille(1536000, 3072000), 500);
  // Kilobytes are 1024 bytes, rounded down, with a dot between thousands: 1536000 / 1024 = 1500,
  // shown as 1.500K.
  EXPECT_EQ(net::ProgressStatus(1536000, 3072000), "Stato: 1.500K di 3.000K");
  EXPECT_EQ(net::ProgressStatus(1023, 2048), "Stato: 0K di 2K");
  // More than 32 bits can hold: 5 * 2^30 / 1024 = 5242880.
  EXPECT_EQ(net::ProgressStatus(5LL << 30, 5LL << 30), "Stato: 5.242.880K di 5.242.880K");
  // An unknown or empty size shows no progress instead of dividing by zero.
  EXPECT_EQ(net::ProgressPermille(100, 0), 0);
  EXPECT_EQ(net::ProgressPermille(100, -1), 0);
  // More bytes than announced stay at the full 1000.
  EXPECT_EQ(net::ProgressPermille(5000, 3000), 1000);
}

TEST(DownloadProgressText, CountRestartsWhenTheDataConnectionOpens) {
  int permille = -1;
  std::string status;
  net::DownloadProgress progress([&](int p, const std::string& s) {
    permille = p;
    status = s;
  });
  progress.SetSize(2048);
  auto hook = progress.Hook();
  hook(net::FtpStatus::ReadCount, "1024");
  hook(net::FtpStatus::Connected, "");
  hook(net::FtpStatus::ReadCount, "512");
  // 512 * 1000 / 2048 = 250: the 1024 bytes read before Connected no longer count.
  EXPECT_EQ(permille, 250);
  EXPECT_EQ(status, "Stato: 0K di 2K");
}
