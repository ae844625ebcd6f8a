/*
 * Runs the update window against a local server and checks what each run leaves behind: the
 * result, the states in the grid, the messages, the recorded list versions and whether the setup
 * was started. A test publishes a setup if it needs one, then writes the descriptor, and only then
 * builds the window, whose construction removes the descriptor. Tests that go through ShowUpdate
 * register their action on the window first, because the call returns only after the window has
 * closed. The published setup is a shell script that creates a marker file, so the marker shows
 * whether it ran.
 */
#include "ui/net/UpdateWindow.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "core/net/UpdateApply.h"
#include "core/net/UpdateSignature.h"
#include "studio/SignCommand.h"

#include "core/customer/CustomerFixture.h"
#include "ui/Screenshot.h"
#include "ui/WindowWatcher.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <unistd.h>

using namespace quorvi;
namespace fs = std::filesystem;
using test::WhenShown;
using ui::TForm_Update;

namespace {

// The school identity active, an update descriptor left by the check, and a setup
// program of this test's own name published on the studio server while it runs.
class UpdateWindowTest : public test::CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    ActivateAndOpen("SCUOLAVERDI");
    // Set before anything is published: PublishedSetup() and the checks on the data folder both
    // build their paths from this name.
    Context.Settings.SetupFileName = "Setup_UiTest_" + std::to_string(::getpid()) + ".sh";
    // Starts as false, so that finding it true later proves that the update wrote it, and finding
    // it false that nothing was applied.
    files::WritePriceListsOk(Context.MainDataFile, false);
  }

  void TearDown() override {
    // With an error code, remove() does not throw, and a missing file is no error: several tests
    // publish nothing.
    std::error_code ec;
    fs::remove(PublishedSetup(), ec);
    fs::remove(PublishedSetup().string() + net::kSignatureSuffix, ec);
  }

  // The program at `programVersion`, every price list at `listNumber`.
  void LeaveDescriptor(const std::string& programVersion, int listNumber) {
    // The lists of a fresh folder are at version 1. A `listNumber` of 1 therefore offers none of
    // them and the grid has the program's row alone, while 2 offers all five and gives six rows.
    files::TDataFile descriptor(Context.DescriptorFile());
    for (int index = 0; index < net::kUpdateItems; ++index) {
      files::UpdateRecord record;
      record.VersionText = index == 0 ? programVersion : "";
      record.Number = index == 0 ? 0 : listNumber;
      descriptor.Write("VERSIONE", files::DescriptorKey(index), record.ToBytes());
    }
  }

  fs::path PublishedSetup() const { return Servers->Root() / "quorvi" / Context.Settings.SetupFileName; }
  fs::path Marker() const { return Data / "setup-ran"; }

  // A harmless setup: it only leaves a marker file in the data folder, and ends with a
  // comment of `padding` bytes. Signed with the key the program trusts, or with another one.
  void PublishSetup(bool trustedKey, size_t padding = 0) {
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before SignSetup reads it. The padding sits behind a '#', which makes the download longer
    // without changing what the script does.
    std::ofstream(PublishedSetup(), std::ios::trunc)
        << "#!/bin/sh\n: > '" << Marker().string() << "'\n#" << std::string(padding, '-') << "\n";
    // The public key in the settings comes from TrustedKeys in both cases. With `trustedKey` false
    // the file is signed by a second pair whose public key is dropped, so the signature is well
    // formed but does not match.
    Context.Settings.SetupPublicKey = studio::GenerateSigningKey(TrustedKeys.Path());
    fs::path signer = TrustedKeys.Path();
    if (!trustedKey) {
      studio::GenerateSigningKey(OtherKeys.Path());
      signer = OtherKeys.Path();
    }
    studio::SignSetup(signer / studio::kPrivateKeyFileName, PublishedSetup());
  }

  // The setup may still be running when ShowUpdate returns, so the marker is polled. The wait ends
  // as soon as it appears; only a check that it does not appear takes the full time.
  bool MarkerAppears(int milliseconds) {
    return QTest::qWaitFor([&] { return fs::exists(Marker()); }, milliseconds);
  }

  test::TempDir TrustedKeys, OtherKeys;
  test::WindowWatcher Watcher;
};

const QString kSetupNotDownloaded = QString::fromUtf8("Non è stato possibile scaricare l'aggiornamento di Quorvi: "
                                                      "verifica la connessione a internet e riprova più tardi.");

QStringList Column(const QTableWidget& grid, int column) {
  QStringList texts;
  for (int row = 0; row < grid.rowCount(); ++row)
    texts << grid.item(row, column)->text();
  return texts;
}

} // namespace

