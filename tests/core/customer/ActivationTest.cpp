/*
 * Activates identities against the local test servers and checks both the context in memory and
 * the files on disk. The first activation creates quorvi.dat and makes its identity the active
 * one; a further one adds its record and price lists and leaves the active code alone. A refused
 * first activation must leave no files behind but the log.
 */
#include "core/app/DiagnosticLog.h"
#include "core/customer/IdentityActivation.h"
#include "core/files/DataFile.h"

#include "CustomerFixture.h"

using namespace quorvi;
namespace fs = std::filesystem;
using ActivationTest = test::CustomerServers;

TEST_F(ActivationTest, FirstActivationWritesTheIdentityPriceListsAndVersions) {
  int lastPermille = -1;
  customer::TransferHooks hooks;
  // Keeps the highest value seen, so the check for 1000 below holds even if a later report starts
  // lower.
  hooks.OnProgress = [&](int permille, const std::string&) { lastPermille = std::max(lastPermille, permille); };
  ASSERT_TRUE(customer::ActivateFirstIdentity(Context, "SCUOLAVERDI", Customer(), true, hooks));

  const fs::path main = Data / "quorvi.dat";
  EXPECT_EQ(Context.MainDataFile, main);
  EXPECT_EQ(Context.ActiveIdentityCode, "SCUOLAVERDI");
  EXPECT_EQ(files::ReadCode(main), "SCUOLAVERDI");
  EXPECT_EQ(files::ReadIdentity("SCUOLAVERDI", main)->Title, "Scuola Primaria G. Verdi");
  EXPECT_EQ(files::ReadUserReference(main).Email, "anna@example.org");
  EXPECT_EQ(files::ReadConfig(main)->User, "clienti");
  EXPECT_EQ(*Context.Identities, std::vector<std::string>{"SCUOLAVERDI"});
  // The identity's own data file and the descriptor must not be left in place once quorvi.dat
  // holds the data.
  EXPECT_FALSE(fs::exists(Data / "SCUOLAVERDI.dat"));
  EXPECT_FALSE(fs::exists(Context.DescriptorFile()));

  for (int index = 0; index < 4; ++index)
    EXPECT_EQ(test::ReadBytes(files::PriceListPath(Context.IdentityFolder, "SCUOLAVERDI", index)),
              test::ReadBytes(Servers->Root() / "quorvi" /
                              ("SCUOLAVERDI" + std::string(files::kPriceListSuffixes[index]) + ".lst")));
  EXPECT_TRUE(fs::exists(Context.IdentityFolder / files::kSharedPriceListName));
  EXPECT_EQ(lastPermille, 1000);
  EXPECT_TRUE(files::ReadPriceListsOk(main));
  for (int index = 0; index < files::kPriceListCount; ++index)
    EXPECT_EQ(files::ReadPriceListVersion(main, index), 1) << index;
}

TEST_F(ActivationTest, AWrongCodeOrADeadServerWritesNothing) {
  // Of these, NONESISTE01 and the one with a path are eleven characters long like a real code, so
  // length alone does not refuse them.
  for (const char* code : {"NONESISTE01", "SCUOLAVERD", "SCUOLAVERDI1", "../quorvi/S", ""})
    EXPECT_FALSE(customer::ActivateFirstIdentity(Context, code, Customer(), true)) << code;
  Context.ServerHost = "127.0.0.1";
  Context.Settings.ServicePort = "1";
  EXPECT_FALSE(customer::ActivateFirstIdentity(Context, "SCUOLAVERDI", Customer(), true));

  EXPECT_TRUE(Context.ActiveIdentityCode.empty());
  // The failed tries may create folders and write to the log, but no other file.
  for (const auto& entry : fs::recursive_directory_iterator(Data.Path()))
    EXPECT_TRUE(entry.is_directory() || entry.path().filename() == app::kDiagnosticLogName) << entry.path();
}

TEST_F(ActivationTest, FurtherIdentitiesAreAddedOnceAndUnknownOnesNot) {
  ActivateAndOpen("SCUOLAVERDI");
  EXPECT_FALSE(customer::ActivateIdentity(Context, "scuolaverdi"));
  EXPECT_FALSE(customer::ActivateIdentity(Context, "NONESISTE01"));
  EXPECT_FALSE(customer::ActivateIdentity(Context, "STUDIOLUME"));
  ASSERT_TRUE(customer::ActivateIdentity(Context, "STUDIOLUMEN"));
  EXPECT_FALSE(customer::ActivateIdentity(Context, "STUDIOLUMEN"));

  EXPECT_EQ(*Context.Identities, (std::vector<std::string>{"SCUOLAVERDI", "STUDIOLUMEN"}));
  EXPECT_EQ(files::ListIdentities(Context.MainDataFile).size(), 2u);
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "SCUOLAVERDI");
  EXPECT_TRUE(fs::exists(files::PriceListPath(Context.IdentityFolder, "STUDIOLUMEN", 2)));
  EXPECT_FALSE(fs::exists(Data / "STUDIOLUMEN.dat"));

  std::string active = "SCUOLAVERDI";
  // Result 1 with the code already active counts as no change and gives 2, as does result 2 with
  // another code. Only 1 with a different code writes it to active and gives 1.
  EXPECT_EQ(customer::SelectIdentitaResult(1, "SCUOLAVERDI", active), 2);
  EXPECT_EQ(customer::SelectIdentitaResult(2, "STUDIOLUMEN", active), 2);
  EXPECT_EQ(active, "SCUOLAVERDI");
  EXPECT_EQ(customer::SelectIdentitaResult(1, "STUDIOLUMEN", active), 1);
  EXPECT_EQ(active, "STUDIOLUMEN");
}
