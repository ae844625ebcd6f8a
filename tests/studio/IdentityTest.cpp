/*
 * Publishes identity and descriptor files into temporary folders and reads them back through the
 * files:: readers, so that writer and readers are checked against each other and not against
 * stored bytes. The identity tests start from one valid definition, change a field or two and
 * publish again, except the command test, which goes through the argument list. Order matters
 * inside a test, because a later publish into the same folder takes the revision, version and
 * password it was not given from what is already there. Refused input is judged by a fragment of
 * the error text and by what the folder holds afterwards.
 */
#include "studio/Identity.h"
#include "core/files/Settings.h"
#include "studio/Commands.h"
#include "studio/Descriptor.h"
#include "studio/Options.h"
#include "studio/RecordDump.h"
#include "studio/StudioTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorvi::studio {
namespace {

namespace fs = std::filesystem;

// Code has exactly the 11 characters that publishing demands. Revision and Version stay at their
// defaults, which leaves the numbering to PublishIdentity: 1 for a new file, then one above the
// published value.
IdentityDefinition Sample() {
  IdentityDefinition s;
  s.Code = "SCUOLAVERDI";
  s.Title = "Scuola Primaria G. Verdi";
  s.ServerFolder = "scuolaverdi";
  s.OrderMode = false;
  s.PhotoBooks = true;
  s.OrdersSuspended = true;
  s.Host = "127.0.0.1";
  s.Port = "2121";
  s.User = "scuolaverdi";
  s.Password = "s3cretPw";
  s.BankFirstText = "IBAN IT60X0542811101000000123456";
  s.BankSecondText = "Causale: numero d'ordine";
  return s;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, not an error, so two missing files would compare equal.
std::vector<uint8_t> Bytes(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(StudioIdentity, WrittenFileReadsBackThroughTheProgramsReaders) {
  test::TempDir dir;
  const fs::path file = PublishIdentity(Sample(), dir.Path());
  EXPECT_EQ(file, dir / "SCUOLAVERDI.dat");

  EXPECT_EQ(files::ReadCode(file, true), "SCUOLAVERDI");
  const auto identity = files::ReadIdentity("SCUOLAVERDI", file, true);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->Title, "Scuola Primaria G. Verdi");
  EXPECT_EQ(identity->ServerFolder, "scuolaverdi");
  EXPECT_EQ(identity->Code, "SCUOLAVERDI");
  // The definition holds bools, while the record holds integers, hence the comparisons with 1 and
  // 0.
  EXPECT_EQ(identity->OrdersSuspended, 1);
  EXPECT_EQ(identity->OrderMode, 0);
  EXPECT_EQ(identity->PhotoBooks, 1);
  EXPECT_EQ(identity->Revision, 1);
  EXPECT_EQ(files::ListIdentities(file, true), std::vector<std::string>{"SCUOLAVERDI"});

  const auto config = files::ReadConfig(file, true);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->Host, "127.0.0.1");
  EXPECT_EQ(config->Port, "2121");
  EXPECT_EQ(config->User, "scuolaverdi");
  EXPECT_EQ(config->Password, "s3cretPw");
  // Sample() says nothing about the transfer mode: passive is the default, and the command test
  // below turns it off with --active.
  EXPECT_EQ(config->Passive, 1);

  const auto info = files::ReadVerInfo(file, true);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Version, 1);
  // Strictly later than the default, so a date that was never filled in fails here.
  EXPECT_GT(info->Date, files::VerInfo::DefaultDate);

  const auto bank = files::ReadBankInfo(file, true);
  ASSERT_TRUE(bank);
  EXPECT_EQ(bank->FirstText, "IBAN IT60X0542811101000000123456");
  EXPECT_EQ(bank->SecondText, "Causale: numero d'ordine");

  const auto dump = DumpRecordFile(file);
  // The dump shows a mask where ReadConfig above returned the password itself. The index 2 depends
  // on the order in which the records are written.
  EXPECT_EQ(dump["count"], 5);
  EXPECT_EQ(dump["records"][2]["fields"]["Password"], "********");
}

