// "Scarica tutte le foto" in the main window, against the local studio server and with
// real clicks and keys: the run goes on while the customer browses, shows itself in the
// status line, pauses and resumes, ends with its reason there, and a new session after
// a restart in the middle fetches only what the first one left.
#include "core/customer/BulkDownload.h"
#include "core/viewer/ProofClaims.h"
#include "core/viewer/ProviniManager.h"
#include "ui/app/MsgBox.h"
#include "ui/main/BulkRun.h"
#include "ui/main/BulkStatus.h"
#include "ui/main/MainToolbar.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/ProvinoControl.h"

#include "MainWindowFixture.h"
#include "ui/KeyboardInput.h"
#include "ui/Screenshot.h"
#include "ui/WindowChecks.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <set>

namespace quorvi::test {
namespace {

// Follows one download of all 24 proofs through the main window and checks it from two sides: what
// the status line says and which images lie on disk. Most tests throttle the server first, so that
// the run is still going when they pause it, stop it, restart the program or change the service.
// The waits process events, which lets the run go on meanwhile. BulkPending on the service's
// folder tells whether an unfinished run will be taken up at the next opening: it stays set after
// a restart, a change of service or a lost server, and is cleared by completion or the customer's
// stop.
constexpr int kRunTimeoutMs = 180000;
// Some 480 KB a proof: a run of about a dozen seconds, long enough to act in.
constexpr int kThrottle = 1000000;

class MainBulkTest : public MainWindowFixture {
protected:
  ui::TBulkStatus* Status() const { return Window->Toolbar()->BulkStatus(); }
  QString StatusText() const { return Status()->Text()->text(); }
  // Names the folder of the first service in the list, whichever service is open, so a test can
  // still look at the interrupted run after changing to another one. The list must not be empty.
  std::filesystem::path Proofs() const { return Context.ProofsFolder / Context.Services->front().second.PhotoPackage; }

  // Loads a manager of its own from the folder instead of asking the window, so the answer rests
  // on the files and also holds right after a restart.
  std::set<std::string> StoredOnDisk() const {
    viewer::TProviniManager manager;
    manager.LoadFromFile(Proofs());
    std::set<std::string> stored;
    for (int i = 0; i < manager.Count(); ++i)
      if (viewer::ImageStoredOnDisk(Proofs(), manager.Item(i)->Numero()))
        stored.insert(manager.Item(i)->Numero());
    return stored;
  }

  // Waits for the bar to disappear as well as for the run to end, so that the status line has
  // reached its closing text. Gives false after three minutes.
  bool WaitForEnd() {
    return QTest::qWaitFor([&] { return !Window->Bulk()->Running() && !Status()->Bar()->isVisible(); }, kRunTimeoutMs);
  }

  // As after a restart: a new session and window on the same data folder.
  void Restart() {
    // The window goes before the session it works on. A fatal failure in OpenWindow would only
    // leave that function, hence the wrapper here and around the calls of Restart.
    Window->close();
    Window.reset();
    Session.reset();
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
  }
};

TEST_F(MainBulkTest, RunsFromTheCommandWhileTheCustomerBrowsesAndPausesAndResumes) {
  // Set before the start; at full speed the run could be over before the test gets to pause it.
  Servers->SetSwitches({{"ftp_throttle_bytes_per_second", kThrottle}});
  Watcher.AnswerMessages({ui::mrOk});
  auto* command = Window->Toolbar()->DownloadAll();
  EXPECT_EQ(command->text(), QStringLiteral("Scarica tutte le foto"));
  EXPECT_EQ(command->accessibleName(), QStringLiteral("Scarica tutte le foto"));
  EXPECT_FALSE(Status()->isVisible());
  Click(command);
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].startsWith(QStringLiteral("Si è scelto di scaricare tutte le foto")));
  ASSERT_TRUE(Window->Bulk()->Running());
  EXPECT_FALSE(command->isEnabled()) << "one run at a time";
  // Two stored proofs show that the run is really under way before the test starts to browse.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status()->Bar()->value() >= 2; }, kRunTimeoutMs));
  EXPECT_TRUE(StatusText().contains(QStringLiteral(" di 24 foto"))) << StatusText().toStdString();

