/*
 * Exercises TDataFile, a file of records looked up by section and key, from the outside through
 * its calls and from below through the raw bytes. Each record is a header of 80 bytes and its
 * data, both scrambled; a value of the same size is overwritten in place, one of another size goes
 * to the end of the file. Several cases write with one object, damage or change the file, and read
 * with another, since objects must follow what is on disk. Broken tags, false lengths, torn ends
 * and duplicates are made by patching bytes.
 */
#include "core/files/DataFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>

using namespace quorvi::files;
using quorvi::test::TempDir;

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Str(const std::optional<std::vector<uint8_t>>& v) {
  return v ? std::string(v->begin(), v->end()) : std::string("<none>");
}

int Put(TDataFile& f, std::string_view s, std::string_view k, std::string_view value) {
  return f.Write(s, k, value.data(), value.size());
}

class DataFileTest : public ::testing::Test {
protected:
  TempDir dir;
  std::filesystem::path file = dir / "test.dat";
};

} // namespace

TEST_F(DataFileTest, NewFileIsEmptyAndCreated) {
  TDataFile f(file);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(f.Count(), 0);
  EXPECT_FALSE(f.Find("S", "K"));
  EXPECT_TRUE(f.ListKeys("S").empty());
  uint8_t buf[4] = {9, 9, 9, 9};
  EXPECT_EQ(f.Read("S", "K", buf, sizeof buf), -1);
  EXPECT_EQ(buf[0], 9);
}

TEST_F(DataFileTest, BytesOnDiskAreScrambledHeaderAndData) {
  {
    TDataFile f(file);
    ASSERT_EQ(Put(f, "SEC", "KEY", "ABC"), 3);
  }
  const auto bytes = FileBytes(file);
  ASSERT_EQ(bytes.size(), kHeaderSize + 3);
  const std::string key(kDefaultProgramKey);
  // Header: tag 274 little-endian, byte 0 never scrambled.
  EXPECT_EQ(bytes[0], 0x12);
  // Byte i is XORed with key[(i - 1) % 29]. The tag 274 is 0x0112, so 0x12 comes first and 0x01
  // next. The section starts at 4, the key at 40 and the length at 76, where 75 % 29 picks
  // key[17].
  EXPECT_EQ(bytes[1], 0x01 ^ key[0]);
  EXPECT_EQ(bytes[2], 0x00 ^ key[1]);
  EXPECT_EQ(bytes[4], 'S' ^ key[3]);
  EXPECT_EQ(bytes[40], 'K' ^ key[39 % 29]);
  EXPECT_EQ(bytes[76], 3 ^ key[75 % 29]);
  // Data starts the key again at its own byte 0.
  EXPECT_EQ(bytes[80], 'A');
  EXPECT_EQ(bytes[81], 'B' ^ key[0]);
  EXPECT_EQ(bytes[82], 'C' ^ key[1]);
}