TEST(StudioIdentity, RepublishingRaisesRevisionAndVersion) {
  test::TempDir dir;
  PublishIdentity(Sample(), dir.Path());
  // Neither number is set here, so both go from the published 1 to 2.
  IdentityDefinition next = Sample();
  next.Title = "Scuola G. Verdi";
  next.Password.clear(); // kept from the published file
  const fs::path file = PublishIdentity(next, dir.Path());
  EXPECT_EQ(files::ReadIdentity("SCUOLAVERDI", file, true)->Revision, 2);
  EXPECT_EQ(files::ReadIdentity("SCUOLAVERDI", file, true)->Title, "Scuola G. Verdi");
  EXPECT_EQ(files::ReadVerInfo(file, true)->Version, 2);
  EXPECT_EQ(files::ReadConfig(file, true)->Password, "s3cretPw");

  // Explicit numbers are taken as given when they lie above the published ones: here 7 and 9
  // against 2 and 2. The password is still empty and is carried over once more.
  next.Revision = 7;
  next.Version = 9;
  PublishIdentity(next, dir.Path());
  EXPECT_EQ(files::ReadIdentity("SCUOLAVERDI", file, true)->Revision, 7);
  EXPECT_EQ(files::ReadVerInfo(file, true)->Version, 9);
  // Three publishes leave one file: nothing temporary and no backup stays beside it.
  EXPECT_EQ(test::FilesBelow(dir.Path()), std::vector<std::string>{"SCUOLAVERDI.dat"});
}

TEST(StudioIdentity, BadInputWritesNothing) {
  test::TempDir dir;
  PublishIdentity(Sample(), dir.Path());
  // Taken once, before the loop. Each refused case is compared with these bytes, so a case that is
  // accepted has to come last.
  const auto before = Bytes(dir / "SCUOLAVERDI.dat");
  struct Case {
    const char* Name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*Change)(IdentityDefinition&);
    const char* Message;
  };
  // The lengths sit one past their limits: 81 characters for a title of 80, 31 for a password of
  // 30. The last two cases show the difference between the numbers: a Version equal to the
  // published 1 is refused, while a Revision equal to it passes as long as Version rises, here to
  // 5.
  const Case cases[] = {
      {"short code", [](IdentityDefinition& s) { s.Code = "SCUOLA"; }, "has 6 characters; it must have 11"},
      {"lower-case code", [](IdentityDefinition& s) { s.Code = "scuolaverdi"; }, "upper-case"},
      {"long title", [](IdentityDefinition& s) { s.Title = std::string(81, 'x'); }, "at most 80 fit"},
      {"escaping folder", [](IdentityDefinition& s) { s.ServerFolder = "../etc"; }, "without '..'"},
      {"bad port", [](IdentityDefinition& s) { s.Port = "21a"; }, "not a whole number"},
      {"port out of range", [](IdentityDefinition& s) { s.Port = "70000"; }, "out of range"},
      {"long password", [](IdentityDefinition& s) { s.Password = std::string(31, 'p'); }, "at most 30 fit"},
      {"version not raised", [](IdentityDefinition& s) { s.Version = 1; }, "not above the published 1"},
      {"revision lowered", [](IdentityDefinition& s) { s.Revision = 1, s.Version = 5; }, nullptr},
  };
  for (const Case& c : cases) {
    IdentityDefinition s = Sample();
    c.Change(s);
    // A null Message marks the case that must succeed. It replaces the file, so the comparison
    // with the earlier bytes is skipped.
    if (!c.Message) { // an equal revision is fine: only the Config may have changed
      EXPECT_NO_THROW(PublishIdentity(s, dir.Path())) << c.Name;
      continue;
    }
    try {
      PublishIdentity(s, dir.Path());
      // ADD_FAILURE does not throw, so the checks after the catch still run and also show whether
      // the file changed.
      ADD_FAILURE() << c.Name << ": accepted";
    } catch (const ToolError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Name << ": " << e.what();
    }
    // The bytes catch a rewritten or cut file, the listing catches a leftover one beside it.
    EXPECT_EQ(Bytes(dir / "SCUOLAVERDI.dat"), before) << c.Name;
    EXPECT_EQ(test::FilesBelow(dir.Path()), std::vector<std::string>{"SCUOLAVERDI.dat"}) << c.Name;
  }
}

TEST(StudioIdentity, CommandReadsThePasswordFromAFile) {
  test::TempDir dir;
  // The file ends in a line break but the password read back below does not: the line ending is
  // not part of the password.
  std::ofstream(dir / "pw") << "fromFile42\n";
  std::ostringstream out, err;
  const std::vector<std::string> base = {"quorvi-studio",   "identity",    "--out",         (dir / "quorvi").string(),
                                         "--code",          "STUDIOLUMEN", "--title",       "Studio Lumen",
                                         "--server-folder", "studiolumen", "--user",        "lumen",
                                         "--order-mode",    "1",           "--photo-books", "1",
                                         "--active"};
  // The output folder holds no published file that could supply a password, so leaving it out is
  // an error here and the exit code is 1.
  auto withoutPassword = base;
  EXPECT_EQ(RunStudioCommand(withoutPassword, out, err), 1);
  EXPECT_NE(err.str().find("needs a password"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir / "quorvi" / "STUDIOLUMEN.dat"));

  auto args = base;
  args.insert(args.end(), {"--password-file", (dir / "pw").string()});
  // ASSERT and not EXPECT, because the lines below dereference what they read from the file.
  ASSERT_EQ(RunStudioCommand(args, out, err), 0) << err.str();
  const fs::path file = dir / "quorvi" / "STUDIOLUMEN.dat";
  EXPECT_EQ(files::ReadConfig(file, true)->Password, "fromFile42");
  EXPECT_EQ(files::ReadConfig(file, true)->Passive, 0);
  EXPECT_EQ(files::ReadIdentity("STUDIOLUMEN", file, true)->OrderMode, 1);
}