  // The customer opens a proof and steps on meanwhile; the window is not locked.
  Click(Window->Toolbar()->ViewToggle());
  Click(Window->ProofPage()->NextButton());
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00002  - (2 di 24)"));
  EXPECT_TRUE(Window->ProofPage()->ViewProvino()->Manager().Current()->ImageOn());
  SaveScreenshot(*Window, "main_window_bulk_running");

  Click(Status()->PauseButton());
  EXPECT_EQ(Status()->PauseButton()->text(), QStringLiteral("Riprendi"));
  EXPECT_TRUE(StatusText().startsWith(QStringLiteral("In pausa: scaricate "))) << StatusText().toStdString();
  QTest::qWait(1500); // the proof on its way arrives
  // At about half a second a proof, the first wait lets the one in transfer finish. The second
  // would be long enough for some three more, so an unchanged value means that the pause holds.
  const int paused = Status()->Bar()->value();
  QTest::qWait(1500);
  EXPECT_EQ(Status()->Bar()->value(), paused) << "nothing fetched while paused";
  // Fewer than 24, or the run would have been finished and the pause would prove nothing.
  EXPECT_LT(paused, 24);
  SaveScreenshot(*Window, "main_window_bulk_paused");

  Click(Status()->PauseButton());
  EXPECT_EQ(Status()->PauseButton()->text(), QStringLiteral("Pausa"));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(StatusText(), QStringLiteral("Scaricate tutte le 24 foto del servizio"));
  SaveScreenshot(*Window, "main_window_bulk_done");
  EXPECT_EQ(StoredOnDisk().size(), 24u);
  EXPECT_FALSE(customer::BulkPending(Proofs()));
  EXPECT_TRUE(command->isEnabled());
  // The single view's list knows every proof is stored: none is fetched again.
  auto& manager = Window->ProofPage()->ViewProvino()->Manager();
  for (int i = 0; i < manager.Count(); ++i)
    EXPECT_TRUE(manager.Item(i)->ImageOn()) << i;
}

TEST_F(MainBulkTest, ARestartInTheMiddleGoesOnWithTheRestOnly) {
  Servers->SetSwitches({{"ftp_throttle_bytes_per_second", kThrottle}});
  Watcher.AnswerMessages({ui::mrOk});
  // By keyboard alone.
  Activate(*Window);
  Key(Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(Window->Bulk()->Running());
  // Leaves something on both sides of the restart: at least three proofs stored, and more still to
  // come.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status()->Bar()->value() >= 3; }, kRunTimeoutMs));
  ASSERT_NO_FATAL_FAILURE(Restart());
  const std::set<std::string> before = StoredOnDisk();
  EXPECT_GE(before.size(), 3u);
  EXPECT_LT(before.size(), 24u);

  // The service opened again takes the run up without asking.
  ASSERT_TRUE(Window->Bulk()->Running());
  Servers->ResetSwitches();
  std::vector<std::string> fetched;
  // Connected before WaitForEnd lets the run continue. Each number reported here was fetched by
  // the second session; with 3 stored before, 21 have to follow.
  QObject::connect(Window->Bulk(), &ui::TBulkRun::Stored,
                   [&](const QString& numero) { fetched.push_back(numero.toStdString()); });
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(StatusText(), QStringLiteral("Scaricate tutte le 24 foto del servizio"));
  EXPECT_EQ(fetched.size() + before.size(), 24u);
  for (const auto& numero : fetched)
    EXPECT_FALSE(before.count(numero)) << numero << " fetched twice";
  EXPECT_EQ(StoredOnDisk().size(), 24u);
  // The watcher's list was not emptied, so a second question after the restart would make it two.
  EXPECT_EQ(Watcher.Messages.size(), 1u) << "the question of the first start only";
}

TEST_F(MainBulkTest, AnotherServiceStopsTheRunAndComingBackTakesItUp) {
  Servers->SetSwitches({{"ftp_throttle_bytes_per_second", kThrottle}});
  Watcher.AnswerMessages({ui::mrOk});
  Click(Window->Toolbar()->DownloadAll());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status()->Bar()->value() >= 1; }, kRunTimeoutMs));
  // The choice is prepared before the click, because the click brings up the service window that
  // waits for it.
  ChooseServiceWhenAsked(QStringLiteral("RECITA26"));
  Click(Window->Toolbar()->OpenService());
  ASSERT_EQ(Window->Grid()->Loader().Count(), 20);
  EXPECT_FALSE(Window->Bulk()->Running());
  EXPECT_FALSE(Status()->isVisible());
  EXPECT_TRUE(Window->Toolbar()->DownloadAll()->isEnabled());
  // Still the folder of the first service, though the window now shows the one with 20 proofs.
  EXPECT_TRUE(customer::BulkPending(Proofs()));
  const size_t before = StoredOnDisk().size();

  // The rest may come at full speed; only the interruption needed a slow server.
  Servers->ResetSwitches();
  ChooseServiceWhenAsked(QStringLiteral("RITRATTI"));
  Click(Window->Toolbar()->OpenService());
  ASSERT_EQ(Window->Grid()->Loader().Count(), 24);
  EXPECT_TRUE(Window->Bulk()->Running()) << "taken up without asking";
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(StatusText(), QStringLiteral("Scaricate tutte le 24 foto del servizio"));
  EXPECT_GE(before, 1u);
  EXPECT_EQ(StoredOnDisk().size(), 24u);
}

