/*
 * Runs the start-up code on temporary folders holding hand-written settings files and checks the
 * context, the settings and the log that come out. The data file quorvi.dat is the pivot: whether
 * it exists decides if the identity list is set at all, and the code stored in it decides the
 * active identity and the database path. The log target, the program key and the environment
 * variables belong to the process and not to a test, so a change left behind by one test can be
 * seen by the next.
 */
#include "core/app/AppContext.h"
#include "core/app/DiagnosticLog.h"
#include "core/app/StudioSettings.h"
#include "core/files/DataFile.h"
#include "core/files/IdentityCode.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace quorvi;
using quorvi::test::TempDir;

TEST(AppContext, FreshFolderHasNoIdentityAndNoLists) {
  TempDir dir;
  app::AppContext c;
  app::InitContext(c, dir.Path(), {});
  EXPECT_EQ(c.MainDataFile, dir / "quorvi.dat");
  EXPECT_EQ(c.ProfileFile, dir / "quorvi.prf");
  EXPECT_EQ(c.ProofsFolder, dir / "qvprovini");
  EXPECT_EQ(c.IdentityFolder, dir / "qvIdentita");
  EXPECT_EQ(c.OrdersFolder, dir / "ordini");
  EXPECT_TRUE(std::filesystem::is_directory(c.ProofsFolder));
  EXPECT_TRUE(c.ActiveIdentityCode.empty());
  EXPECT_TRUE(c.DatabaseFile.empty());
  // Null, not merely empty: without quorvi.dat there is no list to read. With the file in place
  // the list is set even when it holds nothing.
  EXPECT_FALSE(c.Identities);
  EXPECT_FALSE(c.Services);
  EXPECT_FALSE(c.MainDataReadOnly);
  EXPECT_EQ(c.ReplacedServiceIndex, -1);
  EXPECT_EQ(c.CurrentServiceIndex, -1);
  EXPECT_EQ(std::count(c.ProgramVersion.begin(), c.ProgramVersion.end(), '.'), 3) << c.ProgramVersion;
  EXPECT_EQ(c.ServerHost, c.Settings.DefaultServerHost);
  EXPECT_FALSE(c.Payee) << "settings without an account";
  EXPECT_FALSE(std::filesystem::exists(c.MainDataFile)) << "reading must not create the settings file";
}

// The account of the payment code is taken from studio.ini at start; a mistyped IBAN
// leaves the program without a code and tells the support's log.
TEST(AppContext, StudioAccountIsCheckedAtStart) {
  // The second round swaps the last two digits, 456 to 465. Length and characters stay right, so
  // only the check digits of the IBAN can tell the two apart.
  for (const bool valid : {true, false}) {
    TempDir dir;
    std::ofstream(dir / "studio.ini")
        << "[studio]\nbeneficiary = Studio Fotografico Quorvi\niban = IT60 X054 2811 1010 "
        << (valid ? "0000 0123 456" : "0000 0123 465") << "\nbic = QRVIITMMXXX\n";
    app::AppContext c;
    app::InitContext(c, dir.Path(), app::LoadStudioSettings(dir.Path(), {}));
    std::ifstream log(dir / app::kDiagnosticLogName);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The log is read first and then switched off, so that later entries do not go to a folder
    // that is removed at the end of this round.
    app::UseDiagnosticLog({});
    EXPECT_EQ(c.Payee.has_value(), valid);
    // Both sides are booleans: the line must be in the log for the bad IBAN and absent for the
    // good one. It quotes the IBAN as typed, with its spaces.
    EXPECT_EQ(text.find("iban \"IT60 X054 2811 1010 0000 0123 465\" is not a valid IBAN") != std::string::npos, !valid)
        << text;
    if (valid) {
      EXPECT_EQ(c.Payee->Iban, "IT60X0542811101000000123456");
    }
  }
}

TEST(AppContext, ActiveIdentityFromMainDataFile) {
  TempDir dir;
  const auto dat = dir / "quorvi.dat";
  files::WriteCode(dat, "ABC12345678");
  files::VerInfo v;
  v.Version = 5;
  files::WriteVerInfo(dat, v);
  files::WritePriceUpdate(dat, {1, 0, 0, 0, 0});

  app::AppContext c;
  app::InitContext(c, dir.Path(), {});
  EXPECT_EQ(c.ActiveIdentityCode, "ABC12345678");
  EXPECT_EQ(c.DatabaseFile, dir / "qvIdentita" / "ABC12345678.db");
  EXPECT_EQ(c.DataVersion.Version, 5);
  EXPECT_TRUE(c.PriceUpdatePending);
  EXPECT_EQ(c.PriceUpdate[0], 1);
  EXPECT_TRUE(c.Identities && c.Identities->empty());
  EXPECT_TRUE(c.Services);
  EXPECT_EQ(c.PriceListPath(1), dir / "qvIdentita" / "ABC12345678SP.lst");

  app::ReleaseContext(c);
  EXPECT_TRUE(c.ActiveIdentityCode.empty());
  EXPECT_FALSE(c.Services);
}