TEST_F(UpdateWindowTest, AggiornaDownloadsTheOfferedListsAndRecordsTheirVersions) {
  const fs::path list = files::PriceListPath(Context.IdentityFolder, "SCUOLAVERDI", 0);
  // Known wrong content, so that the comparison with the server's file at the end can only pass if
  // the list was really replaced.
  std::ofstream(list, std::ios::trunc) << "stale";
  LeaveDescriptor("99.0.0.0", 2); // the setup is not on the server: nothing is started
  Watcher.AnswerMessages({});
  TForm_Update form(Context);
  EXPECT_FALSE(fs::exists(Context.DescriptorFile()));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  EXPECT_EQ(form.windowTitle(), "Quorvi ");
  QTableWidget& grid = *form.StringGrid();
  EXPECT_EQ(Column(grid, 0), QStringList({"0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Column(grid, 1), QStringList({"Quorvi", "Listino 1", "Listino 2", "Listino 3", "Listino 4", "Listino 5"}));
  EXPECT_EQ(Column(grid, 2), QStringList({"99.0.0.0", "2", "2", "2", "2", "2"}));
  // The hidden column numbers the rows 0 to 5, in step with the indexes written by
  // LeaveDescriptor.
  EXPECT_EQ(Column(grid, 3), QStringList({"0", "1", "2", "3", "4", "5"}));
  EXPECT_TRUE(grid.isColumnHidden(3));
  EXPECT_FALSE(form.ProgressBar()->isVisible());
  EXPECT_FALSE(form.StatusLabel()->isVisible());

  // While the third row downloads: done, done, downloading, waiting...
  bool pictured = false;
  int highest = 0;
  bool shownWhileRunning = true;
  // The checks made during the run hang on the progress bar, because the click below does not
  // return until the update is over.
  QObject::connect(form.ProgressBar(), &QProgressBar::valueChanged, &form, [&](int value) {
    highest = std::max(highest, value);
    shownWhileRunning = shownWhileRunning && form.ProgressBar()->isVisible() && form.StatusLabel()->isVisible();
    if (value > 0) {
      EXPECT_TRUE(form.StatusLabel()->text().startsWith("Stato: ")) << form.StatusLabel()->text().toStdString();
    }
    // `pictured` is set before anything else in the block, so that a progress change arriving
    // while the window is photographed or sent a close does not enter it again. In column 0 "0" is
    // waiting, "1" downloading and "2" done.
    if (!pictured && value >= 300 && grid.item(2, 0)->text() == "1") {
      pictured = true;
      EXPECT_EQ(Column(grid, 0), QStringList({"2", "2", "1", "0", "0", "0"}));
      test::SaveScreenshot(form, "update_window");
      // Neither the close box nor Escape may end a running update, and the button must not start a
      // second one.
      form.close();
      QTest::keyClick(&form, Qt::Key_Escape);
      EXPECT_TRUE(form.isVisible());
      EXPECT_FALSE(form.AggiornaButton()->isEnabled());
    }
  });
  QTest::mouseClick(form.AggiornaButton(), Qt::LeftButton);

  EXPECT_TRUE(pictured);
  EXPECT_EQ(highest, 1000);
  EXPECT_TRUE(shownWhileRunning);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), net::kUpdateApplied);
  EXPECT_EQ(Column(grid, 0), QStringList({"2", "2", "2", "2", "2", "2"}));
  // The form is hidden by now, so isVisible() would be false whatever the bar's own state.
  // isVisibleTo() tells whether the bar itself was hidden again.
  EXPECT_FALSE(form.ProgressBar()->isVisibleTo(&form));
  EXPECT_EQ(test::ReadBytes(list), test::ReadBytes(Servers->Root() / "quorvi" / "SCUOLAVERDIST.lst"));
  for (int index = 0; index < files::kPriceListCount; ++index)
    EXPECT_EQ(files::ReadPriceListVersion(Context.MainDataFile, index), 2) << index;
  EXPECT_TRUE(files::ReadPriceListsOk(Context.MainDataFile));
  EXPECT_EQ(files::ReadPriceUpdate(Context.MainDataFile), (files::PriceUpdateFlags{1, 1, 1, 1, 0}));
  EXPECT_TRUE(Context.PriceUpdatePending);
  // A setup that could not be fetched leaves no file of its name in the data folder, while the
  // lists are applied all the same.
  EXPECT_FALSE(fs::exists(Data / Context.Settings.SetupFileName));
  EXPECT_EQ(Watcher.Messages, std::vector<QString>{kSetupNotDownloaded});
}

TEST_F(UpdateWindowTest, ASignedSetupIsStartedAndGivesSix) {
  PublishSetup(true);
  LeaveDescriptor("99.0.0.0", 1); // the lists are current
  WhenShown<TForm_Update>(Watcher, [](TForm_Update& form) {
    EXPECT_EQ(form.StringGrid()->rowCount(), 1);
    QTest::mouseClick(form.AggiornaButton(), Qt::LeftButton);
  });
  Watcher.AnswerMessages({});
  EXPECT_EQ(ui::ShowUpdate(nullptr, Context), net::kUpdateStartSetup);
  EXPECT_TRUE(Watcher.Messages.empty());
  // The wait is generous because the script runs on its own after ShowUpdate has returned;
  // normally it ends much sooner.
  EXPECT_TRUE(MarkerAppears(10000));
}

TEST_F(UpdateWindowTest, ASetupWithABadSignatureIsReportedAndNotStarted) {
  PublishSetup(false);
  LeaveDescriptor("99.0.0.0", 1);
  WhenShown<TForm_Update>(Watcher,
                          [](TForm_Update& form) { QTest::mouseClick(form.AggiornaButton(), Qt::LeftButton); });
  Watcher.AnswerMessages({});
  EXPECT_EQ(ui::ShowUpdate(nullptr, Context), net::kUpdateApplied);
  // Fatal on purpose: the next line reads element 0, which must exist.
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].startsWith(QString::fromStdString(net::SetupRefusedMessage(""))))
      << Watcher.Messages[0].toStdString();
  EXPECT_FALSE(fs::exists(Data / Context.Settings.SetupFileName));
  EXPECT_FALSE(MarkerAppears(500));
}