TEST(StudioIdentity, IdentitiesShareOneClientAccount) {
  test::TempDir dir;
  IdentityDefinition first = Sample();
  // Takes the default user from the type itself; the check two lines down pins its value to
  // "clienti".
  first.User = IdentityDefinition{}.User;
  PublishIdentity(first, dir.Path());
  EXPECT_EQ(files::ReadConfig(dir / "SCUOLAVERDI.dat", true)->User, "clienti");

  // Same user as the first identity but another password. One account cannot have two, so
  // publishing is refused and the message names the file that already uses it.
  IdentityDefinition second = Sample();
  second.Code = "STUDIOLUMEN";
  second.ServerFolder = "studiolumen";
  second.User = IdentityDefinition{}.User;
  second.Password = "anotherPw";
  try {
    PublishIdentity(second, dir.Path());
    ADD_FAILURE() << "a second password for one user was accepted";
  } catch (const ToolError& e) {
    EXPECT_NE(std::string(e.what()).find("already logs in for SCUOLAVERDI.dat"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::FilesBelow(dir.Path()), std::vector<std::string>{"SCUOLAVERDI.dat"});

  // STUDIOLUMEN has no file of its own yet, so an empty password is filled from the other identity
  // with the same user: SCUOLAVERDI.dat gives "s3cretPw".
  second.Password.clear();
  const fs::path file = PublishIdentity(second, dir.Path());
  EXPECT_EQ(files::ReadConfig(file, true)->User, "clienti");
  EXPECT_EQ(files::ReadConfig(file, true)->Password, "s3cretPw");

  // Another user keeps its own password; a damaged file in the folder is passed over.
  std::ofstream(dir / "BROKEN00000.dat") << "not a keyed record file";
  // No other file uses "lumen", so the new password meets no conflict, even though this publish
  // replaces the file written for "clienti" a moment ago.
  second.User = "lumen";
  second.Password = "lumenPw";
  EXPECT_EQ(files::ReadConfig(PublishIdentity(second, dir.Path()), true)->Password, "lumenPw");
}

TEST(StudioIdentity, SetServerChangesOnlyHostAndPort) {
  test::TempDir dir;
  const fs::path file = PublishIdentity(Sample(), dir.Path());
  const auto before = Bytes(file);
  SetIdentityServer(file, "localhost", "40021");
  const auto config = files::ReadConfig(file, true);
  EXPECT_EQ(config->Host, "localhost");
  EXPECT_EQ(config->Port, "40021");
  EXPECT_EQ(config->User, "scuolaverdi");
  EXPECT_EQ(config->Password, "s3cretPw");
  // Unlike a republish, changing the server leaves both numbers at 1.
  EXPECT_EQ(files::ReadVerInfo(file, true)->Version, 1);
  EXPECT_EQ(files::ReadIdentity("SCUOLAVERDI", file, true)->Revision, 1);
  // The port grows from four characters to five, yet the file keeps its length.
  EXPECT_EQ(Bytes(file).size(), before.size());
  EXPECT_THROW(SetIdentityServer(file, "bad host!", "21"), ToolError);
}

TEST(StudioDescriptor, ReadsBackWithTheSixRecords) {
  test::TempDir dir;
  // Record 0 carries the version text and records 1 to 5 the numbers in the order given, so record
  // i holds i + 2: record 1 has 3, record 5 has 7.
  const fs::path file = PublishDescriptor("0.9.0.1", {3, 4, 5, 6, 7}, dir.Path());
  EXPECT_EQ(file.filename(), "quorvi.upd");
  EXPECT_EQ(files::ReadDescriptorRecord(file, 0).VersionText, "0.9.0.1");
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(files::ReadDescriptorRecord(file, i).Number, i + 2);
  EXPECT_EQ(DumpRecordFile(file)["count"], 6);
  // The version needs four parts and the numbers must not be negative. Both are checked before the
  // target folder is created, which is why "x" must not exist afterwards.
  EXPECT_THROW(PublishDescriptor("0.9", {1, 1, 1, 1, 1}, dir / "x"), ToolError);
  EXPECT_THROW(PublishDescriptor("1.0.0.0", {1, -1, 1, 1, 1}, dir / "x"), ToolError);
  EXPECT_FALSE(fs::exists(dir / "x"));
}

} // namespace
} // namespace quorvi::studio
