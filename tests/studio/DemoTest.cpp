/*
 * Builds a small demo studio on disk and reads it back with the program's own readers, to show
 * that a client could work with it. The suite builds the demo once in a temporary folder, and the
 * tests share that tree. They follow the links a client follows, from identity files to price
 * lists and server folders and from service files to proofs and preview packages. Tests that
 * change the tree or build another one work on a copy or in a folder beside it, because the shared
 * tree must stay as built.
 */
#include "studio/Demo.h"
#include "core/app/SepaPayee.h"
#include "core/app/StudioSettings.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "core/files/Zlib.h"
#include "core/orders/PriceList.h"
#include "studio/Commands.h"
#include "studio/FileBytes.h"
#include "studio/Options.h"
#include "studio/RecordDump.h"
#include "studio/SetServer.h"
#include "studio/StudioTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>

namespace quorvi::studio {
namespace {

namespace fs = std::filesystem;

// One small demo shared by the tests of this file: painting it takes a while.
class StudioDemo : public ::testing::Test {
protected:
  // Runs once before the first test. A fatal problem while building the demo therefore affects the
  // whole suite, not a single test.
  static void SetUpTestSuite() {
    Dir = new test::TempDir;
    DemoOptions options;
    // Small pictures keep the painting short. Proofs of 160 x 120 with a preview side of 80 give
    // previews of 80 x 60, since the longer side is the one fitted.
    options.ProofWidth = 160;
    options.ProofHeight = 120;
    options.PreviewSide = 80;
    std::ostringstream log;
    BuildDemoStudio(Root(), options, log);
  }
  static void TearDownTestSuite() {
    delete Dir;
    Dir = nullptr;
  }
  // The demo sits one level below the temporary folder, so that anything left beside it by the
  // builder can be seen.
  static fs::path Root() { return Dir->Path() / "studio"; }
  static test::TempDir* Dir;
};
test::TempDir* StudioDemo::Dir = nullptr;

TEST_F(StudioDemo, IdentitiesCoverBothOrderModes) {
  const fs::path quorvi = Root() / "quorvi";
  std::set<std::string> codes, accounts;
  bool school = false, delivery = false;
  for (const auto& entry : fs::directory_iterator(quorvi)) {
    if (entry.path().extension() != ".dat")
      continue;
    const std::string code = entry.path().stem().string();
    codes.insert(code);
    EXPECT_EQ(code.size(), 11u);
    const auto identity = files::ReadIdentity(code, entry.path(), true);
    ASSERT_TRUE(identity) << code;
    // The two order modes are collected over all identities: mode 0 has to appear on one without
    // photo books and mode 1 on one with them.
    school = school || (identity->OrderMode == 0 && identity->PhotoBooks == 0);
    delivery = delivery || (identity->OrderMode == 1 && identity->PhotoBooks == 1);
    EXPECT_TRUE(fs::is_directory(Root() / identity->ServerFolder)) << code;
    const auto config = files::ReadConfig(entry.path(), true);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->Host, "127.0.0.1");
    EXPECT_EQ(config->Port, "21");
    EXPECT_FALSE(config->User.empty());
    EXPECT_GE(config->Password.size(), 16u);
    // User and password are joined and put in a set, so a single entry at the end proves that all
    // identities use the same login.
    accounts.insert(config->User + ":" + config->Password);
    EXPECT_TRUE(files::PriceListsPresent(quorvi, code, true)) << code;
    files::TDataFile list(files::PriceListPath(quorvi, code, 3), true);
    // The list's pictures are stored compressed, so each is inflated before it is checked to be a
    // JPEG.
    for (const std::string& item : list.ListKeys("DATI"))
      EXPECT_TRUE(test::IsJpeg(files::Inflate(*list.ReadStream("IMAGE", item)))) << item;
  }
  EXPECT_GE(codes.size(), 2u);
  EXPECT_EQ(accounts.size(), 1u) << "one client account reads every identity";
  EXPECT_TRUE(school);
  EXPECT_TRUE(delivery);
  EXPECT_EQ(files::ReadDescriptorRecord(quorvi / "quorvi.upd", 0).VersionText, std::string(QUORVI_TEST_VERSION));
  EXPECT_EQ(files::ReadDescriptorRecord(quorvi / "quorvi.upd", 5).Number, 1);
  files::TDataFile shared(quorvi / "qrvlstcs.lst", true);
  EXPECT_TRUE(shared.Find("DATI", "CS001"));
}

// Finds each service file wherever it lies in the tree and follows it to its folder, then compares
// the proofs there with the previews in the package.
TEST_F(StudioDemo, ServicesHoldNumberedProofsAndPreviews) {
  int services = 0, proofs = 0;
  bool photoLists = false, video = false;
  for (const auto& entry : fs::recursive_directory_iterator(Root())) {
    if (entry.path().extension() != ".qrs")
      continue;
    const std::string code = entry.path().stem().string();
    const auto service = files::ReadService(entry.path(), code);
    ASSERT_TRUE(service) << code;
    ++services;
    EXPECT_EQ(service->Key.size(), 8u);
    EXPECT_EQ(service->Number.size(), 5u);
    photoLists = photoLists || (service->PhotoLists && service->PhotoListCount > 0);
    video = video || (service->Videos && service->VideoPrice > 0);
    const fs::path folder = entry.path().parent_path() / service->ServerFolder;
    files::TDataFile package(folder / "Preview.qrv", true);
    const auto keys = package.ListKeys("PROVINI");
    int jpgs = 0;
    for (const auto& f : fs::directory_iterator(folder)) {
      if (f.path().extension() != ".JPG")
        continue;
      ++jpgs;
      const std::string name = f.path().filename().string();
      // Nine characters are a five-character number and ".JPG".
      EXPECT_EQ(name.size(), 9u) << name;
      const auto bytes = ReadFileBytes(f.path());
      EXPECT_EQ(QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "JPEG").size(), QSize(160, 120));
      // The preview's key is the service number followed by the proof's number: service 00012 and
      // proof 00034.JPG give 0001200034.
      EXPECT_TRUE(package.Find("PROVINI", service->Number + name.substr(0, 5))) << name;
    }
    // Every proof was found in the package above, so equal counts also rule out previews that have
    // no proof.
    EXPECT_EQ(static_cast<int>(keys.size()), jpgs) << code;
    const auto preview = files::Inflate(*package.ReadStream("PROVINI", keys.front()));
    EXPECT_EQ(QImage::fromData(preview.data(), static_cast<int>(preview.size()), "JPEG").size(), QSize(80, 60));
    proofs += jpgs;
  }
  EXPECT_GE(services, 3);
  EXPECT_GE(proofs, 60);
  EXPECT_TRUE(photoLists);
  EXPECT_TRUE(video);
}

