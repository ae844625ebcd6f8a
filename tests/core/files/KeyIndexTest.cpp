/*
 * Checks the scrambling function and the key index, a side file that tells a fresh TDataFile where
 * its records are. WriteKeyIndex saves it, and AdoptKeyIndex takes it up if it is intact and fits
 * the data file; otherwise the object reads the file as usual. Even an adopted index is checked
 * against the records it points to, and is given up and deleted when one is misplaced.
 */
#include "core/files/DataFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace quorvi::files;
using quorvi::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void SetBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Data(TDataFile& f, std::string_view section, std::string_view key) {
  const auto data = f.ReadStream(section, key);
  return data ? std::string(data->begin(), data->end()) : "<none>";
}

class KeyIndex : public ::testing::Test {
protected:
  // Value i holds i * 7 bytes: K0 is empty, K1 has seven 'b', K49 has 343 bytes. With ALTRO that
  // makes 51 records. A test also calls this itself to build the file anew.
  void SetUp() override {
    TDataFile f(file);
    for (int i = 0; i < 50; ++i) {
      const std::string value(static_cast<size_t>(i * 7), static_cast<char>('a' + i % 26));
      f.Write("PROVINI", std::string("K").append(std::to_string(i)), value.data(), value.size());
    }
    f.Write("ALTRO", "x", "1", 1);
  }
  bool WriteIndex() { return TDataFile(file).WriteKeyIndex(index); }
  bool Adopts() { return TDataFile(file).AdoptKeyIndex(index); }

  TempDir dir;
  fs::path file = dir / "Preview.qrv";
  fs::path index = KeyIndexFile(file);
};

} // namespace

TEST(Scrambling, EveryByteAfterTheFirstIsXoredWithTheKeyInTurn) {
  for (const size_t keyLength : {1u, 3u, 8u, 29u, 250u, 300u}) {
    std::string key;
    for (size_t i = 0; i < keyLength; ++i)
      key += static_cast<char>(37 * i + 11);
    for (const size_t count : {0u, 1u, 2u, 9u, 64u, 65u, 80u, 212u, 1000u, 4099u}) {
      std::vector<uint8_t> data(count), expected(count);
      for (size_t i = 0; i < count; ++i)
        data[i] = expected[i] = static_cast<uint8_t>(i * 13);
      // With a 3-byte key, byte 4 uses key[(4 - 1) % 3], which is key[0] again; counts 0 and 1
      // stay unchanged.
      for (size_t i = 1; i < count; ++i)
        expected[i] ^= static_cast<uint8_t>(key[(i - 1) % keyLength]);
      Transform(data.data(), data.size(), key);
      EXPECT_EQ(data, expected) << "key of " << keyLength << ", " << count << " bytes";
    }
  }
}

TEST_F(KeyIndex, AFreshObjectListsAndReadsFromTheIndexAsFromTheFile) {
  ASSERT_TRUE(WriteIndex());
  TDataFile scanned(file);
  TDataFile indexed(file);
  ASSERT_TRUE(indexed.AdoptKeyIndex(index));
  EXPECT_EQ(indexed.ListKeys("provini"), scanned.ListKeys("PROVINI"));
  EXPECT_EQ(indexed.Count(), 51);
  for (const char* key : {"K0", "k1", "K49"})
    EXPECT_EQ(Data(indexed, "PROVINI", key), Data(scanned, "PROVINI", key)) << key;
  EXPECT_EQ(Data(indexed, "ALTRO", "$test"), "1");
  EXPECT_EQ(Data(indexed, "PROVINI", "K50"), "<none>");

  // Writing through an indexed object keeps the file sound.
  indexed.Write("PROVINI", "K3", "x", 1);
  // K3 above shrinks from 21 bytes to 1, so the file is rewritten; K4 keeps its 28 bytes (4 * 7)
  // and is overwritten in place with the first 28 of the 30 characters.
  indexed.Write("PROVINI", "K4", "abcdefghijklmnopqrstuvwxyzabcd", 28);
  TDataFile after(file);
  EXPECT_EQ(Data(after, "PROVINI", "K3"), "x");
  EXPECT_EQ(Data(after, "PROVINI", "K4"), "abcdefghijklmnopqrstuvwxyzab");
  EXPECT_EQ(after.Count(), 51);
}