TEST_F(DataFileTest, RewriteKeepsOneRecordAndMovesDifferentSizeToEnd) {
  TDataFile f(file);
  Put(f, "S", "A", "one");
  Put(f, "S", "B", "two");
  Put(f, "S", "A", "three!");
  EXPECT_EQ(f.Count(), 2);
  // A went from 3 to 6 bytes, so its old record was dropped and the new one follows B.
  EXPECT_EQ(f.ListKeys("S"), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(Str(f.ReadStream("S", "A")), "three!");
}

TEST_F(DataFileTest, SameSizeRewriteStaysInPlace) {
  TDataFile f(file);
  Put(f, "S", "A", "one");
  Put(f, "S", "B", "two");
  struct stat before {};
  ::stat(file.c_str(), &before);
  Put(f, "S", "A", "uno");
  struct stat after {};
  ::stat(file.c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino); // not rewritten through a copy
  EXPECT_EQ(f.ListKeys("S"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Str(f.ReadStream("s", "a")), "uno");
}

TEST_F(DataFileTest, NamesCompareWithoutCaseIncludingAccentedLetters) {
  TDataFile f(file);
  Put(f, "Identità", "Città", "x");
  EXPECT_TRUE(f.Find("IDENTITÀ", "CITTÀ"));
  RecordHeader h;
  ASSERT_TRUE(f.Find("identità", "città", &h));
  // The header gives back the spelling that was written, not the one asked for.
  EXPECT_EQ(h.Section, "Identità");
  EXPECT_EQ(h.DataLength, 1);
}

TEST_F(DataFileTest, TestKeyFindsFirstRecordOfSectionOnlyInExactCase) {
  TDataFile f(file);
  Put(f, "OTHER", "X", "0");
  Put(f, "S", "first", "1");
  Put(f, "S", "second", "2");
  RecordHeader h;
  // The key "$test" stands for the first record of the section, so OTHER is passed over. In
  // capitals it is an ordinary key that no record has.
  ASSERT_TRUE(f.Find("s", "$test", &h));
  EXPECT_EQ(h.Key, "first");
  EXPECT_FALSE(f.Find("S", "$TEST"));
  EXPECT_FALSE(f.Find("NONE", "$test"));
}

TEST_F(DataFileTest, DeleteRemovesFirstMatchAndOnlyRecordLeavesEmptyFile) {
  {
    TDataFile f(file);
    Put(f, "S", "A", "a");
    Put(f, "S", "B", "b");
    f.Delete("S", "A");
    EXPECT_EQ(f.ListKeys("S"), std::vector<std::string>{"B"});
    f.Delete("S", "missing");
    f.Delete("S", "B");
    EXPECT_EQ(f.Count(), 0);
  }
  // The file has no header of its own, so without records its size is 0.
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(DataFileTest, TypedReadsFallBackToDefaults) {
  TDataFile f(file);
  // Three bytes are too few for a double, so the read falls back to the default as for a missing
  // key.
  Put(f, "S", "short", "abc");
  f.Write("S", "empty", nullptr, 0);
  f.WriteDouble("S", "d", 42.5);
  f.WriteByte("S", "b", 7);
  EXPECT_EQ(f.ReadDouble("S", "short", -1.0), -1.0);
  EXPECT_EQ(f.ReadDouble("S", "missing", -2.0), -2.0);
  EXPECT_EQ(f.ReadDouble("S", "d", 0.0), 42.5);
  EXPECT_EQ(f.ReadByte("S", "empty", 99), 99);
  EXPECT_EQ(f.ReadByte("S", "b", 99), 7);
}

TEST_F(DataFileTest, ReadRefusesRecordLargerThanDestination) {
  TDataFile f(file);
  Put(f, "S", "K", "0123456789");
  uint8_t small[4] = {1, 2, 3, 4};
  // The size is checked before copying: 10 bytes do not fit into 4, and small keeps its contents.
  EXPECT_THROW(f.Read("S", "K", small, sizeof small), InvalidFileFormat);
  EXPECT_EQ(small[0], 1);
  uint8_t big[16] = {};
  EXPECT_EQ(f.Read("S", "K", big, sizeof big), 10);
  EXPECT_EQ(std::memcmp(big, "0123456789", 10), 0);
}

TEST_F(DataFileTest, WrongTagMakesEveryLookupFail) {
  WriteBytes(file, std::vector<uint8_t>(200, 0x55));
  // Opening does not complain about the tag; the error comes with the first lookup.
  TDataFile f(file);
  EXPECT_THROW(f.Count(), InvalidFileFormat);
  EXPECT_THROW(f.Find("S", "K"), InvalidFileFormat);
  EXPECT_THROW(f.ListKeys("S"), InvalidFileFormat);
  try {
    f.Count();
  } catch (const InvalidFileFormat& e) {
    EXPECT_STREQ(e.what(), "Invalid file format.");
  }
}

// A header claiming a negative length or one far past the end must neither loop nor
// allocate what it claims.
TEST_F(DataFileTest, HostileLengthsAreBounded) {
  // A length of -80 would cancel the 80 bytes of the header and lead back to the same record
  // forever; INT32_MAX reaches far past the end.
  for (const int32_t length : {-1, -80, INT32_MIN, INT32_MAX}) {
    {
      TDataFile f(file);
      Put(f, "S", "A", "ok");
      Put(f, "S", "B", "xx");
    }
    auto bytes = FileBytes(file);
    // Patch the second header's DataLength (scrambled like the rest of the header).
    const std::string key(kDefaultProgramKey);
    // The first record takes the header plus the 2 bytes of "ok", so the second header starts
    // here.
    const size_t at = kHeaderSize + 2;
    for (int i = 0; i < 4; ++i)
      bytes[at + 76 + i] = static_cast<uint8_t>((static_cast<uint32_t>(length) >> (8 * i)) ^ key[(75 + i) % 29]);
    WriteBytes(file, bytes);
    TDataFile f(file);
    if (length < 0) {
      EXPECT_THROW(f.Count(), InvalidFileFormat) << length;
    } else {
      // A length too large is cut to what the file holds, whereas a negative one is refused.
      EXPECT_EQ(f.Count(), 2);
      EXPECT_EQ(Str(f.ReadStream("S", "B")), "xx"); // what is actually there
    }
    // The next length needs a fresh file, since opening keeps existing records.
    std::filesystem::remove(file);
  }
}

TEST_F(DataFileTest, CutShortRecordIsReadPartlyAndCutBeforeNextAppend) {
  {
    TDataFile f(file);
    Put(f, "S", "A", "alpha");
    Put(f, "S", "B", "bravo-bravo");
  }
  const auto full = std::filesystem::file_size(file);
  std::filesystem::resize_file(file, full - 6); // a crash in the middle of the append
  TDataFile f(file);
  EXPECT_EQ(f.Count(), 2);
  // 6 of the 11 data bytes are gone, which leaves the 5 of "bravo".
  EXPECT_EQ(Str(f.ReadStream("S", "B")), "bravo");
  // The append first drops the torn B; otherwise the new header would fall inside the 11 bytes
  // that B claims.
  Put(f, "S", "C", "charlie");
  EXPECT_EQ(f.ListKeys("S"), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Str(f.ReadStream("S", "C")), "charlie");

  // A partial header at the end is cut the same way.
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    // 8 bytes that begin like a tag but are fewer than a header.
    out << "\x12garbage";
  }
  TDataFile g(file);
  EXPECT_EQ(g.Count(), 2);
  Put(g, "S", "D", "delta");
  EXPECT_EQ(g.ListKeys("S"), (std::vector<std::string>{"A", "C", "D"}));
}

TEST_F(DataFileTest, ObjectsSeeEachOthersChanges) {
  TDataFile a(file);
  TDataFile b(file);
  Put(a, "S", "A", "1");
  EXPECT_TRUE(b.Find("S", "A"));
  Put(b, "S", "B", "2");
  Put(b, "S", "A", "longer"); // rewrites the file beside and renames it
  // The rename put another file at the path, so a must notice that and not go on with what it
  // knew.
  EXPECT_EQ(Str(a.ReadStream("S", "A")), "longer");
  EXPECT_EQ(a.Count(), 2);
}

TEST_F(DataFileTest, ReadOnlyFileReadsButRefusesWrites) {
  {
    TDataFile f(file);
    Put(f, "S", "A", "1");
  }
  TDataFile f(file, true);
  EXPECT_TRUE(f.Find("S", "A"));
  EXPECT_THROW(Put(f, "S", "B", "2"), std::system_error);
}

TEST_F(DataFileTest, NamesLongerThanTheHeaderAreRefused) {
  TDataFile f(file);
  // The limit is 35 bytes for each name: 36 throws, 35 is stored and found again.
  EXPECT_THROW(Put(f, std::string(36, 'S'), "K", "x"), std::invalid_argument);
  EXPECT_EQ(Put(f, std::string(35, 'S'), std::string(35, 'K'), "x"), 1);
  EXPECT_TRUE(f.Find(std::string(35, 's'), std::string(35, 'k')));
}

TEST_F(DataFileTest, ManyRecordsIndexAndListInFileOrder) {
  TDataFile f(file);
  for (int i = 0; i < 3000; ++i)
    f.WriteDouble("DATA", std::to_string(i), i);
  TDataFile g(file);
  EXPECT_EQ(g.Count(), 3000);
  EXPECT_EQ(g.ReadDouble("DATA", "2999", -1), 2999);
  // File order, not sorted order: the record written at position 1234 has that number as its key.
  EXPECT_EQ(g.ListKeys("DATA")[1234], "1234");
}

// Records both smaller and larger than the read-ahead window, in every order, so that
// reading the next header alone after a large record and the window after a small one
// are both taken.
TEST_F(DataFileTest, SectionsAndKeysReadRightAcrossRecordsOfEverySize) {
  // With the 80 header bytes, 65'456 fills exactly 65'536 and 65'457 goes one byte over; 0 puts
  // two headers next to each other.
  const std::vector<size_t> sizes = {212, 70'000, 3, 200'000, 65'456, 65'457, 212, 0, 90'000, 212};
  std::vector<std::string> keys;
  {
    TDataFile f(file);
    for (size_t i = 0; i < sizes.size(); ++i) {
      keys.push_back("K" + std::to_string(i));
      std::string value(sizes[i], '\0');
      // The pattern depends on both the position and the record, so a read that starts one byte
      // off shows at once.
      for (size_t b = 0; b < value.size(); ++b)
        value[b] = static_cast<char>('a' + (b + i) % 26);
      Put(f, i % 3 == 2 ? "OTHER" : "DATA", keys.back(), value);
    }
  }
  TDataFile f(file);
  std::vector<std::string> data;
  for (size_t i = 0; i < sizes.size(); ++i)
    if (i % 3 != 2)
      data.push_back(keys[i]);
  EXPECT_EQ(f.ListKeys("data"), data);
  TDataFile g(file);
  const std::vector<SectionRecord> records = g.ReadSection("DATA", 1 << 20);
  ASSERT_EQ(records.size(), data.size());
  for (const SectionRecord& r : records) {
    const size_t i = std::stoul(r.Key.substr(1));
    ASSERT_EQ(r.Data.size(), sizes[i]) << r.Key;
    for (size_t b = 0; b < r.Data.size(); ++b)
      ASSERT_EQ(r.Data[b], 'a' + (b + i) % 26) << r.Key << " byte " << b;
  }
  EXPECT_EQ(Str(g.ReadStream("OTHER", "K8")).size(), 90'000u);
  EXPECT_EQ(g.Records().back().Key, "K9");
}

TEST_F(DataFileTest, ReadSectionGivesWhatReadGivesForEachKey) {
  {
    TDataFile f(file);
    Put(f, "DATA", "A", "first");
    Put(f, "OTHER", "A", "other");
    Put(f, "DATA", "B", "bravo");
    Put(f, "DATA", "C", "charlie");
  }
  // A second record under A before C (as an older writer could leave), and C cut short.
  std::vector<uint8_t> bytes = FileBytes(file);
  const std::vector<uint8_t> firstA(bytes.begin(), bytes.begin() + static_cast<long>(kHeaderSize + 5));
  // The record of C is the header plus 7 bytes long, so this offset from the end is just before
  // it.
  bytes.insert(bytes.end() - static_cast<long>(kHeaderSize + 7), firstA.begin(), firstA.end());
  bytes.resize(bytes.size() - 3);
  WriteBytes(file, bytes);

  TDataFile f(file);
  const std::vector<SectionRecord> records = f.ReadSection("data", 16);
  std::vector<std::string> seen;
  for (const SectionRecord& r : records)
    seen.push_back(r.Key + "=" + std::string(r.Data.begin(), r.Data.end()));
  // Both records under A come back, in file order, and C with the 4 bytes left of 7.
  EXPECT_EQ(seen, (std::vector<std::string>{"A=first", "B=bravo", "A=first", "C=char"}));
  EXPECT_THROW(f.ReadSection("DATA", 4), InvalidFileFormat) << "first holds 5 bytes";
  EXPECT_TRUE(f.ReadSection("NONE", 4).empty());
}

TEST_F(DataFileTest, ReadSectionSeesWritesOfItsOwnAndOfOtherObjects) {
  TDataFile a(file);
  Put(a, "DATA", "A", "1");
  // Reads first, so that whatever a remembers is out of date after the changes below.
  EXPECT_EQ(a.ReadSection("DATA", 8).size(), 1u);
  Put(a, "DATA", "A", "3"); // in place
  EXPECT_EQ(a.ReadSection("DATA", 8)[0].Data, std::vector<uint8_t>{'3'});
  TDataFile b(file);
  Put(b, "DATA", "B", "2");
  Put(b, "DATA", "A", "longer"); // rewritten beside and renamed into place
  const std::vector<SectionRecord> records = a.ReadSection("DATA", 8);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Key, "B");
  EXPECT_EQ(std::string(records[1].Data.begin(), records[1].Data.end()), "longer");
}
