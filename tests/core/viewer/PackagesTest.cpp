/*
 * Checks reading and writing of the packages that hold previews and proofs. The tests write small
 * packages through TDataFile, close them, and read them again through TPreviewFile,
 * TProviniManager or LoadProofImage, so that what counts is the content on disk. Preview records
 * are deflated JPEGs in the section PROVINI; proof records start with a descriptor in DATA, to
 * which StoreImage later adds a picture. The remaining cases cover damaged records, absent files,
 * indexes out of range and keys that fit no package.
 */
#include "JpegFixture.h"

#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/viewer/PreviewFile.h"
#include "core/viewer/ProofImage.h"
#include "core/viewer/ProviniManager.h"
#include "core/viewer/ScaledJpegReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi::viewer;
using quorvi::files::Deflate;
using quorvi::files::InvalidFileFormat;
using quorvi::files::ProofDescriptor;
using quorvi::files::TDataFile;
using quorvi::test::EncodeJpeg;
using quorvi::test::TempDir;
using quorvi::test::WritePreviewPackage;

namespace {

// Root and Size64 are the same for all records; the storing test reads both back to see that
// adding a picture leaves them alone.
ProofDescriptor Descriptor(const std::string& numero, const std::string& nome) {
  ProofDescriptor d;
  d.Root = "scuole/12345";
  d.Nome = nome;
  d.Numero = numero;
  d.Size64 = 3'500'000;
  return d;
}

// A proof package as the service download builds it, descriptors in the given order.
void WriteProofPackage(const std::filesystem::path& path,
                       const std::vector<std::pair<std::string, std::string>>& proofs) {
  // The package is closed when the function returns, so a test can open it straight afterwards.
  TDataFile file(path);
  for (const auto& [numero, nome] : proofs)
    file.Write("DATA", numero, Descriptor(numero, nome).ToBytes());
}

} // namespace

TEST(PreviewFile, ListsKeysInFileOrderAndDecodesAtTheMinimumScale) {
  TempDir dir;
  const auto path = dir / "Preview.qrv";
  // The keys are out of order on purpose: a sorted listing would put 1234500002 first.
  WritePreviewPackage(path, {"1234500007", "1234500002", "1234500005"}, 2048, 1536);
  {
    TDataFile file(path);
    file.Write("ALTRO", "x", "abc", 3); // other sections are not previews
  }
  TPreviewFile preview(path);
  // Four records are in the file by now, but the one in the section ALTRO is not counted.
  ASSERT_EQ(preview.KeyCount(), 3);
  EXPECT_EQ(preview.KeyAt(0), "1234500007");
  EXPECT_EQ(preview.KeyAt(2), "1234500005");
  EXPECT_THROW(preview.KeyAt(3), std::out_of_range);

  const TRgbImage image = preview.ReadPreviewImage("1234500002");
  // The picture comes out at a quarter of its size: 2048 / 4 = 512 and 1536 / 4 = 384.
  EXPECT_EQ(image.Width(), 512);
  EXPECT_EQ(image.Height(), 384);
  EXPECT_THROW(preview.ReadPreviewImage("1234599999"), PreviewNotFound);

  // The first open indexed the package; the next one lists it from the index alike.
  EXPECT_TRUE(TDataFile(path).AdoptKeyIndex(quorvi::files::KeyIndexFile(path)));
  // Reads a package whose index was accepted just above; listing and pictures have to match those
  // of the first open.
  TPreviewFile indexed(path);
  ASSERT_EQ(indexed.KeyCount(), 3);
  EXPECT_EQ(indexed.KeyAt(1), "1234500002");
  EXPECT_EQ(indexed.ReadPreviewImage("1234500005").Width(), 512);
}

TEST(PreviewFile, APackageRenamedOverIsReadFromTheNewFile) {
  TempDir dir;
  const auto path = dir / "Preview.qrv";
  WritePreviewPackage(path, {"1234500001"}, 2048, 1536);
  TPreviewFile preview(path);
  EXPECT_EQ(preview.ReadPreviewImage("1234500001").Width(), 512);
  // The new package is finished under another name first, so the rename swaps a complete file in
  // under the open reader.
  WritePreviewPackage(dir / "new.qrv", {"1234500009", "1234500001"}, 1024, 1024);
  std::filesystem::rename(dir / "new.qrv", path);
  // The same reader object now gives 1024 / 4 = 256; 512 would mean that it still reads the
  // replaced file. The key has also moved to second place.
  EXPECT_EQ(preview.ReadPreviewImage("1234500001").Width(), 256);
}