TEST(AppContext, MainDataFileWithoutCodeAndReadOnlyFlag) {
  TempDir dir;
  const auto dat = dir / "quorvi.dat";
  // This write creates the file without storing a code, which keeps a file without an identity
  // apart from a missing file.
  files::WritePriceListsOk(dat, true);
  std::filesystem::permissions(dat,
                               std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  app::AppContext c;
  app::InitContext(c, dir.Path(), {});
  EXPECT_TRUE(c.ActiveIdentityCode.empty());
  EXPECT_TRUE(c.Identities);
  // root may write anything; the flag follows what access() says for this user.
  EXPECT_EQ(c.MainDataReadOnly, ::access(dat.c_str(), W_OK) != 0);
}

TEST(AppContext, AStoredCodeThatIsNotAnIdentityCodeIsNoIdentity) {
  TempDir dir;
  const auto dat = dir / "quorvi.dat";
  // Four of these have the right length of eleven and fail on a separator or a blank alone; the
  // other two are one short and one long. The code becomes a file name under qvIdentita, so a
  // separator in it would lead to another path.
  for (const char* code : {"../../fuori", "ABC/5678901", "ABC1234567", "ABC123456789", "ABC 2345678", "ABC\\4567890"}) {
    SCOPED_TRACE(code);
    files::WriteCode(dat, code);
    app::AppContext c;
    app::InitContext(c, dir.Path(), {});
    EXPECT_TRUE(c.ActiveIdentityCode.empty());
    EXPECT_TRUE(c.DatabaseFile.empty());
    EXPECT_TRUE(c.Identities) << "the settings file is there: the first-run dialog shows the customer's data";
  }
}

TEST(IdentityCodes, OnlyKeysThatAreCodesAreListed) {
  TempDir dir;
  const auto dat = dir / "quorvi.dat";
  {
    files::TDataFile data(dat);
    for (const char* key : {"SCUOLAVERDI", "../../fuori", "corta", "STUDIOLUMEN", "SCUOLA.VERD"})
      data.Write("IDENTITA", key, files::IdentityRecord{}.ToBytes());
  }
  EXPECT_EQ(files::ListIdentityCodes(dat), (std::vector<std::string>{"SCUOLAVERDI", "STUDIOLUMEN"}));
  EXPECT_EQ(files::ReadIdentityCode(dat), "");
  files::WriteCode(dat, "STUDIOLUMEN");
  EXPECT_EQ(files::ReadIdentityCode(dat), "STUDIOLUMEN");
}

TEST(AppContext, ServerHostFromIniFile) {
  TempDir dir;
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // it is read. A host in another section does not count.
  std::ofstream(dir / "quorvi.ini") << "[OTHER]\nHost=nope\n";
  EXPECT_EQ(app::ReadServerHost(dir.Path(), "default.host"), "default.host");
  std::ofstream(dir / "quorvi.ini") << "[update]\nhost = ftp.example.org\n";
  EXPECT_EQ(app::ReadServerHost(dir.Path(), "default.host"), "ftp.example.org");
}

TEST(AppContext, LeftoverSetupIsRemoved) {
  TempDir dir;
  std::ofstream(dir / "quorvi.deb") << "old";
  app::AppContext c;
  app::InitContext(c, dir.Path(), {});
  app::RemoveLeftoverSetup(c);
  EXPECT_FALSE(std::filesystem::exists(dir / "quorvi.deb"));
  app::RemoveLeftoverSetup(c); // nothing there: no error
}

TEST(StudioSettings, LaterFilesOverrideEarlierOnesKeyByKey) {
  TempDir system, user, data;
  const auto systemFile = system / "studio.ini", userFile = user / "studio.ini";
  std::ofstream(systemFile) << "[server]\nhost = system.host\nuser = svc\n[mail]\nport=2465\n";
  std::ofstream(userFile) << "[server]\nhost = user.host\n[studio]\nname = Lumen\n";
  std::ofstream(data / "studio.ini") << "[server]\ntls = yes\n[security]\nprogram_key = KEY\n";
  // The user file comes after the system file and wins for host, while user = svc and port = 2465
  // survive because no later file sets them. The missing file in between is passed over without an
  // error.
  const auto s = app::LoadStudioSettings(data.Path(), {systemFile, user / "missing.ini", userFile});
  EXPECT_EQ(s.DefaultServerHost, "user.host");
  EXPECT_EQ(s.ServiceUser, "svc");
  EXPECT_EQ(s.SmtpPort, "2465");
  EXPECT_EQ(s.StudioName, "Lumen");
  EXPECT_TRUE(s.FtpTls);
  EXPECT_EQ(s.ProgramKey, "KEY");
  EXPECT_EQ(app::StudioSettings{}.ProgramKey, files::kDefaultProgramKey);
  // The key in use lives outside the settings object, so the default is set again for the tests
  // that follow.
  files::SetProgramKey(std::string(files::kDefaultProgramKey));
}

TEST(StudioSettings, AMissingUnreadableOrDamagedFileStopsTheStartWithItsName) {
  TempDir system, data;
  const auto file = system / "studio.ini";
  // Gives the error text, or an empty string when nothing is thrown, so a load that succeeds by
  // mistake fails in says with its parts lacking.
  const auto message = [&] {
    try {
      app::LoadStudioSettings(data.Path(), {file});
    } catch (const app::SettingsError& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  const auto says = [&](const std::vector<std::string>& parts) {
    const std::string text = message();
    for (const auto& part : parts)
      EXPECT_NE(text.find(part), std::string::npos) << text << "\nlacks: " << part;
  };
  says({"Manca il file delle impostazioni", system.Path().string(), data.Path().string()});
  std::ofstream(file) << "[server]\nhost = a\nnot a setting line\n";
  says({file.string() + " è danneggiato alla riga 3"});
  std::filesystem::remove(file);
  std::filesystem::create_directory(file); // present, and no file can be read from it
  says({"Non è possibile leggere il file delle impostazioni dello studio " + file.string()});
}

TEST(StudioSettings, TheXdgFoldersComeSystemFirstThenTheUser) {
  struct Case {
    const char* ConfigDirs;
    const char* ConfigHome;
    std::vector<std::string> Expected;
  };
  // The XDG rule puts the most important folder first, but here later files override earlier ones,
  // so /a:/b comes out as b, then a. Relative entries are dropped: of relative::/c only /c is
  // left, and a relative config home falls back to .config under HOME.
  const std::vector<Case> cases = {
      {nullptr, nullptr, {"/etc/xdg/quorvi/studio.ini", "/home/anna/.config/quorvi/studio.ini"}},
      {"/a:/b", "/conf", {"/b/quorvi/studio.ini", "/a/quorvi/studio.ini", "/conf/quorvi/studio.ini"}},
      {"relative::/c", "also-relative", {"/c/quorvi/studio.ini", "/home/anna/.config/quorvi/studio.ini"}},
  };
  // Copied into a string because setenv may invalidate the pointer getenv gave.
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/anna", 1);
  for (const Case& c : cases) {
    c.ConfigDirs ? ::setenv("XDG_CONFIG_DIRS", c.ConfigDirs, 1) : ::unsetenv("XDG_CONFIG_DIRS");
    c.ConfigHome ? ::setenv("XDG_CONFIG_HOME", c.ConfigHome, 1) : ::unsetenv("XDG_CONFIG_HOME");
    std::vector<std::string> files;
    for (const auto& file : app::ConfigSettingsFiles())
      files.push_back(file.string());
    EXPECT_EQ(files, c.Expected) << (c.ConfigDirs ? c.ConfigDirs : "(unset)");
  }
  ::unsetenv("XDG_CONFIG_DIRS");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", oldHome.c_str(), 1);
}

TEST(DiagnosticLog, LinesStayWholeAndTheLogRotatesAtItsLimit) {
  TempDir dir;
  const auto file = dir / "diagnostica.log";
  app::UseDiagnosticLog(file);
  app::LogDiagnostic("ftp", "line one\r\nstill line one");
  std::ifstream first(file);
  std::string line;
  ASSERT_TRUE(std::getline(first, line));
  // Carriage return and line feed each become a blank, hence the two blanks in the middle.
  EXPECT_NE(line.find(" ftp line one  still line one"), std::string::npos) << line;
  EXPECT_FALSE(std::getline(first, line)) << "one line per entry";
  const std::string filler(900, 'x');
  // The fillers alone come to about three times the limit, more than two files may hold, so the
  // log has to rotate more than once and the check for a second old file means something.
  for (size_t i = 0; i < 3 * app::kDiagnosticLogLimit / filler.size(); ++i)
    app::LogDiagnostic("smtp", filler);
  app::UseDiagnosticLog({});
  app::LogDiagnostic("smtp", "nowhere");
  const auto older = dir / "diagnostica.log.1";
  ASSERT_TRUE(std::filesystem::exists(older));
  // A file may pass the limit by its last entry: 900 characters of filler plus the text in front
  // fit in the 1000 allowed.
  EXPECT_LE(std::filesystem::file_size(file), app::kDiagnosticLogLimit + 1000);
  EXPECT_LE(std::filesystem::file_size(older), app::kDiagnosticLogLimit + 1000);
  EXPECT_FALSE(std::filesystem::exists(dir / "diagnostica.log.2"));
}