// Compares the smallest photo count among the offered book models with the proofs in one service.
// If no proof service of that name is found, the count stays 0 and the test fails for any model
// that needs photos.
TEST_F(StudioDemo, TheEventsServiceHoldsEnoughProofsForABook) {
  // Starts at the largest int so that the first model always lowers it. With no model on offer it
  // stays there, and the final comparison fails instead of passing by accident.
  int fewestPhotos = std::numeric_limits<int>::max();
  for (const files::PriceListRecord& model :
       orders::LoadPriceList(files::PriceListPath(Root() / "quorvi", "STUDIOLUMEN", files::kPhotoBookList),
                             db::ItemKind::PhotoBooks)
           .Offered)
    fewestPhotos = std::min(fewestPhotos, model.FOTO);
  int proofs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Root()))
    if (entry.path().filename() == "CERIMO26.qrs") {
      const auto service = files::ReadService(entry.path(), "CERIMO26");
      ASSERT_TRUE(service);
      files::TDataFile package(entry.path().parent_path() / service->ServerFolder / "Preview.qrv", true);
      proofs = static_cast<int>(package.ListKeys("PROVINI").size());
    }
  EXPECT_LE(fewestPhotos, proofs) << "a book of the demo must be possible to finish";
}

// Puts the full bytes of each proof into a set, where equal files collapse into one. The set is as
// large as the count only if no two proofs are the same.
TEST_F(StudioDemo, ProofsDifferFromEachOther) {
  std::set<std::string> seen;
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Root()))
    if (entry.path().extension() == ".JPG") {
      const std::vector<uint8_t> bytes = ReadFileBytes(entry.path());
      seen.emplace(bytes.begin(), bytes.end());
      ++count;
    }
  EXPECT_EQ(static_cast<int>(seen.size()), count);
}

TEST_F(StudioDemo, SettingsAndCodesForTheClient) {
  const fs::path ini = Root() / "studio.ini";
  struct stat st {};
  ASSERT_EQ(::stat(ini.c_str(), &st), 0);
  // The mask 077 covers all rights of group and others, none of which may be set.
  EXPECT_EQ(st.st_mode & 077, 0u); // passwords inside
  app::StudioSettings settings;
  std::string error;
  ASSERT_TRUE(settings.MergeFile(ini, &error)) << error;
  EXPECT_EQ(settings.DefaultServerHost, "127.0.0.1");
  EXPECT_EQ(settings.ServiceUser, "quorvi");
  EXPECT_GE(settings.ServicePassword.size(), 16u);
  EXPECT_GE(settings.MainPassword.size(), 16u);
  EXPECT_GE(settings.NoReplyPassword.size(), 16u);
  EXPECT_NE(settings.MainPassword, settings.NoReplyPassword);
  EXPECT_EQ(settings.SmtpHost, "127.0.0.1");
  EXPECT_FALSE(settings.OrdersMailbox.empty());
  // The payee is present only if the settings pass the program's own check. The account number is
  // compared in its compact form, without spaces.
  const std::optional<app::SepaPayee> payee = app::CheckedSepaPayee(settings);
  ASSERT_TRUE(payee) << "the demo's bank-transfer orders carry a payment code";
  EXPECT_EQ(payee->Iban, "IT60X0542811101000000123456");
  EXPECT_EQ(payee->Bic, "QRVIITMMXXX");
  EXPECT_EQ(payee->Name, settings.StudioName);

  const auto codes = ReadFileBytes(Root() / "CODES.txt");
  const std::string text(codes.begin(), codes.end());
  for (const char* code : {"SCUOLAVERDI", "STUDIOLUMEN", "RITRATTI", "RECITA26", "CERIMO26"})
    EXPECT_NE(text.find(code), std::string::npos) << code;
  // The code list is meant to be read by people, so the service password must not appear in it.
  EXPECT_EQ(text.find(settings.ServicePassword), std::string::npos);
}