TEST(PreviewFile, PackagesWithoutPreviewsOrWithBadRecords) {
  TempDir dir;
  {
    TPreviewFile created(dir / "new.qrv"); // a missing package is created empty
    EXPECT_EQ(created.KeyCount(), 0);
  }
  {
    TDataFile file(dir / "other.qrv");
    file.Write("DATA", "00001", "x", 1);
  }
  EXPECT_EQ(TPreviewFile(dir / "other.qrv").KeyCount(), 0);

  { std::ofstream(dir / "junk.qrv") << std::string(300, 'x'); }
  // 300 bytes of "x" are no package, and the constructor says so itself, before any key is asked
  // for.
  EXPECT_THROW(TPreviewFile(dir / "junk.qrv"), InvalidFileFormat);

  const auto path = dir / "bad.qrv";
  {
    TDataFile file(path);
    // The three records fail at different stages: this one while inflating, as 65 MiB exceed the
    // bound, though it takes little room when deflated.
    const std::vector<uint8_t> zeros(65u * 1024 * 1024, 0);
    const auto bomb = Deflate(zeros, 1); // inflates past the 64 MiB bound
    file.Write("PROVINI", "bomb", bomb.data(), bomb.size());
    // Stored without deflating, so the bytes do not begin with a zlib header and inflating fails
    // at once.
    const auto notZlib = EncodeJpeg(64, 64);
    file.Write("PROVINI", "raw", notZlib.data(), notZlib.size());
    // Valid zlib data, so it passes inflating and is refused only by the JPEG decoder.
    const auto notJpeg = Deflate(std::vector<uint8_t>(5000, 7));
    file.Write("PROVINI", "text", notJpeg.data(), notJpeg.size());
  }
  TPreviewFile preview(path);
  EXPECT_THROW(preview.ReadPreviewImage("bomb"), quorvi::files::ZlibError);
  EXPECT_THROW(preview.ReadPreviewImage("raw"), quorvi::files::ZlibError);
  EXPECT_THROW(preview.ReadPreviewImage("text"), JpegError);
}

TEST(InfoProvino, TextsKeepWhatFitsAndOrigineJoins) {
  TInfoProvino info;
  info.SetRoot("scuole/12345");
  info.SetNome("00123.jpg");
  info.SetNumero(std::string(50, '9'));
  EXPECT_EQ(info.Origine(), "scuole/12345/00123.jpg");
  // Texts are cut at the end to what fits, without an error: 50 characters become 40 here, and 90
  // become 80 for the root below.
  EXPECT_EQ(info.Numero(), std::string(40, '9'));
  info.SetRoot(std::string(90, 'r'));
  EXPECT_EQ(info.Root().size(), 80u);
  info.SetSize(-5);
  EXPECT_EQ(info.Size(), -5);
}

TEST(ProviniManager, ListsSortsFindsAndNavigates) {
  TempDir dir;
  const auto path = dir / "12345Provini.qrv";
  // Numbers 00001 and 00004 share the name 00001.jpg, which shows whether sorting by name keeps
  // file order among equals.
  WriteProofPackage(path,
                    {{"00003", "00003.jpg"}, {"00001", "00001.jpg"}, {"00002", "00002.JPG"}, {"00004", "00001.jpg"}});
  TProviniManager manager;
  EXPECT_EQ(manager.CurrentIndex(), -1);
  EXPECT_EQ(manager.Current(), nullptr);
  manager.LoadFromFile(path);
  ASSERT_EQ(manager.Count(), 4);
  EXPECT_EQ(manager.Item(0)->Numero(), "00003"); // file order
  manager.Sort();
  // Byte order: "00001.jpg" twice (file order kept), then "00002.JPG" before "00003.jpg".
  std::vector<std::string> numbers;
  for (int i = 0; i < manager.Count(); ++i)
    numbers.push_back(manager.Item(i)->Numero());
  EXPECT_EQ(numbers, (std::vector<std::string>{"00001", "00004", "00002", "00003"}));
  EXPECT_EQ(manager.IndexOfNumero("00002"), 2);
  // The number has to match in full; the ending of "00002" is not enough.
  EXPECT_EQ(manager.IndexOfNumero("0002"), -1);

  // Index 4 equals the count; like -1 it is ignored and nothing becomes current.
  for (int bad : {-1, 4})
    manager.SetCurrentIndex(bad);
  EXPECT_EQ(manager.CurrentIndex(), -1);
  manager.SetCurrentIndex(3);
  EXPECT_EQ(manager.Current()->Numero(), "00003");
  manager.Clear();
  EXPECT_EQ(manager.Count(), 0);
  // Clear leaves the index at 3, so Current has to compare it with the count, and StoreImage has
  // no record to write to.
  EXPECT_EQ(manager.CurrentIndex(), 3);
  EXPECT_EQ(manager.Current(), nullptr);
  EXPECT_FALSE(manager.StoreImage(std::vector<uint8_t>{1, 2}));

  TProviniManager empty;
  // A package that does not exist loads as an empty list, not as an error.
  empty.LoadFromFile(dir / "none.qrv");
  EXPECT_EQ(empty.Count(), 0);
}

