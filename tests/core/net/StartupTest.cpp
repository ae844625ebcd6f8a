/*
 * Runs the start-up network checks against a local server and reads back what they did to the
 * customer's main data file. A test publishes files into the served tree through Shared, prepares
 * the customer's side with MakeDataFolder, calls a net function and then looks at both the file
 * and Context. Published numbers count as newer or older against the stored ones: data version 1,
 * identity revisions 1, 5 and 3, price lists at 4. Init fills Context, so MakeDataFolder has to
 * come before the net calls.
 */
#include "core/net/Startup.h"
#include "core/app/AppContext.h"
#include "core/app/DiagnosticLog.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "core/net/PriceListDownload.h"

#include "core/net/LocalStudio.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;
using quorvi::test::LocalStudio;
using quorvi::test::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr const char* kActive = "QVACTIVE001";
constexpr const char* kServicePassword = "startup-secret";

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

files::IdentityRecord Identity(const std::string& code, const std::string& title, int32_t revision) {
  files::IdentityRecord r;
  r.Code = code;
  r.Title = title;
  r.ServerFolder = "cartella-" + code;
  r.Revision = revision;
  return r;
}

files::Config Config(const std::string& host) {
  files::Config c;
  c.Host = host;
  c.Port = "21";
  c.User = "utente";
  c.Password = "segreto";
  c.Passive = 1;
  return c;
}

files::VerInfo Version(int32_t number) {
  files::VerInfo v;
  v.Version = number;
  return v;
}

// Record 0 holds the program version with Number 0, and records 1 to 5 hold the list numbers,
// shifted by one: {4, 4, 4, 4, 5} puts the 5 in record 5. A second call on the same file writes
// the same six keys again.
void WriteDescriptor(const fs::path& file, const std::string& program, const std::array<int32_t, 5>& lists) {
  files::TDataFile data(file);
  for (int index = 0; index < 6; ++index) {
    files::UpdateRecord r;
    r.VersionText = index == 0 ? program : "listino";
    r.Number = index == 0 ? 0 : lists[index - 1];
    data.Write("VERSIONE", files::DescriptorKey(index), r.ToBytes());
  }
}

// A studio tree of this test's own, served by its own server, and a data folder whose
// context points at it.
class StartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(Tree / "quorvi");
    Studio = std::make_unique<LocalStudio>(Tree.Path(), kServicePassword);
    Settings = Studio->ClientSettings();
  }

  fs::path Shared(const std::string& name) const { return Tree / "quorvi" / name; }

  // The customer's data folder with the active identity at version 1 and two others.
  void MakeDataFolder() {
    const fs::path main = Data / "quorvi.dat";
    files::WriteCode(main, kActive);
    files::WriteVerInfo(main, Version(1));
    files::WriteConfig(main, Config("vecchio.example"));
    files::WriteIdentity(main, Identity(kActive, "Attiva vecchia", 1));
    files::WriteIdentity(main, Identity("QVOTHER0002", "Altra vecchia", 5));
    files::WriteIdentity(main, Identity("QVTHIRD0003", "Terza da tenere", 3));
    for (int index = 0; index < 5; ++index) {
      files::UpdateRecord r;
      r.Number = 4;
      files::WritePriceListVersion(main, r, index);
    }
    // Last, because the context takes its data version from the file written above; a refused
    // refresh still finds 1 there.
    Init();
  }

  void Init() { app::InitContext(Context, Data.Path(), Settings); }

  // Only the main data file (and the subfolders) may stay in the data folder.
  std::vector<std::string> StrayFiles() const {
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(Data.Path()))
      if (entry.is_regular_file() && entry.path().filename() != "quorvi.dat" &&
          entry.path().filename() != app::kDiagnosticLogName)
        stray.push_back(entry.path().filename().string());
    return stray;
  }

  // Members are destroyed in reverse order, so the server goes before the tree it serves. Keep
  // Studio below Tree.
  TempDir Tree, Data;
  std::unique_ptr<LocalStudio> Studio;
  app::StudioSettings Settings;
  app::AppContext Context;
};

