/*
 * Takes updates from the check to their result on disk, for a price list and for the program's
 * setup. CheckForUpdates asks the studio, TakeUpdateOffer turns the descriptor into an offer, and
 * ApplyUpdates downloads what the offer holds and returns an outcome. The steps depend on each
 * other in that order. The price list test runs on the shared customer servers, the setup tests on
 * a studio with its own descriptor and signing key.
 */
#include "core/net/UpdateApply.h"
#include "core/files/DataFile.h"
#include "core/net/Startup.h"
#include "studio/SignCommand.h"

#include "CustomerFixture.h"
#include "core/net/LocalStudio.h"

using namespace quorvi;
namespace fs = std::filesystem;

using UpdateApplyTest = test::CustomerServers;

TEST_F(UpdateApplyTest, AnOfferedPriceListIsReplacedAndItsVersionRecorded) {
  ActivateAndOpen("SCUOLAVERDI");
  // Version 0 and the text "stale" make the installed list both older than and different from the
  // studio's, so the replaced bytes and the recorded version can be checked separately.
  files::UpdateRecord older;
  older.Number = 0;
  files::WritePriceListVersion(Context.MainDataFile, older, 0);
  const fs::path list = files::PriceListPath(Context.IdentityFolder, "SCUOLAVERDI", 0);
  std::ofstream(list, std::ios::trunc) << "stale";

  ASSERT_TRUE(net::CheckForUpdates(Context));
  // The flag reads false between the check and the apply, and true once the apply has finished.
  EXPECT_FALSE(files::ReadPriceListsOk(Context.MainDataFile));
  const net::UpdateOffer offer = net::TakeUpdateOffer(Context);
  const auto rows = offer.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Name, "Listino 1");

  int shown = 0;
  int lastPermille = 0;
  net::UpdateHooks hooks;
  // Each show adds one and each hide takes one away, so the sum is back at 0 only when they
  // balance.
  hooks.OnProgressShown = [&](bool visible) { shown += visible ? 1 : -1; };
  // Keeps the highest value reported, so 1000 shows that progress got to the full permille scale.
  hooks.OnProgress = [&](int permille, const std::string&) { lastPermille = std::max(lastPermille, permille); };
  const auto outcome = net::ApplyUpdates(Context, offer, hooks);
  EXPECT_EQ(outcome.Result, net::kUpdateApplied);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(lastPermille, 1000);
  EXPECT_EQ(test::ReadBytes(list), test::ReadBytes(Servers->Root() / "quorvi" / "SCUOLAVERDIST.lst"));
  EXPECT_EQ(files::ReadPriceListVersion(Context.MainDataFile, 0), 1);
  EXPECT_TRUE(files::ReadPriceListsOk(Context.MainDataFile));
  // Only the first of the five flags is raised, the one for Listino 1.
  EXPECT_EQ(files::ReadPriceUpdate(Context.MainDataFile), (files::PriceUpdateFlags{1, 0, 0, 0, 0}));
  EXPECT_FALSE(fs::exists(Context.DescriptorFile()));
}

namespace {

constexpr const char* kServicePassword = "update-secret";

// A studio of its own that publishes a newer program, its setup and a signature made
// with the studio's key.
class SetupUpdateTest : public ::testing::Test {
protected:
  // The order matters: the setup must exist before it is signed, the key before the signing, and
  // the studio before its client settings are read.
  void SetUp() override {
    const fs::path quorvi = Tree / "quorvi";
    fs::create_directories(quorvi);
    {
      // The block ends the descriptor object's life before the studio starts to serve the tree.
      files::TDataFile descriptor(quorvi / "quorvi.upd");
      for (int index = 0; index < net::kUpdateItems; ++index) {
        files::UpdateRecord r;
        // Only item 0, the program, gets a version text. The other items keep an empty text and
        // the record's default number.
        r.VersionText = index == 0 ? "99.0.0.0" : "";
        descriptor.Write("VERSIONE", files::DescriptorKey(index), r.ToBytes());
      }
    }
    std::ofstream(quorvi / "quorvi.deb", std::ios::binary) << std::string(300000, 'Q');
    StudioKey = studio::GenerateSigningKey(Keys.Path());
    studio::SignSetup(Keys / studio::kPrivateKeyFileName, quorvi / "quorvi.deb");
    Studio = std::make_unique<test::LocalStudio>(Tree.Path(), kServicePassword);
    app::InitContext(Context, Data.Path(), Studio->ClientSettings());
    Context.ServerConfig.Passive = 1;
  }

  // One whole round without hooks. Each call fetches the descriptor again, so a test can change
  // the settings and call it twice.
  net::UpdateOutcome Apply() {
    net::CheckForUpdates(Context);
    return net::ApplyUpdates(Context, net::TakeUpdateOffer(Context));
  }

  // Keys is a folder apart from Tree, so the private key does not lie in the tree the studio
  // serves.
  test::TempDir Tree, Keys, Data;
  std::unique_ptr<test::LocalStudio> Studio;
  std::string StudioKey;
  app::AppContext Context;
};

} // namespace

TEST_F(SetupUpdateTest, ASignedSetupIsHandedOverToStart) {
  Context.Settings.SetupPublicKey = StudioKey;
  const auto outcome = Apply();
  EXPECT_EQ(outcome.Result, net::kUpdateStartSetup);
  EXPECT_EQ(outcome.Setup, Data / "quorvi.deb");
  EXPECT_EQ(fs::file_size(outcome.Setup), 300000u);
  EXPECT_TRUE(outcome.SetupRefused.empty());
}

TEST_F(SetupUpdateTest, ASetupWithABadSignatureIsRefusedAndRemoved) {
  test::TempDir otherKeys;
  // The public key belongs to another pair, so the signature is intact but does not match. The
  // outcome is still kUpdateApplied; the reason is told in SetupRefused, and both setup and
  // signature are gone from the data folder.
  Context.Settings.SetupPublicKey = studio::GenerateSigningKey(otherKeys.Path());
  const auto outcome = Apply();
  EXPECT_EQ(outcome.Result, net::kUpdateApplied);
  EXPECT_TRUE(outcome.Setup.empty());
  EXPECT_NE(outcome.SetupRefused.find("non è valida"), std::string::npos);
  EXPECT_FALSE(fs::exists(Data / "quorvi.deb"));
  EXPECT_FALSE(fs::exists(Data / "quorvi.deb.sig"));

  // Without a public key nothing can be verified, so the setup is not handed over and no copy
  // stays behind.
  Context.Settings.SetupPublicKey.clear();
  EXPECT_EQ(Apply().Result, net::kUpdateApplied);
  EXPECT_FALSE(fs::exists(Data / "quorvi.deb"));
}