TEST(ProviniManager, StoresAnImageAndReadsItBack) {
  TempDir dir;
  const auto path = dir / "12345Provini.qrv";
  WriteProofPackage(path, {{"00001", "00001.jpg"}, {"00002", "00002.jpg"}});
  TProviniManager manager;
  manager.LoadFromFile(path);
  // StoreImage and ShowCurrent work on the current record, so it has to be chosen first.
  manager.SetCurrentIndex(manager.IndexOfNumero("00002"));

  TRgbImage picture(7, 7);
  EXPECT_FALSE(manager.ShowCurrent(picture));
  EXPECT_EQ(picture.Width(), 7); // unchanged without a stored image
  // The key splits into 12345, which names the package 12345Provini.qrv, and the number 00002
  // within it.
  EXPECT_FALSE(LoadProofImage(dir.Path(), "1234500002", picture));
  EXPECT_EQ(picture.Width(), 7);

  const auto jpeg = EncodeJpeg(640, 480);
  // StoreImage expects deflated bytes and ReadImage returns them inflated, hence the comparison
  // with the plain JPEG below.
  ASSERT_TRUE(manager.StoreImage(Deflate(jpeg, 9)));
  EXPECT_TRUE(manager.Current()->ImageOn());
  EXPECT_EQ(manager.ReadImage("00002"), jpeg);

  // A second manager knows just what is on disk, so this shows that the picture was saved, and for
  // the second record alone.
  TProviniManager reread;
  reread.LoadFromFile(path);
  ASSERT_EQ(reread.Count(), 2);
  EXPECT_FALSE(reread.Item(0)->ImageOn());
  EXPECT_TRUE(reread.Item(1)->ImageOn());
  EXPECT_EQ(reread.Item(1)->Origine(), "scuole/12345/00002.jpg");
  // The size is still the one from the descriptor, not the length of the stored picture.
  EXPECT_EQ(reread.Item(1)->Size(), 3'500'000);

  ASSERT_TRUE(LoadProofImage(dir.Path(), "1234500002", picture));
  // Proofs are decoded at full size, unlike previews, which would come out 160 wide.
  EXPECT_EQ(picture.Width(), 640);
  EXPECT_EQ(picture.Height(), 480);
  TRgbImage shown;
  reread.SetCurrentIndex(1);
  ASSERT_TRUE(reread.ShowCurrent(shown));
  EXPECT_EQ(shown.Width(), 640);
}

TEST(ProofImage, KeysThatCannotNameAPackageLoadNothing) {
  TempDir dir;
  TRgbImage picture(3, 3);
  // A key needs a package part and a number: "12345" lacks the number, and the package parts
  // "../..", "12/45" and "1234." hold characters other than digits.
  for (const char* key : {"", "12345", "../..00002", "12/4500002", "1234.00002"}) {
    EXPECT_FALSE(LoadProofImage(dir.Path(), key, picture)) << key;
    EXPECT_EQ(picture.Width(), 3);
  }
  // Opening a package that is absent may create it, so the empty folder shows that none of these
  // keys got that far.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  EXPECT_EQ(ProofPackagePath(dir.Path(), "1234500002"), dir / "12345Provini.qrv");
}

TEST(ProviniManager, OversizedDescriptorIsAFormatError) {
  TempDir dir;
  const auto path = dir / "p.qrv";
  {
    TDataFile file(path);
    // 300 bytes are more than a descriptor may have, and the whole load fails instead of cutting
    // the record.
    const std::vector<uint8_t> big(300, 1);
    file.Write("DATA", "00001", big.data(), big.size());
  }
  TProviniManager manager;
  EXPECT_THROW(manager.LoadFromFile(path), InvalidFileFormat);
}