// Version 2 against 1 opens the merge, then the revision decides per identity: 2 beats 1 and 6
// beats 5, while the published 2 loses to the stored 3. Version and settings are checked in the
// file and in Context, since both have to change.
TEST_F(StartupTest, NewerVersionMergesConfigAndNewerIdentities) {
  MakeDataFolder();
  files::WriteVerInfo(Shared("QVACTIVE001.dat"), Version(2));
  files::WriteConfig(Shared("QVACTIVE001.dat"), Config("nuovo.example"));
  files::WriteIdentity(Shared("QVACTIVE001.dat"), Identity(kActive, "Attiva nuova", 2));
  files::WriteIdentity(Shared("QVOTHER0002.dat"), Identity("QVOTHER0002", "Altra nuova", 6));
  files::WriteIdentity(Shared("QVTHIRD0003.dat"), Identity("QVTHIRD0003", "Terza più vecchia", 2));

  net::RefreshActiveIdentity(Context);
  const fs::path main = Context.MainDataFile;
  EXPECT_EQ(files::ReadVerInfo(main)->Version, 2);
  EXPECT_EQ(Context.DataVersion.Version, 2);
  EXPECT_EQ(files::ReadConfig(main)->Host, "nuovo.example");
  EXPECT_EQ(Context.ServerConfig.Host, "nuovo.example");
  EXPECT_EQ(files::ReadIdentity(kActive, main)->Title, "Attiva nuova");
  EXPECT_EQ(files::ReadIdentity("QVOTHER0002", main)->Title, "Altra nuova");
  EXPECT_EQ(files::ReadIdentity("QVTHIRD0003", main)->Title, "Terza da tenere");
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

TEST_F(StartupTest, EqualVersionDamagedFileOrDeadServerChangeNothing) {
  MakeDataFolder();
  const std::string before = ReadFile(Context.MainDataFile);
  // Version 1 is not newer than the stored 1, so even revision 9 against 1 is not taken: the
  // version is the gate and revisions come after it.
  files::WriteVerInfo(Shared("QVACTIVE001.dat"), Version(1));
  files::WriteIdentity(Shared("QVACTIVE001.dat"), Identity(kActive, "Attiva nuova", 9));
  net::RefreshActiveIdentity(Context);
  EXPECT_EQ(ReadFile(Context.MainDataFile), before);
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});

  std::ofstream(Shared("QVACTIVE001.dat"), std::ios::binary | std::ios::trunc) << "not a keyed record file at all";
  net::RefreshActiveIdentity(Context);
  EXPECT_EQ(ReadFile(Context.MainDataFile), before);
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});

  // Destroying the server makes the connection fail. The check returns false without being marked
  // as done, so it can run again.
  Studio.reset();
  net::RefreshActiveIdentity(Context);
  EXPECT_FALSE(net::CheckForUpdates(Context));
  EXPECT_EQ(ReadFile(Context.MainDataFile), before);
  EXPECT_FALSE(app::IsUpdateCheckDone(Context));
}

// The studio's file for one identity holding a record that names another one.
void WriteForeignRecord(const fs::path& file, const std::string& key, const files::IdentityRecord& record) {
  files::TDataFile(file).Write("IDENTITA", key, record.ToBytes());
}

// A published file is checked before anything from it is written. The first refresh is refused as
// a whole, version and settings included; the second accepts the active file and skips the other
// identity's mismatched one.
TEST_F(StartupTest, ARefreshWritesOnlyTheIdentityItAskedFor) {
  MakeDataFolder();
  const std::string before = ReadFile(Context.MainDataFile);
  files::WriteVerInfo(Shared("QVACTIVE001.dat"), Version(2));
  files::WriteConfig(Shared("QVACTIVE001.dat"), Config("nuovo.example"));
  WriteForeignRecord(Shared("QVACTIVE001.dat"), kActive, Identity("QVOTHER0002", "Sovrascritta", 99));
  net::RefreshActiveIdentity(Context);
  EXPECT_EQ(ReadFile(Context.MainDataFile), before) << "the whole file is refused";
  EXPECT_EQ(Context.DataVersion.Version, 1);
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});

  files::WriteIdentity(Shared("QVACTIVE001.dat"), Identity(kActive, "Attiva nuova", 2));
  // Stored under QVOTHER0002 but naming QVTHIRD0003 with revision 99, this record would beat the
  // stored 3 if its Code were followed. Neither identity takes it: the other keeps its old title,
  // and the third gets revision 4 from its own file.
  WriteForeignRecord(Shared("QVOTHER0002.dat"), "QVOTHER0002", Identity("QVTHIRD0003", "Sovrascritta", 99));
  files::WriteIdentity(Shared("QVTHIRD0003.dat"), Identity("QVTHIRD0003", "Terza nuova", 4));
  net::RefreshActiveIdentity(Context);
  const fs::path main = Context.MainDataFile;
  EXPECT_EQ(files::ReadIdentity(kActive, main)->Title, "Attiva nuova");
  EXPECT_EQ(files::ReadIdentity("QVOTHER0002", main)->Title, "Altra vecchia");
  EXPECT_EQ(files::ReadIdentity("QVTHIRD0003", main)->Title, "Terza nuova");
  EXPECT_EQ(files::ListIdentities(main).size(), 3u);
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

