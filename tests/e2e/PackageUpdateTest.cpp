// A studio releases the next version of the program as a Debian package with
// quorvi-studio; the program offers it at its daily check, verifies it and hands exactly
// that file to the system's installer. A recorder on PATH stands in for pkexec.
#include "core/app/AppContext.h"
#include "core/customer/IdentityActivation.h"
#include "core/net/Startup.h"
#include "core/net/UpdateSignature.h"
#include "studio/Commands.h"
#include "studio/SignCommand.h"
#include "ui/app/MsgBox.h"
#include "ui/net/UpdateWindow.h"

#include "core/customer/CustomerFixture.h"
#include "support/DebianPackage.h"
#include "ui/WindowWatcher.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

// Plays both the studio and the customer's program: Release publishes a signed package into a
// private studio folder, and StartUp serves that folder, runs the start-up checks and clicks
// through the update window. In place of the real installer, a shell script found first on PATH
// leaves its arguments and a copy of the package in the work folder, where the tests read them.
// Release has to come before StartUp, because set-up puts only the update list in the served
// folder. A test that alters the package does so between the two calls.
class PackageUpdate : public test::CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    // With an active identity the start-up checks have no reason to open the first-run dialog,
    // which StartUp treats as a failure.
    ASSERT_TRUE(customer::ActivateFirstIdentity(Context, "SCUOLAVERDI", Customer(), true));
    ASSERT_EQ(Context.ProgramVersion, app::ProgramVersionText());
    // The studio's quorvi/ folder for this test alone; the servers serve its release.
    fs::create_directories(Studio / "quorvi");
    // The release works on a copy, so the update list shared with other tests stays as it was.
    fs::copy_file(Servers->Root() / "quorvi" / "quorvi.upd", Studio / "quorvi" / "quorvi.upd");
    // Each test gets a new key pair: the private key stays in Keys for Release, and the program is
    // given the matching public key.
    Context.Settings.SetupPublicKey = studio::GenerateSigningKey(Keys.Path());
    Package = test::MakeDebianPackage(Work.Path(), "quorvi", test::NextVersion(Context.ProgramVersion) + "+lumen");
    InstallRecorder();
  }

  // PATH belongs to the whole process, so a later test in the same run would otherwise still find
  // the recorder.
  void TearDown() override { ::setenv("PATH", OldPath.c_str(), 1); }

  // pkexec as the test's: it writes its arguments and keeps a copy of the package.
  void InstallRecorder() {
    const fs::path recorder = Bin / "pkexec";
    // The fourth argument is the package path, after apt-get, install and --yes. The package is
    // copied first and the argument list is renamed into place last, so once the record exists
    // both files are complete.
    std::ofstream(recorder) << "#!/bin/sh\ncp \"$4\" '" << Handed().string() << "'\nprintf '%s\\n' \"$@\" > '"
                            << Record().string() << ".tmp'\nmv '" << Record().string() << ".tmp' '" << Record().string()
                            << "'\n";
    // Without the execute permission the lookup on PATH would not run the script.
    fs::permissions(recorder, fs::perms(0755));
    // getenv returns null when PATH is unset, and a std::string cannot be built from null.
    OldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (Bin.Path().string() + ":" + OldPath).c_str(), 1);
  }

  void Release() {
    std::ostringstream out, err;
    ASSERT_EQ(
        studio::RunStudioCommand({"quorvi-studio", "release", Package.string(), "--key",
                                  (Keys / studio::kPrivateKeyFileName).string(), "--studio", Studio.Path().string()},
                                 out, err),
        0)
        << err.str();
  }

  // The daily check at start-up, with the update window's "Aggiorna" clicked.
  std::optional<int> StartUp() {
    const fs::path quorvi = Studio / "quorvi";
    nlohmann::json served;
    for (const std::string name : {"quorvi.upd", "quorvi.deb", "quorvi.deb.sig"})
      served["quorvi/" + name] = (quorvi / name).string();
    // A named object rather than a temporary, so it lives until the checks below have returned.
    const test::FailureSwitches serve(nlohmann::json{{"ftp_serve_files", served}});
    // Registered before the checks start, because the window opens from inside RunStartupChecks.
    test::WhenShown<ui::TForm_Update>(Watcher, [this](ui::TForm_Update& window) {
      for (int row = 0; row < window.StringGrid()->rowCount(); ++row)
        Rows << window.StringGrid()->item(row, 1)->text() + " " + window.StringGrid()->item(row, 2)->text();
      QTest::mouseClick(window.AggiornaButton(), Qt::LeftButton);
    });
    const net::StartupDialogs dialogs{[this] { return ui::ShowUpdate(nullptr, Context); },
                                      [] {
                                        ADD_FAILURE() << "no first-run dialog with an active identity";
                                        return ui::mrCancel;
                                      }};
    return net::RunStartupChecks(Context, dialogs);
  }

  fs::path Record() const { return Work / "pkexec-arguments"; }
  fs::path Handed() const { return Work / "handed.deb"; }

  test::TempDir Studio, Keys, Work, Bin;
  fs::path Package;
  std::string OldPath;
  test::WindowWatcher Watcher;
  QStringList Rows;
};

TEST_F(PackageUpdate, TheReleasedPackageIsOfferedVerifiedAndHandedToTheInstallerAsItIs) {
  Release();
  EXPECT_EQ(StartUp(), std::optional<int>(1)) << "the program ends for the installer";
  EXPECT_TRUE(Rows.contains(QString::fromStdString("Quorvi " + test::NextVersion(Context.ProgramVersion))))
      << Rows.join(", ").toStdString();
  // The recorder is a separate process and may still be working when StartUp returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(Record()); }, 60000));
  std::ifstream record(Record());
  std::vector<std::string> arguments;
  for (std::string line; std::getline(record, line);)
    arguments.push_back(line);
  // The path is that of the program's own download in its data folder, not of the studio's file.
  EXPECT_EQ(arguments, (std::vector<std::string>{"apt-get", "install", "--yes", (Data / "quorvi.deb").string()}));
  EXPECT_EQ(test::ReadBytes(Handed()), test::ReadBytes(Package));
  EXPECT_TRUE(Watcher.Messages.empty());
}

TEST_F(PackageUpdate, ATamperedPackageIsRefusedAndNeverHandedOver) {
  Release();
  // One extra byte after the release is enough: the signature still belongs to the package as it
  // was built.
  std::ofstream(Studio / "quorvi" / "quorvi.deb", std::ios::app | std::ios::binary) << '\n';
  Watcher.AnswerMessages({ui::mrOk});
  EXPECT_EQ(StartUp(), std::nullopt);
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages.front().contains(QString::fromUtf8("non è possibile verificarne")))
      << Watcher.Messages.front().toStdString();
  EXPECT_FALSE(fs::exists(Data / "quorvi.deb"));
  // The wait is expected to run out; it gives a recorder started late a full second to show
  // itself.
  EXPECT_FALSE(QTest::qWaitFor([&] { return fs::exists(Record()); }, 1000));
}

} // namespace