TEST_F(MainBulkTest, ADeadServerAndAStopEndWithTheirReasonInTheStatusLine) {
  // Two answers for two starts with the command: the one against the dead server and the one that
  // is stopped by hand.
  Watcher.AnswerMessages({ui::mrOk, ui::mrOk});
  // One retry setting and a 20 ms delay bring the run to its end quickly; they have to be in place
  // before the start.
  Window->Bulk()->Options.RetryAttempts = 1;
  Window->Bulk()->Options.FirstRetryDelay = std::chrono::milliseconds(20);
  {
    // The wait for the end stays inside the braces, so the run meets refused logins until it gives
    // up.
    FailureSwitches refuse(nlohmann::json{{"refuse_logins", "clienti"}});
    Click(Window->Toolbar()->DownloadAll());
    ASSERT_TRUE(WaitForEnd());
  }
  EXPECT_EQ(StatusText(), QStringLiteral("Server non raggiungibile: download sospeso, scaricate 0 di 24 foto"));
  EXPECT_TRUE(customer::BulkPending(Proofs())) << "taken up at the next opening";
  QTest::qWait(50);
  ExpectTextsFit(*Window, "server lost");
  SaveScreenshot(*Window, "main_window_bulk_server_lost");

  Servers->SetSwitches({{"ftp_throttle_bytes_per_second", kThrottle}});
  // A run left pending can also be started again with the command, without reopening the service.
  Click(Window->Toolbar()->DownloadAll());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status()->Bar()->value() >= 1; }, kRunTimeoutMs));
  Click(Status()->StopButton());
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Download interrotto: scaricate "))) << StatusText().toStdString();
  EXPECT_FALSE(customer::BulkPending(Proofs())) << "the customer's stop is not taken up again";
}

TEST_F(MainBulkTest, TheProgressReadsAndFitsOnEveryDesktop) {
  Servers->SetSwitches({{"ftp_throttle_bytes_per_second", kThrottle}});
  Watcher.AnswerMessages({ui::mrOk});
  Click(Window->Toolbar()->DownloadAll());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status()->Bar()->value() >= 1; }, kRunTimeoutMs));
  // Paused, so that the bar and its text stay in view while the desktops are gone through, instead
  // of the run finishing halfway.
  Click(Status()->PauseButton());
  OnEveryDesktop(
      [this]() -> QWidget& {
        QTest::qWait(50);
        return *Window;
      },
      [this](QWidget& window, const char* view) {
        ExpectNamedControls(window, view);
        ExpectReadableCaptions(window, view);
        ExpectTextsFit(window, view);
        // Compares the text, not the pointer. The run at 200 % saves under a name of its own, so
        // it does not overwrite the normal picture.
        if (std::string(view) == "dark")
          SaveScreenshot(window,
                         window.devicePixelRatioF() > 1.5 ? "main_window_bulk_dark-200" : "main_window_bulk_dark");
      });
  // A paused run does not come to an end by itself, so it is stopped before the fixture is taken
  // down.
  Window->Bulk()->Stop(true);
}

} // namespace
} // namespace quorvi::test