TEST_F(StartupTest, KeysThatAreNotIdentityCodesAreNeitherFetchedNorWritten) {
  MakeDataFolder();
  // Where the key ../fuori000001 would lead if joined to the data folder: one level above it. The
  // matching file on the server is one level above quorvi.
  const fs::path outside = Data.Path().parent_path() / "fuori000001.dat";
  // One key climbs out of the folder, one is shorter than a code, and one has the eleven
  // characters of QVACTIVE001 but with blanks among them.
  for (const char* key : {"../fuori000001", "QVSHORT", "QV OTHER 02"})
    WriteForeignRecord(Context.MainDataFile, key, Identity(key, "Chiave estranea", 1));
  files::WriteVerInfo(Shared("QVACTIVE001.dat"), Version(2));
  files::WriteIdentity(Tree / "fuori000001.dat", Identity("../fuori000001", "Da fuori", 9));
  files::WriteIdentity(Shared("QVSHORT.dat"), Identity("QVSHORT", "Corta", 9));
  net::RefreshActiveIdentity(Context);
  EXPECT_EQ(Context.DataVersion.Version, 2);
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_EQ(files::ReadIdentity("QVSHORT", Context.MainDataFile)->Title, "Chiave estranea");
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

TEST_F(StartupTest, CheckForUpdates) {
  struct Case {
    const char* name;
    std::string program;
    std::array<int32_t, 5> lists;
    bool offered;
  };
  const std::string current = app::ProgramVersionText();
  const Case cases[] = {
      {"same versions", current, {4, 4, 4, 4, 4}, false},
      {"older lists", current, {3, 4, 0, 4, -1}, false},
      {"newer shared list", current, {4, 4, 4, 4, 5}, true},
      {"newer program", current + ".1", {4, 4, 4, 4, 4}, true},
      {"text order: 0.10 before 0.9", "0.10.0.0", {4, 4, 4, 4, 4}, current.rfind("0.9", 0) != 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A check marks itself as done and may change the price-list flag in the data file, so the
    // next case needs an empty folder and a context filled again.
    fs::remove_all(Data.Path());
    fs::create_directories(Data.Path());
    MakeDataFolder();
    WriteDescriptor(Shared("quorvi.upd"), c.program, c.lists);
    EXPECT_FALSE(app::IsUpdateCheckDone(Context));
    EXPECT_EQ(net::CheckForUpdates(Context), c.offered);
    EXPECT_TRUE(app::IsUpdateCheckDone(Context));
    EXPECT_EQ(fs::exists(Context.DescriptorFile()), c.offered);
    // The flag drops with any offer, also when the program alone is newer and the five lists are
    // still at 4.
    EXPECT_EQ(files::ReadPriceListsOk(Context.MainDataFile), !c.offered);
    EXPECT_EQ(Context.PriceListsOk, !c.offered);
  }
}

// Nothing new and nothing readable both return false. The difference is that here the check is not
// marked as done and the price-list flag stays true.
TEST_F(StartupTest, MissingOrDamagedDescriptorIsTriedAgainNextTime) {
  MakeDataFolder();
  EXPECT_FALSE(net::CheckForUpdates(Context));
  EXPECT_FALSE(app::IsUpdateCheckDone(Context));
  std::ofstream(Shared("quorvi.upd"), std::ios::binary) << std::string(200, '\x42');
  EXPECT_FALSE(net::CheckForUpdates(Context));
  EXPECT_FALSE(app::IsUpdateCheckDone(Context));
  EXPECT_FALSE(fs::exists(Context.DescriptorFile()));
  EXPECT_TRUE(files::ReadPriceListsOk(Context.MainDataFile));
}

// The main data file is what stays untouched. The descriptor itself is kept in the data folder
// once a list is newer.
TEST_F(StartupTest, PriceListCheckWritesNothing) {
  MakeDataFolder();
  const std::string before = ReadFile(Context.MainDataFile);
  WriteDescriptor(Shared("quorvi.upd"), "99", {4, 4, 4, 4, 4});
  EXPECT_FALSE(net::CheckForPriceListUpdates(Context)) << "the program version does not count here";
  EXPECT_FALSE(fs::exists(Context.DescriptorFile()));
  WriteDescriptor(Shared("quorvi.upd"), "", {4, 7, 4, 4, 4});
  EXPECT_TRUE(net::CheckForPriceListUpdates(Context));
  EXPECT_TRUE(fs::exists(Context.DescriptorFile()));
  EXPECT_EQ(ReadFile(Context.MainDataFile), before);
}

// Walks through four starts over one data folder. nullopt lets the program go on and 1 ends it;
// the dialogs answer with the Windows button numbers 6 for Yes, 7 for No and 2 for Cancel.
TEST_F(StartupTest, ProgramEntryRunsTheChecksOnceADay) {
  MakeDataFolder();
  WriteDescriptor(Shared("quorvi.upd"), "", {9, 4, 4, 4, 4});
  std::ofstream(Data / "quorvi.deb") << "old setup";
  int updates = 0, firstRuns = 0;
  int updateAnswer = 7;
  const net::StartupDialogs dialogs{[&] { return ++updates, updateAnswer; }, [&] { return ++firstRuns, 2; }};

  EXPECT_EQ(net::RunStartupChecks(Context, dialogs), std::nullopt) << "No keeps the program going";
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(fs::exists(Data / "quorvi.deb"));
  Init();
  updateAnswer = 6;
  EXPECT_EQ(net::RunStartupChecks(Context, dialogs), std::nullopt) << "second start on the same day";
  EXPECT_EQ(updates, 1);

  // Now counts in days, so minus 1 moves the last check to yesterday and the next run checks
  // again.
  files::SetLastUpdate(Context.MainDataFile, files::Now() - 1);
  Init();
  EXPECT_EQ(net::RunStartupChecks(Context, dialogs), 1) << "Yes ends the program";
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(firstRuns, 0);

  // The code is written straight to the file, so Init has to run again before the context sees it.
  // This start goes to the first-run dialog, and quorvi.deb is left in place, unlike in the first
  // start.
  files::WriteCode(Context.MainDataFile, "");
  std::ofstream(Data / "quorvi.deb") << "old setup";
  Init();
  EXPECT_EQ(net::RunStartupChecks(Context, dialogs), 1) << "Cancel of the first-run dialog ends the program";
  EXPECT_EQ(firstRuns, 1);
  EXPECT_TRUE(fs::exists(Data / "quorvi.deb"));
}

TEST_F(StartupTest, PriceListDownloadKeepsGoodListsOnFailure) {
  MakeDataFolder();
  const char* suffixes[] = {"ST", "SP", "FL", "AC"};
  // The text is 7 characters plus 100 per index, which gives the sizes 7, 107 and 207 expected
  // below. The position of a suffix in the array is its list index.
  for (int index = 0; index < 3; ++index)
    std::ofstream(Shared(std::string(kActive) + suffixes[index] + ".lst"), std::ios::binary)
        << "lista " << index << std::string(100 * index, 'x');
  const fs::path accessories = files::PriceListPath(Context.IdentityFolder, kActive, 3);
  std::ofstream(accessories) << "listino accessori precedente";

  std::vector<std::pair<int, int64_t>> lists;
  int connects = 0;
  net::PriceListHooks hooks;
  hooks.OnList = [&](int index, int64_t size) { lists.emplace_back(index, size); };
  std::vector<std::pair<int, bool>> done;
  hooks.OnListDone = [&](int index, bool retrieved) { done.emplace_back(index, retrieved); };
  hooks.OnStatus = [&](net::FtpStatus reason, const std::string&) { connects += reason == net::FtpStatus::Connected; };
  EXPECT_FALSE(net::DownloadPriceLists(Context, kActive, true, hooks)) << "the accessories are missing";
  // The missing list is still announced, with size -1, and then counts as not retrieved.
  EXPECT_EQ(lists, (std::vector<std::pair<int, int64_t>>{{0, 7}, {1, 107}, {2, 207}, {3, -1}}));
  EXPECT_EQ(done, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}, {3, false}}));
  EXPECT_EQ(connects, 3);
  for (int index = 0; index < 3; ++index)
    EXPECT_EQ(ReadFile(files::PriceListPath(Context.IdentityFolder, kActive, index)),
              ReadFile(Shared(std::string(kActive) + suffixes[index] + ".lst")));
  EXPECT_EQ(ReadFile(accessories), "listino accessori precedente");

  std::ofstream(Shared(std::string(kActive) + "AC.lst")) << "accessori";
  EXPECT_TRUE(net::DownloadPriceLists(Context, kActive, false));
  EXPECT_EQ(ReadFile(accessories), "accessori");
  EXPECT_FALSE(net::DownloadPriceLists(Context, "../escape", true));
}

} // namespace