// Dumps each record file by its extension. A record without a layout is one the dump could not
// describe, so a new kind of record written by the demo must be known to the dump too.
TEST_F(StudioDemo, EveryWrittenRecordFileDumps) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Root())) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".dat" && ext != ".lst" && ext != ".upd" && ext != ".qrs" && ext != ".qrv")
      continue;
    const auto dump = DumpRecordFile(entry.path());
    ++files;
    EXPECT_GT(dump["count"].get<int>(), 0) << entry.path();
    for (const auto& record : dump["records"])
      EXPECT_TRUE(record.contains("layout")) << entry.path() << " " << record["section"] << "/" << record["key"];
  }
  // The sum is 18, and it is a lower bound, so a larger demo still passes.
  EXPECT_GE(files, 2 + 8 + 2 + 3 + 3);
}

TEST_F(StudioDemo, SetServerRewritesIdentityFilesAndSettings) {
  test::TempDir copy;
  // Works on a copy, because the command rewrites files in place and the other tests read the
  // shared demo.
  fs::copy(Root(), copy / "s", fs::copy_options::recursive);
  const fs::path dat = copy / "s" / "quorvi" / "SCUOLAVERDI.dat";
  const auto before = files::ReadConfig(dat, true);
  std::ostringstream out, err;
  ASSERT_EQ(RunStudioCommand({"quorvi-studio", "set-server", (copy / "s").string(), "--host", "127.0.0.1", "--port",
                              "40021", "--mail-port", "40465"},
                             out, err),
            0)
      << err.str();
  const auto after = files::ReadConfig(dat, true);
  EXPECT_EQ(after->Port, "40021");
  // Only the address may change: the password must survive, or clients would no longer match the
  // server's account.
  EXPECT_EQ(after->Password, before->Password);
  EXPECT_EQ(files::ReadVerInfo(dat, true)->Version, 1);
  app::StudioSettings settings;
  ASSERT_TRUE(settings.MergeFile(copy / "s" / "studio.ini"));
  EXPECT_EQ(settings.ServicePort, "40021");
  EXPECT_EQ(settings.SmtpPort, "40465");
  EXPECT_GE(settings.ServicePassword.size(), 16u);

  // Port 0 is refused with status 1, and the check after it shows that the identity file still
  // holds the port set before.
  EXPECT_EQ(
      RunStudioCommand({"quorvi-studio", "set-server", (copy / "s").string(), "--host", "h", "--port", "0"}, out, err),
      1);
  EXPECT_EQ(files::ReadConfig(dat, true)->Port, "40021");
  // This is the folder above the copied studio. It has no studio files directly inside, so the
  // call must throw.
  EXPECT_THROW(SetStudioServer(copy.Path(), {"127.0.0.1", "21", "", ""}), ToolError);
}

TEST_F(StudioDemo, RefusesToOverwriteAndDrawsNewPasswords) {
  std::ostringstream log;
  DemoOptions options;
  options.ProofWidth = 64;
  options.ProofHeight = 48;
  options.PreviewSide = 32;
  // The demo is already there, so a second build into the same folder has to be refused.
  EXPECT_THROW(BuildDemoStudio(Root(), options, log), ToolError);

  const fs::path other = Dir->Path() / "other";
  // Building beside the first demo lets the two be compared. Both the service password and the
  // identity password must differ, so neither is a fixed value.
  BuildDemoStudio(other, options, log);
  app::StudioSettings a, b;
  a.MergeFile(Root() / "studio.ini");
  b.MergeFile(other / "studio.ini");
  EXPECT_NE(a.ServicePassword, b.ServicePassword);
  EXPECT_NE(files::ReadConfig(Root() / "quorvi" / "STUDIOLUMEN.dat", true)->Password,
            files::ReadConfig(other / "quorvi" / "STUDIOLUMEN.dat", true)->Password);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir->Path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"other", "studio"})); // no staging leftovers
}

} // namespace
} // namespace quorvi::studio