TEST_F(KeyIndex, AnIndexIsAdoptedOnlyForTheFileAsItWasWritten) {
  ASSERT_TRUE(WriteIndex());
  const std::string good = Bytes(index);
  struct Case {
    const char* Name;
    std::function<void()> Change;
  };
  const Case cases[] = {
      {"a record appended", [&] { TDataFile(file).Write("PROVINI", "NEW", "n", 1); }},
      {"touched",
       [&] {
         // Leaves the access time and the contents alone, so the modification time by itself must
         // refuse the index.
         const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
       }},
      {"another scrambling key",
       [&] {
         // The refusal is checked here while the other key is set; then the key is restored for
         // the later cases, and the emptied index makes the common check below come out refused
         // too.
         const std::string key = ProgramKey();
         SetProgramKey("another key");
         EXPECT_FALSE(Adopts());
         SetProgramKey(key);
         SetBytes(index, "");
       }},
      {"index cut short", [&] { SetBytes(index, good.substr(0, good.size() - 9)); }},
      {"index with a byte changed",
       [&] {
         std::string changed = good;
         changed[60] ^= 1;
         SetBytes(index, changed);
       }},
      {"index grown", [&] { SetBytes(index, std::string(good).append(100, '\0')); }},
      {"no index", [&] { fs::remove(index); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteIndex()) << c.Name;
    EXPECT_TRUE(Adopts()) << c.Name;
    c.Change();
    EXPECT_FALSE(Adopts()) << c.Name;
    TDataFile f(file);
    EXPECT_FALSE(f.AdoptKeyIndex(index)) << c.Name;
    EXPECT_EQ(f.Count(), c.Name == std::string("a record appended") ? 52 : 51) << c.Name << ": the file still reads";
    fs::remove(file);
    SetUp();
  }
}

TEST_F(KeyIndex, AFileCutShortGetsNoIndex) {
  std::string bytes = Bytes(file);
  bytes.resize(bytes.size() - 1);
  SetBytes(file, bytes);
  EXPECT_FALSE(WriteIndex());
  EXPECT_FALSE(fs::exists(index));
}

TEST_F(KeyIndex, AnIndexThatLiesIsDroppedAtTheFirstRecordItMisplaces) {
  ASSERT_TRUE(WriteIndex());
  // Same size, same time, same file: only the records inside move.
  const fs::path copy = dir / "copy.qrv";
  fs::copy_file(file, copy);
  {
    TDataFile f(copy);
    // K0 has no data, so deleting it takes out 80 bytes at the front and Z0 adds 80 at the end:
    // the size is the same, but each record between has moved by 80 bytes.
    f.Delete("PROVINI", "K0");
    f.Write("PROVINI", "Z0", "", 0);
  }
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  // Written into the existing file, not renamed over it, so that it stays the same file; the times
  // are put back after close, since writing changes them.
  std::fstream inPlace(file, std::ios::in | std::ios::out | std::ios::binary);
  inPlace << Bytes(copy);
  inPlace.close();
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_EQ(fs::file_size(file), static_cast<uintmax_t>(before.st_size));

  TDataFile f(file);
  ASSERT_TRUE(f.AdoptKeyIndex(index));
  EXPECT_EQ(Data(f, "PROVINI", "K1"), std::string(7, 'b')) << "the index misplaces every record after the first";
  EXPECT_FALSE(fs::exists(index));
  // An empty string means the record was found, though the index never listed it.
  EXPECT_EQ(Data(f, "PROVINI", "Z0"), "");
  EXPECT_EQ(Data(f, "PROVINI", "K0"), "<none>");
}
