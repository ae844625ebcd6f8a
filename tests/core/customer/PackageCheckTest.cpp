/*
 * Builds preview packages, damages them in chosen ways and checks the verdict and its Italian
 * message. PreviewPackageError judges a finished file, while TPreviewPackageCheck is fed blocks
 * and gives its verdict in Finish; both must agree for the same bytes. The fixture's package is a
 * TDataFile whose PROVINI records hold deflated JPEGs, and the tests read it back as raw bytes to
 * cut or alter it.
 */
#include "core/customer/PackageCheck.h"
#include "core/files/DataFile.h"
#include "core/files/Zlib.h"

#include "core/viewer/JpegFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> SmallJpeg() {
  return test::EncodeJpeg(16, 8);
}

// Truncates, so no tail of a longer earlier package is left behind, and closes the file on return,
// so the check reads all of it.
void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Text(const std::string& text) {
  return {text.begin(), text.end()};
}

} // namespace

class PreviewPackageCheck : public ::testing::Test {
protected:
  fs::path Package() const { return Folder / "Preview.qrv.new"; }
  // The TDataFile lasts for this one statement, so each preview is in the file before the test
  // goes on to read or damage it.
  void AddPreview(const std::string& key, const std::vector<uint8_t>& stream) {
    files::TDataFile(Package()).Write("PROVINI", key, stream.data(), stream.size());
  }
  test::TempDir Folder;
};

TEST_F(PreviewPackageCheck, ASoundPackagePasses) {
  AddPreview("S10001_00001", files::Deflate(SmallJpeg()));
  AddPreview("S10001_00002", files::Deflate(SmallJpeg()));
  EXPECT_FALSE(customer::PreviewPackageError(Package()));
}

TEST_F(PreviewPackageCheck, DamagedPackagesAreRefused) {
  AddPreview("S10001_00001", files::Deflate(SmallJpeg()));
  const auto good = ReadFile(Package());
  // Takes 10 bytes off the last record's data and leaves its header whole.
  std::vector<uint8_t> cutInData(good.begin(), good.end() - 10);
  std::vector<uint8_t> cutInHeader = good;
  // Appends the first 40 bytes of a good package: a second header that breaks off before its end.
  cutInHeader.insert(cutInHeader.end(), good.begin(), good.begin() + 40);
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Reason;
  };
  // The reason depends on the length. The 40 bytes of the short page are too few for a header and
  // count as incomplete, while 200 bytes are enough to be read as one and turn out not to be a
  // package.
  const Case cases[] = {
      {"html page", Text("<html><body>404 Not Found</body></html>\n"), "incompleto"},
      {"long html page", Text(std::string(200, 'x')), "non è un pacchetto"},
      {"empty file", {}, "non contiene anteprime"},
      {"cut in a record", cutInData, "incompleto"},
      {"cut in a header", cutInHeader, "incompleto"},
  };
  for (const Case& c : cases) {
    WriteFile(Package(), c.Bytes);
    const auto error = customer::PreviewPackageError(Package());
    ASSERT_TRUE(error) << c.Name;
    EXPECT_NE(error->find(c.Reason), std::string::npos) << c.Name << ": " << *error;
    EXPECT_NE(error->find("danneggiato"), std::string::npos);
  }
}

// A download is checked as it arrives, in blocks of whatever size the network gives.
TEST_F(PreviewPackageCheck, BytesFedAsTheyArriveGetTheVerdictOfTheFile) {
  AddPreview("S10001_00001", files::Deflate(SmallJpeg()));
  // A record of another section and without data, placed between two previews: the check has to
  // step over it and find the next header straight after.
  files::TDataFile(Package()).Write("ALTRO", "empty", "", 0);
  AddPreview("S10001_00003", files::Deflate(SmallJpeg()));
  const auto good = ReadFile(Package());
  EXPECT_FALSE(customer::PreviewPackageError(Package()));
  std::vector<uint8_t> notInflating = good;
  // A zlib stream ends with its checksum, and the last preview ends the file, so this leaves every
  // length intact and fails only when inflating.
  notInflating.back() ^= 0x55; // the last preview's checksum
  const std::vector<uint8_t> cutShort(good.begin(), good.end() - 1);
  for (const auto& bytes : {good, notInflating, cutShort, std::vector<uint8_t>{}}) {
    WriteFile(Package(), bytes);
    // The verdicts are compared whole, so a refusal has to carry the same message both ways.
    const auto expected = customer::PreviewPackageError(Package());
    // Blocks of 1 and 7 split headers and data at many points, and the last size hands over
    // everything in one call.
    for (const size_t block : {size_t{1}, size_t{7}, files::kHeaderSize, bytes.size() + 1}) {
      customer::TPreviewPackageCheck check;
      // For the empty package this loop never runs, so Finish alone has to refuse it.
      for (size_t at = 0; at < bytes.size(); at += block)
        check.Feed(std::span(bytes).subspan(at, std::min(block, bytes.size() - at)));
      EXPECT_EQ(check.Finish(), expected) << bytes.size() << " bytes in blocks of " << block;
    }
  }
  EXPECT_TRUE(customer::PreviewPackageError(Package())) << "the empty package";
}

TEST_F(PreviewPackageCheck, PreviewsThatDoNotInflateOrHaveNoneAreRefused) {
  AddPreview("S10001_00001", files::Deflate(SmallJpeg()));
  // The first preview is sound, so the refusal shows that the check goes on to later records.
  AddPreview("S10001_00002", Text("not a zlib stream"));
  EXPECT_NE(customer::PreviewPackageError(Package())->find("decomprimere"), std::string::npos);

  fs::remove(Package());
  const std::string other = "other";
  files::TDataFile(Package()).Write("ALTRO", "x", other.data(), other.size());
  EXPECT_NE(customer::PreviewPackageError(Package())->find("non contiene anteprime"), std::string::npos);

  // A stream that would inflate past the reader's limit is refused before it is kept.
  fs::remove(Package());
  // One byte over the limit. The stream is valid zlib, so only its inflated size can be at fault.
  AddPreview("S10001_00003", files::Deflate(std::vector<uint8_t>(files::kMaxInflatedSize + 1, 0)));
  EXPECT_NE(customer::PreviewPackageError(Package())->find("decomprimere"), std::string::npos);
}
