// Identity data files as a careless or hostile studio server might send them, on a
// studio tree of the test's own: codes inside them never become paths or keys.
#include "core/app/AppContext.h"
#include "core/app/DiagnosticLog.h"
#include "core/customer/IdentityActivation.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"

#include "core/net/LocalStudio.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

constexpr const char* kServicePassword = "codes-secret";

// Reads in binary so that the bytes compare exactly as stored. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

files::IdentityRecord Identity(const std::string& code, const std::string& title) {
  files::IdentityRecord r;
  r.Code = code;
  r.Title = title;
  r.ServerFolder = "cartella";
  r.Revision = 1;
  return r;
}

// Tree is the studio's side and Data the customer's. The client settings come from the running
// LocalStudio, so it is created before InitContext.
class StudioFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(Tree / "quorvi");
    Studio = std::make_unique<test::LocalStudio>(Tree.Path(), kServicePassword);
    app::InitContext(Context, Data.Path(), Studio->ClientSettings());
  }

  fs::path Shared(const std::string& name) const { return Tree / "quorvi" / name; }

  // The files of the data folder, below it included.
  std::vector<std::string> Files() const {
    // The diagnostic log is skipped, so a refused activation can be compared with an empty list
    // even when it was logged.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(Data.Path()))
      if (!entry.is_directory() && entry.path().filename() != app::kDiagnosticLogName)
        found.push_back(fs::relative(entry.path(), Data.Path()).string());
    return found;
  }

  // Declared before Studio so that both folders outlive it: members are destroyed in reverse
  // order.
  test::TempDir Tree, Data;
  std::unique_ptr<test::LocalStudio> Studio;
  app::AppContext Context;
};

TEST_F(StudioFilesTest, TheActivatedCodeIsStoredWhateverTheFileNames) {
  // The code entry climbs out of the folder while the identity record carries the right code. The
  // code that was asked for must end up in the main data file.
  files::WriteCode(Shared("QVGOOD00001.dat"), "../../fuori");
  files::WriteIdentity(Shared("QVGOOD00001.dat"), Identity("QVGOOD00001", "Buona"));
  ASSERT_TRUE(customer::ActivateFirstIdentity(Context, "QVGOOD00001", {}, true));
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "QVGOOD00001");

  // A second context on the same data folder acts as the next start: the active identity and its
  // database path must come back from what was stored.
  app::AppContext next;
  app::InitContext(next, Data.Path(), Context.Settings);
  EXPECT_EQ(next.ActiveIdentityCode, "QVGOOD00001");
  EXPECT_EQ(next.DatabaseFile, Context.IdentityFolder / "QVGOOD00001.db");
}

TEST_F(StudioFilesTest, ARecordNamingAnotherIdentityIsRefused) {
  // File name and key both say QVCRAFTED01; only the code inside the record names another
  // identity.
  files::TDataFile(Shared("QVCRAFTED01.dat"))
      .Write("IDENTITA", "QVCRAFTED01", Identity("QVGOOD00001", "Sovrascritta").ToBytes());
  EXPECT_FALSE(customer::ActivateFirstIdentity(Context, "QVCRAFTED01", {}, true));
  EXPECT_TRUE(Context.ActiveIdentityCode.empty());
  EXPECT_EQ(Files(), std::vector<std::string>{});

  files::WriteIdentity(Shared("QVGOOD00001.dat"), Identity("QVGOOD00001", "Buona"));
  ASSERT_TRUE(customer::ActivateFirstIdentity(Context, "QVGOOD00001", {}, true));
  // Now the identity named by the crafted record is active, so accepting the record could
  // overwrite it. Main data file, identity list and data folder must all stay as they were.
  const std::string before = ReadFile(Context.MainDataFile);
  EXPECT_FALSE(customer::ActivateIdentity(Context, "QVCRAFTED01"));
  EXPECT_EQ(ReadFile(Context.MainDataFile), before);
  EXPECT_EQ(*Context.Identities, std::vector<std::string>{"QVGOOD00001"});
  EXPECT_FALSE(fs::exists(Data / "QVCRAFTED01.dat"));
}

} // namespace
