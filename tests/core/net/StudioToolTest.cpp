/*
 * Runs publishing and start-up end to end. The two studio commands write an identity file and a
 * descriptor into a folder, LocalStudio serves that folder, and RunStartupChecks fetches from it
 * into a customer's data folder prepared one step behind. The results are read from the customer's
 * main file, and the fetched files themselves have to be gone afterwards.
 */
#include "core/app/AppContext.h"
#include "core/files/Settings.h"
#include "core/net/Startup.h"
#include "studio/Commands.h"

#include "core/net/LocalStudio.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace quorvi;
using quorvi::test::LocalStudio;
using quorvi::test::TempDir;
namespace fs = std::filesystem;

// The studio publishes a newer identity file and a descriptor with quorvi-studio; the
// customer's first start of the day takes the identity and finds no update.
TEST(StudioTool, PublishedIdentityReachesTheCustomerAtStart) {
  TempDir tree, data, secrets;
  fs::create_directories(tree / "quorvi");
  // The file ends with a line break that must not become part of the password, as the last checks
  // show.
  std::ofstream(secrets / "password") << "segreto-identita\n";
  std::ostringstream out;
  studio::IdentityCommand({"--out",           (tree / "quorvi").string(),
                           "--code",          "QVACTIVE001",
                           "--title",         "Scuola Nuova",
                           "--server-folder", "scuola",
                           "--user",          "qvscuola",
                           "--password-file", (secrets / "password").string(),
                           "--host",          "127.0.0.1",
                           "--port",          "2121",
                           "--version",       "7",
                           "--revision",      "3"},
                          out);
  studio::DescriptorCommand(
      {"--out", (tree / "quorvi").string(), "--program-version", "0.0.0.1", "--lists", "5,5,5,5,5"}, out);
  LocalStudio server(tree.Path(), "servizio");

  const fs::path main = data / "quorvi.dat";
  files::WriteCode(main, "QVACTIVE001");
  files::VerInfo version;
  // Version 6 is behind the published 7, and revision 2 below is behind 3. Both have to be older
  // for the new title to arrive.
  version.Version = 6;
  files::WriteVerInfo(main, version);
  files::IdentityRecord identity;
  identity.Code = "QVACTIVE001";
  identity.Title = "Scuola Vecchia";
  identity.Revision = 2;
  files::WriteIdentity(main, identity);
  for (int index = 0; index < files::kPriceListCount; ++index) {
    files::UpdateRecord list;
    list.Number = 5;
    files::WritePriceListVersion(main, list, index);
  }
  app::AppContext context;
  app::InitContext(context, data.Path(), server.ClientSettings());

  int updateWindows = 0;
  EXPECT_EQ(net::RunStartupChecks(context, {[&] { return ++updateWindows, 7; }, [] { return 2; }}), std::nullopt);
  EXPECT_EQ(updateWindows, 0);
  EXPECT_EQ(files::ReadVerInfo(main)->Version, 7);
  EXPECT_EQ(files::ReadIdentity("QVACTIVE001", main)->Title, "Scuola Nuova");
  const auto config = files::ReadConfig(main);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->Port, "2121");
  EXPECT_EQ(config->Password, "segreto-identita");
  EXPECT_TRUE(app::IsUpdateCheckDone(context));
  EXPECT_FALSE(fs::exists(data / "quorvi.upd"));
  EXPECT_FALSE(fs::exists(data / "QVACTIVE001.dat"));
}