TEST_F(UpdateWindowTest, TheCloseBoxGivesTwoAndAppliesNothing) {
  LeaveDescriptor("99.0.0.0", 2);
  WhenShown<TForm_Update>(Watcher, [](TForm_Update& form) { form.close(); });
  EXPECT_EQ(ui::ShowUpdate(nullptr, Context), ui::kUpdateClosed);
  // Closing still uses up the descriptor, although the lists stay at version 1 and their flag
  // stays false.
  EXPECT_FALSE(fs::exists(Context.DescriptorFile()));
  EXPECT_FALSE(files::ReadPriceListsOk(Context.MainDataFile));
  EXPECT_EQ(files::ReadPriceListVersion(Context.MainDataFile, 0), 1);
}

TEST_F(UpdateWindowTest, ASetupThatDoesNotArriveIsToldAndNotStarted) {
  // The padding makes the file longer than the 5000 bytes after which the second failure cuts the
  // transfer; a shorter setup would arrive whole.
  PublishSetup(true, 20000);
  const nlohmann::json refusedLogin = {{"refuse_logins", {Context.Settings.ServiceUser}}};
  const nlohmann::json droppedTransfer = {{"ftp_drop_data_after", 5000}};
  for (const nlohmann::json& failure : {refusedLogin, droppedTransfer}) {
    SCOPED_TRACE(failure.dump());
    // Written in each round, since the window of the round before has removed it.
    LeaveDescriptor("99.0.0.0", 1);
    test::FailureSwitches failing(failure);
    // Without this the second round would also find the message of the first, and the comparison
    // with a single message would fail.
    Watcher.Messages.clear();
    WhenShown<TForm_Update>(Watcher,
                            [](TForm_Update& form) { QTest::mouseClick(form.AggiornaButton(), Qt::LeftButton); });
    Watcher.AnswerMessages({});
    EXPECT_EQ(ui::ShowUpdate(nullptr, Context), net::kUpdateApplied);
    EXPECT_EQ(Watcher.Messages, std::vector<QString>{kSetupNotDownloaded});
    EXPECT_FALSE(fs::exists(Data / Context.Settings.SetupFileName));
  }
  EXPECT_FALSE(MarkerAppears(300));
}

TEST_F(UpdateWindowTest, ACancelledSetupDownloadIsNotReportedAsAFailure) {
  // 400000 bytes at 100000 a second take about four seconds, which leaves time to cancel while the
  // transfer is still going.
  PublishSetup(true, 400000);
  LeaveDescriptor("99.0.0.0", 1);
  test::FailureSwitches slow(nlohmann::json{{"ftp_throttle_bytes_per_second", 100000}});
  WhenShown<TForm_Update>(Watcher, [](TForm_Update& form) {
    // Connected before the click that starts the update, as progress arrives during that click.
    // Waiting for a value above 0 makes sure that data is flowing, and the isEnabled() test avoids
    // clicking a button already disabled.
    QObject::connect(form.ProgressBar(), &QProgressBar::valueChanged, &form, [&form](int value) {
      if (value > 0 && form.AnnullaButton()->isEnabled())
        QTest::mouseClick(form.AnnullaButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form.AggiornaButton(), Qt::LeftButton);
  });
  Watcher.AnswerMessages({});
  // Cancelling the setup still gives the "applied" result, but with no message, no file left and
  // nothing started.
  EXPECT_EQ(ui::ShowUpdate(nullptr, Context), net::kUpdateApplied);
  EXPECT_TRUE(Watcher.Messages.empty());
  EXPECT_FALSE(fs::exists(Data / Context.Settings.SetupFileName));
  EXPECT_FALSE(MarkerAppears(300));
}
