/*
 * Checks which items of a descriptor are offered and what is recorded when their downloads fail.
 * No studio runs here: Publish writes the descriptor straight to the place where the client looks
 * for it, TakeUpdateOffer compares it with the installed versions and removes it, and ApplyUpdates
 * works through the rows against a port that refuses connections. The results are read back from
 * the main data file, the price list on disk and the context.
 */
#include "core/app/AppContext.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "core/net/UpdateApply.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

class UpdateOfferTest : public ::testing::Test {
protected:
  void SetUp() override {
    app::StudioSettings settings;
    settings.DefaultServerHost = "127.0.0.1";
    settings.ServicePort = "1"; // nothing listens: every download fails at once
    settings.ConnectTimeoutSeconds = 2;
    app::InitContext(Context, Data.Path(), settings);
    Context.ProgramVersion = "0.7.9.0";
    files::UpdateRecord installed;
    for (int index = 0; index < 4; ++index) {
      installed.Number = 3;
      files::WritePriceListVersion(Context.MainDataFile, installed, index);
    }
    // Set to false so that a later true can only come from ApplyUpdates.
    files::WritePriceListsOk(Context.MainDataFile, false);
  }

  // Item 0 is the program and is compared by its text; item n after it is list n - 1 and is
  // compared by number. The array holds five lists, so kUpdateItems must not exceed 6, or
  // lists[index - 1] would read past its end.
  void Publish(const std::string& program, const std::array<int32_t, 5>& lists) {
    files::TDataFile descriptor(Context.DescriptorFile());
    for (int index = 0; index < net::kUpdateItems; ++index) {
      files::UpdateRecord r;
      r.VersionText = index == 0 ? program : "";
      r.Number = index == 0 ? 0 : lists[index - 1];
      descriptor.Write("VERSIONE", files::DescriptorKey(index), r.ToBytes());
    }
  }

  test::TempDir Data;
  app::AppContext Context;
};

} // namespace

TEST_F(UpdateOfferTest, VersionsCompareAsTextAndAMissingListIsAlwaysOffered) {
  Publish("0.7.10.0", {3, 4, 3, 2, 0});
  const net::UpdateOffer offer = net::TakeUpdateOffer(Context);
  EXPECT_FALSE(fs::exists(Context.DescriptorFile())); // shown once
  const auto rows = offer.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Type, 2);
  EXPECT_EQ(rows[0].Name, "Listino 2");
  EXPECT_EQ(rows[0].Version, "4");
  EXPECT_EQ(rows[1].Type, 5); // CS not installed: -1
  EXPECT_EQ(rows[1].Name, "Listino 5");

  // Here only the program is newer: four lists equal the installed 3, and the fifth publishes -1,
  // which is not above the -1 of a missing list.
  Publish("0.8.0.0", {3, 3, 3, 3, -1});
  const auto program = net::TakeUpdateOffer(Context).Rows();
  ASSERT_EQ(program.size(), 1u);
  EXPECT_EQ(program[0].Name, "Quorvi");
  EXPECT_EQ(program[0].Version, "0.8.0.0");
}

TEST_F(UpdateOfferTest, NoDescriptorOrADamagedOneOffersNothing) {
  EXPECT_TRUE(net::TakeUpdateOffer(Context).Rows().empty());
  // 200 letters are no valid descriptor. It gives no rows, and is removed all the same, so it is
  // not read again at the next take.
  std::ofstream(Context.DescriptorFile()) << std::string(200, 'x');
  EXPECT_TRUE(net::TakeUpdateOffer(Context).Rows().empty());
  EXPECT_FALSE(fs::exists(Context.DescriptorFile()));
}

TEST_F(UpdateOfferTest, FailedDownloadsKeepTheListsAndStillRecordTheVersions) {
  const fs::path list = files::PriceListPath(Context.IdentityFolder, "AAAAAAAAAA1", 0);
  std::ofstream(list) << "old list";
  files::IdentityRecord identity;
  identity.Code = "AAAAAAAAAA1";
  files::WriteIdentity(Context.MainDataFile, identity);
  // Two rows result: list 0 because 4 is above 3, and list 4 because 2 is above -1. The program
  // version equals the installed one and gives none.
  Publish("0.7.9.0", {4, 3, 3, 3, 2});
  std::vector<std::pair<size_t, int>> states;
  net::UpdateHooks hooks;
  hooks.OnRowState = [&](size_t row, int state) { states.emplace_back(row, state); };
  const auto outcome = net::ApplyUpdates(Context, net::TakeUpdateOffer(Context), hooks);
  EXPECT_EQ(outcome.Result, net::kUpdateApplied);
  // Each row goes through state 1 and then state 2 before the next one starts, even though its
  // download fails.
  EXPECT_EQ(states, (std::vector<std::pair<size_t, int>>{{0, 1}, {0, 2}, {1, 1}, {1, 2}}));
  std::ifstream in(list);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old list");
  // The new numbers are recorded although the old file stays, so the same versions would not be
  // offered again.
  EXPECT_EQ(files::ReadPriceListVersion(Context.MainDataFile, 0), 4);
  EXPECT_EQ(files::ReadPriceListVersion(Context.MainDataFile, 4), 2);
  EXPECT_TRUE(files::ReadPriceListsOk(Context.MainDataFile));
  // List 0 raises its flag, but list 4 raises none although it was in the offer too.
  EXPECT_EQ(files::ReadPriceUpdate(Context.MainDataFile), (files::PriceUpdateFlags{1, 0, 0, 0, 0}));
  EXPECT_TRUE(Context.PriceUpdatePending);
}

TEST_F(UpdateOfferTest, AnOfferOfTheSharedListOnlySetsNoPriceUpdate) {
  // Only the fifth list is offered, 1 against -1. No price update record is written and nothing is
  // pending, yet the lists are marked as fine.
  Publish("0.7.9.0", {3, 3, 3, 3, 1});
  net::ApplyUpdates(Context, net::TakeUpdateOffer(Context));
  EXPECT_FALSE(files::ReadPriceUpdate(Context.MainDataFile));
  EXPECT_FALSE(Context.PriceUpdatePending);
  EXPECT_TRUE(files::ReadPriceListsOk(Context.MainDataFile));
}

TEST_F(UpdateOfferTest, AFailedSetupDownloadStartsNothing) {
  Publish("9.0.0.0", {3, 3, 3, 3, -1});
  const auto outcome = net::ApplyUpdates(Context, net::TakeUpdateOffer(Context));
  EXPECT_EQ(outcome.Result, net::kUpdateApplied);
  // A setup that never arrived is not a refused one: the refusal text stays empty and the result
  // is the ordinary kUpdateApplied.
  EXPECT_TRUE(outcome.SetupRefused.empty());
  EXPECT_FALSE(fs::exists(Data / "quorvi.deb"));
}
