/*
 * Erases identities from a small data folder and checks what is gone and what stays, on disk and
 * in the context. The fixture fills a fresh temporary folder for two identities and makes the
 * first one active, both in the main data file and in memory, since EraseIdentity has to keep the
 * two in step. The tests erase the active identity, then an inactive one, then the last one left,
 * and finally one whose service record holds names that point out of the proofs folder.
 */
#include "core/app/AppContext.h"
#include "core/customer/IdentityActivation.h"
#include "core/files/Settings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is written and closed by the end of the statement.
void Touch(const fs::path& file) {
  std::ofstream(file) << "x";
}

// A data folder with two identities, each with a database, lists, a services file and
// the packages of one service.
class EraseIdentityTest : public ::testing::Test {
protected:
  void SetUp() override {
    app::InitContext(Context, Data.Path(), {});
    for (const char* code : {"AAAAAAAAAA1", "BBBBBBBBBB2"}) {
      files::IdentityRecord identity;
      identity.Code = code;
      identity.Title = code;
      files::WriteIdentity(Context.MainDataFile, identity);
      // Only the presence of this file counts: its single byte could not be opened as a database.
      Touch(Context.IdentityFolder / (std::string(code) + ".db"));
      for (const char* suffix : {"ST.lst", "SP.lst", "AC.lst"})
        Touch(Context.IdentityFolder / (std::string(code) + suffix));
      files::ServiceRecord service;
      // The first letter of the code keeps the keys apart: SRVA0001 and SRVB0001.
      service.Key = std::string("SRV") + code[0] + "0001";
      // Gives "AAAAAPreview.qrv" for the first identity: 5 characters of the code and 11 of the
      // kind, 16 in all.
      service.ThumbPackage = Package(code, "Preview.qrv");
      service.PhotoPackage = Package(code, "Provini.qrv");
      files::WriteService(Context.IdentityFolder / (std::string(code) + ".dbs"), service.Key, service);
      Touch(Context.ProofsFolder / service.ThumbPackage);
      Touch(Context.ProofsFolder / service.PhotoPackage);
    }
    // Belongs to neither identity, so it has to survive an erasure.
    Touch(Context.IdentityFolder / files::kSharedPriceListName);
    files::WriteCode(Context.MainDataFile, "AAAAAAAAAA1");
    Context.ActiveIdentityCode = "AAAAAAAAAA1";
    Context.Identities = files::ListIdentities(Context.MainDataFile);
  }

  // Package names hold at most 20 characters.
  static std::string Package(const std::string& code, const char* kind) { return code.substr(0, 5) + kind; }

  // The first file of the identity (named after the start of its code), or nothing.
  std::string FileOf(const std::string& code) const {
    // rfind from position 0 is a prefix test. Five characters are compared because package names
    // carry no more of the code than that, so one search finds lists, database and packages alike.
    for (const fs::path& folder : {Context.IdentityFolder, Context.ProofsFolder})
      for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(code.substr(0, 5), 0) == 0)
          return entry.path().filename().string();
    return {};
  }

  test::TempDir Data;
  app::AppContext Context;
};

} // namespace

TEST_F(EraseIdentityTest, ActiveIdentityGoesWithAllItsFilesAndTheOtherBecomesStored) {
  bool closed = false;
  // True goes with the stored code moving on to another identity. Erasing an inactive identity or
  // the last one gives false.
  EXPECT_TRUE(customer::EraseIdentity(Context, "AAAAAAAAAA1", [&] { closed = true; }));
  EXPECT_TRUE(closed);
  EXPECT_EQ(FileOf("AAAAAAAAAA1"), "");
  EXPECT_NE(FileOf("BBBBBBBBBB2"), "");
  EXPECT_TRUE(fs::exists(Context.IdentityFolder / files::kSharedPriceListName));
  EXPECT_EQ(files::ListIdentities(Context.MainDataFile), std::vector<std::string>{"BBBBBBBBBB2"});
  EXPECT_EQ(*Context.Identities, std::vector<std::string>{"BBBBBBBBBB2"});
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "BBBBBBBBBB2");
}

TEST_F(EraseIdentityTest, OtherIdentityLeavesTheStoredCodeAndTheLastLeavesItEmpty) {
  bool closed = false;
  EXPECT_FALSE(customer::EraseIdentity(Context, "BBBBBBBBBB2", [&] { closed = true; }));
  // The callback does not run for an inactive identity, as the open database is not the one being
  // erased.
  EXPECT_FALSE(closed);
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "AAAAAAAAAA1");
  EXPECT_NE(FileOf("AAAAAAAAAA1"), "");

  EXPECT_FALSE(customer::EraseIdentity(Context, "AAAAAAAAAA1"));
  EXPECT_TRUE(Context.Identities->empty());
  // The fallback "?" tells a code stored as empty from one that cannot be read at all.
  EXPECT_EQ(files::ReadCode(Context.MainDataFile).value_or("?"), "");
}

TEST_F(EraseIdentityTest, PackageNamesOfADamagedServiceRecordAreNotFollowed) {
  Touch(Data / "quorvi.prf");
  files::ServiceRecord evil;
  evil.Key = "EVIL0001";
  evil.ThumbPackage = "../quorvi.prf";
  evil.PhotoPackage = "..";
  files::WriteService(Context.IdentityFolder / "AAAAAAAAAA1.dbs", evil.Key, evil);
  customer::EraseIdentity(Context, "AAAAAAAAAA1");
  EXPECT_TRUE(fs::exists(Data / "quorvi.prf"));
  EXPECT_TRUE(fs::exists(Context.ProofsFolder));
  // The bad names do not stop the rest: the identity's own services file is still erased.
  EXPECT_FALSE(fs::exists(Context.IdentityFolder / "AAAAAAAAAA1.dbs"));
}
