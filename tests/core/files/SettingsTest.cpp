/*
 * Exercises the functions that read and write settings, identities, services and price list data,
 * using real data files in a temporary folder. Most tests write a record through one function and
 * read it back through its counterpart, and some build a file directly with TDataFile to set the
 * stage. The fixture gives each test its own folder and a path to a file that does not exist until
 * the test writes to it.
 */
#include "core/files/Settings.h"
#include "core/files/DataFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace quorvi::files;
using quorvi::test::TempDir;

namespace {

class SettingsTest : public ::testing::Test {
protected:
  // Declared before file, whose initializer uses it.
  TempDir dir;
  Path file = dir / "quorvi.dat";
};

} // namespace

TEST_F(SettingsTest, MissingRecordsGiveTheirDefaults) {
  // Code and version come back as empty optionals, so the caller picks the fallback; the functions
  // further down supply their own defaults.
  EXPECT_FALSE(ReadCode(file));
  EXPECT_FALSE(ReadVerInfo(file));
  const VerInfo v = ReadVerInfo(file).value_or(VerInfo{});
  EXPECT_EQ(v.Version, 0);
  const auto d = DecodeDateTime(v.Date);
  EXPECT_EQ(std::tie(d.Year, d.Month, d.Day), std::make_tuple(2017, 3, 3));
  EXPECT_TRUE(ReadPriceListsOk(file));
  // A missing version reads as -1, which stays distinct from a stored 0.
  EXPECT_EQ(ReadPriceListVersion(file, 0), -1);
  EXPECT_EQ(ReadPriceListVersion(file, 4), -1);
  EXPECT_FALSE(IsPriceUpdatePending(ReadPriceUpdate(file)));
  EXPECT_EQ(ReadUserReference(file).FirstName, "");
  EXPECT_TRUE(ListIdentities(file).empty());
  EXPECT_TRUE(LoadServices(dir / "none.dbs").empty());
}

TEST_F(SettingsTest, IdentityRoundTripKeepsAccentsAndLongCode) {
  // 25 characters are the most the code field holds: it takes 26 bytes with the terminator.
  const std::string code25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  WriteCode(file, code25);
  EXPECT_EQ(ReadCode(file), code25);

  IdentityRecord id;
  id.Title = "Scuola Elementare Città di Forlì";
  id.ServerFolder = "scuole/forli";
  id.Code = "SCU00000001";
  id.PhotoBooks = 1;
  id.Revision = 3;
  WriteIdentity(file, id);
  // Identities are found whatever the case of the code, while the list returns it as it was
  // written.
  const auto back = ReadIdentity("scu00000001", file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Title, id.Title);
  EXPECT_EQ(back->Revision, 3);
  EXPECT_EQ(ListIdentities(file), std::vector<std::string>{"SCU00000001"});
  DeleteIdentity(file, "SCU00000001");
  // The code stored at the start is still in this file, and it is not listed as an identity.
  EXPECT_TRUE(ListIdentities(file).empty());
}

TEST_F(SettingsTest, UpdatePriceFlagsPendingOnlyWhenAByteIsSet) {
  WritePriceUpdate(file, {0, 0, 0, 0, 0});
  EXPECT_TRUE(ReadPriceUpdate(file));
  EXPECT_FALSE(IsPriceUpdatePending(ReadPriceUpdate(file)));
  // The flag in byte 2 makes the update pending; the 1 passed for byte 4 is dropped on writing.
  WritePriceUpdate(file, {0, 0, 1, 0, 1});
  const auto flags = ReadPriceUpdate(file);
  EXPECT_TRUE(IsPriceUpdatePending(flags));
  EXPECT_EQ((*flags)[4], 0) << "byte 4 is always written 0";
}

TEST_F(SettingsTest, PriceListVersionsAndDescriptor) {
  UpdateRecord r;
  r.Number = 7;
  WritePriceListVersion(file, r, 2);
  EXPECT_EQ(ReadPriceListVersion(file, 2), 7);
  // Indexes run from 0 to 4; one beyond is an error, unlike a missing record.
  EXPECT_THROW(ReadPriceListVersion(file, 5), std::out_of_range);

  const Path upd = dir / "quorvi.upd";
  {
    // The block ends the life of f before the descriptor is read through its path.
    TDataFile f(upd);
    UpdateRecord program;
    program.VersionText = "1.4.0.12";
    f.Write("VERSIONE", "QUORVI", program.ToBytes());
    UpdateRecord cs;
    cs.Number = 9;
    f.Write("VERSIONE", "LISTINOCS", cs.ToBytes());
  }
  EXPECT_EQ(ReadDescriptorRecord(upd, 0).VersionText, "1.4.0.12");
  EXPECT_EQ(ReadDescriptorRecord(upd, 5).Number, 9);
  // No record was written for index 1, so a default one comes back.
  EXPECT_EQ(ReadDescriptorRecord(upd, 1).Number, 0);
}

TEST_F(SettingsTest, LoadServicesSortsByKeyIgnoringCase) {
  const Path dbs = dir / "X.dbs";
  // Written out of order, so the sorted result cannot come from the order of writing.
  for (const char* key : {"zeta0001", "Alfa0001", "beta0001"}) {
    ServiceRecord s;
    s.Key = key;
    s.Description = std::string("Servizio ") + key;
    WriteService(dbs, key, s);
  }
  const ServiceList list = LoadServices(dbs);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].first, "Alfa0001");
  EXPECT_EQ(list[1].first, "beta0001");
  EXPECT_EQ(list[2].second.Description, "Servizio zeta0001");
}

TEST_F(SettingsTest, UpdateCheckDoneByCalendarDay) {
  EXPECT_FALSE(IsUpdateCheckDone(file, EncodeDate(2026, 12, 15)));
  SetLastUpdate(file, EncodeDateTime({2026, 12, 15, 23, 59}));
  // Times are ignored: a check stored at 23:59 covers 00:01 of the same day, but not midnight of
  // the next.
  EXPECT_TRUE(IsUpdateCheckDone(file, EncodeDateTime({2026, 12, 15, 0, 1})));
  EXPECT_TRUE(IsUpdateCheckDone(file, EncodeDate(2026, 12, 1))) << "stored later counts as done";
  EXPECT_FALSE(IsUpdateCheckDone(file, EncodeDateTime({2026, 12, 16, 0, 0})));
}

TEST_F(SettingsTest, PriceListPathsAndPresence) {
  EXPECT_EQ(PriceListPath(dir.Path(), "ID1", 0), dir / "ID1ST.lst");
  EXPECT_EQ(PriceListPath(dir.Path(), "ID1", 3), dir / "ID1AC.lst");
  // The list at index 4 has a fixed name without the identity code, so identities in one folder
  // share it.
  EXPECT_EQ(PriceListPath(dir.Path(), "ID1", 4), dir / "qrvlstcs.lst");
  EXPECT_FALSE(PriceListsPresent(dir.Path(), "ID1", false));
  // These three lists are enough when the last argument is false; passing true asks for more.
  for (int i : {0, 1, 3}) {
    TDataFile f(PriceListPath(dir.Path(), "ID1", i));
    f.Write("DATI", "A1", PriceListRecord{}.ToBytes());
  }
  EXPECT_TRUE(PriceListsPresent(dir.Path(), "ID1", false));
  EXPECT_FALSE(PriceListsPresent(dir.Path(), "ID1", true));
  TDataFile(PriceListPath(dir.Path(), "ID1", 2)); // empty file: not present
  EXPECT_FALSE(PriceListsPresent(dir.Path(), "ID1", true));
}
