// The daily start-up check offering a newer program and price list, applied through the
// update window; a setup whose signature does not verify is refused.
#include "core/app/AppContext.h"
#include "core/customer/IdentityActivation.h"
#include "core/files/Settings.h"
#include "core/net/Startup.h"
#include "core/net/UpdateSignature.h"
#include "studio/SignCommand.h"
#include "ui/app/MsgBox.h"
#include "ui/net/UpdateWindow.h"

#include "support/StudioServers.h"
#include "support/TempDir.h"
#include "ui/WindowWatcher.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

// Runs the start-up checks with the program and one price list both out of date, and expects the
// list to be replaced while the setup is refused. SetUp publishes a setup script signed with a
// different key from the one the program is configured with. If that script ran it would create a
// marker file in the data folder, so the marker's absence shows that it was not started. The
// script goes into the servers' shared folder, which is why its name contains the process id and
// TearDown deletes it together with its signature.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class UpdateJourney : public ::testing::Test {
protected:
  void SetUp() override {
    Servers = &test::StudioServers::Get();
    app::InitContext(Context, Data.Path(), app::LoadStudioSettings(Servers->ClientIni().parent_path(), {}));
    files::UserReference customer;
    customer.FirstName = "Marco";
    ASSERT_TRUE(customer::ActivateFirstIdentity(Context, "SCUOLAVERDI", customer, true));
    // A setup of this test's own name, signed with a key the program does not trust.
    Context.Settings.SetupFileName = "Setup_E2e_" + std::to_string(::getpid()) + ".sh";
    // The colon command does nothing by itself; its redirection creates the empty marker file.
    std::ofstream(Published(), std::ios::trunc) << "#!/bin/sh\n: > '" << Marker().string() << "'\n";
    Context.Settings.SetupPublicKey = studio::GenerateSigningKey(Trusted.Path());
    studio::GenerateSigningKey(Other.Path());
    // Signing follows the writing of the script, because the signature covers its contents. The
    // signature is therefore genuine and fails only because the program holds the public key from
    // Trusted.
    studio::SignSetup(Other.Path() / studio::kPrivateKeyFileName, Published());
  }

  void TearDown() override {
    // With an error code passed in, remove does not throw when a file is missing, as after a
    // set-up that stopped early.
    std::error_code ec;
    fs::remove(Published(), ec);
    fs::remove(Published().string() + net::kSignatureSuffix, ec);
  }

  fs::path Published() const { return Servers->Root() / "quorvi" / Context.Settings.SetupFileName; }
  fs::path Marker() const { return Data / "setup-ran"; }

  test::StudioServers* Servers = nullptr;
  test::TempDir Data, Trusted, Other;
  app::AppContext Context;
  test::WindowWatcher Watcher;
};

TEST_F(UpdateJourney, TheDailyCheckOffersAndAppliesUpdatesButStartsNoUnverifiedSetup) {
  // An older program, and an ST list older than the one published.
  Context.ProgramVersion = "0.0.0.1";
  const fs::path list = files::PriceListPath(Context.IdentityFolder, "SCUOLAVERDI", 0);
  // The placeholder text makes the replacement visible when the file is later compared with the
  // published list.
  std::ofstream(list, std::ios::trunc) << "stale";
  files::UpdateRecord old;
  old.Number = 0;
  // Recorded as version 0, the list is older than the published one, which leaves version 1 on
  // record after the update.
  files::WritePriceListVersion(Context.MainDataFile, old, 0);

  int updateWindows = 0;
  QStringList rows;
  test::WhenShown<ui::TForm_Update>(Watcher, [&rows](ui::TForm_Update& window) {
    for (int row = 0; row < window.StringGrid()->rowCount(); ++row)
      rows << window.StringGrid()->item(row, 1)->text();
    QTest::mouseClick(window.AggiornaButton(), Qt::LeftButton);
  });
  Watcher.AnswerMessages({ui::mrOk});
  // The counter is captured by reference, so it adds up over both start-ups in this test.
  const net::StartupDialogs dialogs{[&] {
                                      ++updateWindows;
                                      return ui::ShowUpdate(nullptr, Context);
                                    },
                                    [] {
                                      ADD_FAILURE() << "no first-run dialog with an active identity";
                                      return ui::mrCancel;
                                    }};
  // No exit code comes back even though the update was accepted, so the program carries on after
  // the refused setup.
  EXPECT_EQ(net::RunStartupChecks(Context, dialogs), std::nullopt);

  EXPECT_EQ(updateWindows, 1);
  EXPECT_EQ(rows, QStringList({"Quorvi", "Listino 1"}));
  EXPECT_EQ(ReadAll(list), ReadAll(Servers->Root() / "quorvi" / "SCUOLAVERDIST.lst"));
  EXPECT_EQ(files::ReadPriceListVersion(Context.MainDataFile, 0), 1);
  // Only the first flag is set, matching index 0, the one list that was made stale.
  EXPECT_EQ(files::ReadPriceUpdate(Context.MainDataFile), (files::PriceUpdateFlags{1, 0, 0, 0, 0}));
  EXPECT_TRUE(files::ReadPriceListsOk(Context.MainDataFile));
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_FALSE(fs::exists(Data / Context.Settings.SetupFileName));
  // The marker is awaited for half a second, since a setup started in the background could create
  // it after the checks return.
  EXPECT_FALSE(QTest::qWaitFor([&] { return fs::exists(Marker()); }, 500));

  // Once a day: the second start the same day neither checks nor shows the window.
  EXPECT_EQ(net::RunStartupChecks(Context, dialogs), std::nullopt);
  // Still 1 from the first start: a second window would have raised it to 2.
  EXPECT_EQ(updateWindows, 1);
}

} // namespace
