// The information window on an activated identity of the demo studio, against the local
// studio servers: its pages, "Scarica listini" with its steps and a list the server
// refuses, "Cerca aggiornamenti", the connection mode and its messages to the main window.
#include "ui/info/About.h"
#include "core/app/DiagnosticLog.h"
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Settings.h"
#include "ui/app/MainEvents.h"
#include "ui/customer/ConnectionMode.h"
#include "ui/info/NumOrdSend.h"
#include "ui/net/UpdateWindow.h"

#include "core/customer/CustomerFixture.h"
#include "ui/OfferedUpdate.h"
#include "ui/WindowWatcher.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace quorvi;
namespace fs = std::filesystem;
using test::WhenShown;
using ui::TForm_About;

namespace {

// Exercises the information window on a freshly activated identity, with list downloads and update
// checks answered by the local servers. SetUp activates the identity, then opens its database;
// Show builds the window on a given page and hands it MainWindow for the connection messages and a
// hook that counts in Ended. Clicks that open another window or a message do not return until it
// closes, so WhenShown and AnswerMessages come before the click. DownloadLists samples the window
// while a download runs, and the tests then compare files, settings and messages with what was
// there before.
constexpr const char* kIdentity = "SCUOLAVERDI";
// The position is the list index used throughout: index 1 is SCUOLAVERDISP.lst on the server and
// "Listino 2" in the messages.
const char* const kSuffixes[] = {"ST", "SP", "FL", "AC"};

// Records the connection messages posted to it.
class MainWindowStandIn : public QWidget {
public:
  // Event types in order of arrival, so a test can check the sequence as well as the number.
  std::vector<int> Received;

protected:
  bool event(QEvent* event) override {
    if (event->type() == ui::MsgFtpConnect || event->type() == ui::MsgFtpDisconnect) {
      Received.push_back(event->type());
      // True marks the event as handled; everything else takes QWidget's normal path.
      return true;
    }
    return QWidget::event(event);
  }
};

class AboutTest : public test::CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    // The identity is activated first because the database object is built from the Context that
    // this fills.
    ActivateAndOpen(kIdentity);
    Dm = std::make_unique<db::Tdm_Main>(Context);
    // OpenDatabase returns something that tests as true on failure, hence ASSERT_FALSE for a
    // successful open.
    ASSERT_FALSE(Dm->OpenDatabase());
  }

  void TearDown() override {
    Form.reset();
    Dm.reset();
  }

  TForm_About& Show(int page = 0) {
    Form = std::make_unique<TForm_About>(Context, *Dm, &MainWindow, nullptr, [this] { ++Ended; });
    // The page is chosen before the window is shown, so it already stands there when it first
    // appears.
    Form->ShowPage(page);
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    return *Form;
  }

  static void Click(QAbstractButton* button) {
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }

  fs::path LocalList(int index) const { return files::PriceListPath(Context.IdentityFolder, kIdentity, index); }
  // Index 0 leads to quorvi/SCUOLAVERDIST.lst below the server's root, the file a finished
  // download must equal byte for byte.
  fs::path ServerList(int index) const {
    return Servers->Root() / "quorvi" / (std::string(kIdentity) + kSuffixes[index] + ".lst");
  }

  static void Shot(QWidget& widget, const QString& name) {
    // Lets pending layout and paint events run first, so the picture shows the current state.
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QStringLiteral("/tmp/shot_about_") + name + ".png"));
  }

  // Clicks "Scarica listini" and returns each step text the label showed while it ran,
  // once, with the highest bar position seen.
  std::pair<QStringList, int> DownloadLists(TForm_About& form) {
    QStringList steps;
    int highest = 0;
    bool lockedWhileRunning = true, triedToClose = false;
    // The click below comes back when the download is over, but events are still processed
    // meanwhile. A timer with interval 0 fires on each pass of that event loop and so sees the
    // window in its running state.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!form.Running())
        return;
      const QString step = form.StepLabel()->text();
      // The timer sees the same text on many passes; contains() keeps one entry for each, in order
      // of first appearance.
      if (form.StepLabel()->isVisible() && !step.isEmpty() && !steps.contains(step))
        steps << step;
      highest = std::max(highest, form.ProgressBar()->value());
      // The flag can go from true to false but not back, so a single pass with one of these
      // buttons enabled fails the test.
      lockedWhileRunning = lockedWhileRunning && !form.ChiudiButton()->isEnabled() &&
                           !form.UpdateButton()->isEnabled() && !form.ImpostaFtpButton()->isEnabled();
      // Once the second step text has been seen, Escape and close() are tried, and the window must
      // survive both. The flag is set before the attempt, so a further timer pass during it does
      // not start another.
      if (steps.size() == 2 && !triedToClose) {
        triedToClose = true;
        QTest::keyClick(&form, Qt::Key_Escape);
        form.close();
        lockedWhileRunning = lockedWhileRunning && form.isVisible();
      }
    });
    watch.start(0);
    Click(form.DownListiniButton());
    EXPECT_TRUE(lockedWhileRunning);
    EXPECT_TRUE(triedToClose);
    EXPECT_FALSE(form.Running());
    return {steps, highest};
  }

  test::WindowWatcher Watcher;
  MainWindowStandIn MainWindow;
  std::unique_ptr<db::Tdm_Main> Dm;
  std::unique_ptr<TForm_About> Form;
  // Times the window ended the program for a started setup.
  int Ended = 0;
};

TEST_F(AboutTest, PagesShowTheVersionsAndTheCreditsOpenTheirAddress) {
  TForm_About& form = Show();
  EXPECT_EQ(form.windowTitle(), "Informazioni su Quorvi");
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form.Notebook()->currentIndex(), 0);
  EXPECT_EQ(form.ProgramVersionLabel()->text(), "Versione #: " + QString::fromStdString(Context.ProgramVersion));
  EXPECT_EQ(form.DatabaseVersionLabel()->text(), "Database #: 4.0");
  EXPECT_EQ(form.AuthorLabel()->text(), "Autore: " + QString::fromStdString(Context.Settings.StudioAuthor));
  EXPECT_TRUE(form.DiagnosticLogLabel()->text().endsWith(
      QString::fromStdString((Context.DataFolder / app::kDiagnosticLogName).string())));
  Shot(form, "info");

  std::vector<QUrl> opened;
  // The hook is returned by reference and the replacement writes to a local vector, so the
  // previous one is put back as soon as the click is done.
  const auto previous = ui::AboutOpenUrl();
  ui::AboutOpenUrl() = [&](const QUrl& url) { opened.push_back(url); };
  Click(form.Tab(1));
  EXPECT_EQ(form.Notebook()->currentIndex(), 1);
  Shot(form, "credits");
  auto* link = form.findChild<QLabel*>("lblLink1");
  ASSERT_NE(link, nullptr);
  // Aims 8 pixels from the left edge at half height, where the link's text begins, because the
  // middle of a wide label may lie beyond the text.
  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
  ui::AboutOpenUrl() = previous;
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://www.qt.io")});

  Click(form.Tab(2));
  EXPECT_EQ(form.Notebook()->currentIndex(), 2);
  EXPECT_FALSE(form.StepLabel()->isVisible());
  EXPECT_FALSE(form.ProgressBar()->isVisible());
  Shot(form, "updates");
  Click(form.Tab(0));
  EXPECT_EQ(form.Notebook()->currentIndex(), 0);
  EXPECT_TRUE(form.Tab(0)->isChecked());
  EXPECT_FALSE(form.Tab(2)->isChecked());
}

TEST_F(AboutTest, TheDatabaseLineTellsTheSchemaVersion) {
  for (int version : {2, 3}) {
    db::Execute(Dm->Db(), "pragma user_version=" + std::to_string(version) + ";");
    TForm_About form(Context, *Dm, nullptr);
    EXPECT_EQ(form.DatabaseVersionLabel()->text(), QStringLiteral("Database #: %1.0").arg(version));
  }
}

TEST_F(AboutTest, ShowAboutOpensOnTheUpdatesPageWhenAskedAndChiudiGivesTwo) {
  for (bool updatesPage : {false, true}) {
    // -1 is no page, so the check after the call also fails if the handler did not run.
    int page = -1;
    WhenShown<TForm_About>(Watcher, [&](TForm_About& form) {
      page = form.Notebook()->currentIndex();
      EXPECT_EQ(form.Tab(page)->isChecked(), true);
      Click(form.ChiudiButton());
    });
    EXPECT_EQ(ui::ShowAbout(Context, *Dm, &MainWindow, updatesPage, nullptr), ui::mrCancel);
    EXPECT_EQ(page, updatesPage ? 2 : 0);
  }
}

TEST_F(AboutTest, ScaricaListiniReplacesTheFourListsStepByStep) {
  // Each local list gets content unlike the server's, so equality at the end can come from the
  // download alone.
  for (int index = 0; index < 4; ++index)
    std::ofstream(LocalList(index), std::ios::trunc) << "vecchio listino " << index;
  TForm_About& form = Show(2);
  Watcher.AnswerMessages({});
  // Fires at the first pass of the event loop, which is the one that runs during the download, so
  // the picture shows the window at work.
  QTimer::singleShot(0, [&] { Shot(form, "downloading"); });
  const auto [steps, highest] = DownloadLists(form);

  EXPECT_EQ(steps, QStringList({"1 di 4", "2 di 4", "3 di 4", "4 di 4"}));
  // This is the highest value sampled while the download was running, so the bar must have stood
  // at 1000 before the window left that state.
  EXPECT_EQ(highest, 1000);
  EXPECT_FALSE(form.StepLabel()->isVisible());
  EXPECT_FALSE(form.ProgressBar()->isVisible());
  EXPECT_TRUE(form.ChiudiButton()->isEnabled());
  for (int index = 0; index < 4; ++index)
    EXPECT_EQ(test::ReadBytes(LocalList(index)), test::ReadBytes(ServerList(index))) << index;
  EXPECT_EQ(Watcher.Messages, std::vector<QString>{QString::fromUtf8("Listini scaricati: i prezzi sono aggiornati.")})
      << "the customer learns that it is done";
  // The support log names the server and the logins, never an account's password.
  const std::string log = test::ReadBytes(Context.DataFolder / app::kDiagnosticLogName);
  EXPECT_NE(log.find(" ftp 127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find(" plain login reply=257 ok\n"), std::string::npos) << log; // the last reply, to PWD
  // An empty password is skipped because searching for an empty string succeeds at position 0 and
  // would fail the test for no reason.
  for (const std::string& secret : {Context.Settings.ServicePassword, Context.ServerConfig.Password})
    if (!secret.empty()) {
      EXPECT_EQ(log.find(secret), std::string::npos);
    }
}

TEST_F(AboutTest, AListTheServerRefusesKeepsTheLocalCopyAndIsNamed) {
  for (int index = 0; index < 4; ++index)
    std::ofstream(LocalList(index), std::ios::trunc) << "listino buono " << index;
  TForm_About& form = Show(2);
  Watcher.AnswerMessages({});
  {
    const std::string missing = (Data.Path() / "non-esiste.lst").string();
    // Two of the four lists are mapped to a file that does not exist, so indexes 1 and 3 fail
    // while 0 and 2 are replaced. A refusal in the middle must not stop the lists after it.
    const nlohmann::json served = {{"quorvi/SCUOLAVERDISP.lst", missing}, {"quorvi/SCUOLAVERDIAC.lst", missing}};
    test::FailureSwitches refuse(nlohmann::json{{"ftp_serve_files", served}});
    DownloadLists(form);
  }
  EXPECT_EQ(test::ReadBytes(LocalList(1)), "listino buono 1");
  EXPECT_EQ(test::ReadBytes(LocalList(3)), "listino buono 3");
  EXPECT_EQ(test::ReadBytes(LocalList(0)), test::ReadBytes(ServerList(0)));
  EXPECT_EQ(test::ReadBytes(LocalList(2)), test::ReadBytes(ServerList(2)));
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  // The names count from 1, so indexes 1 and 3 appear as "Listino 2" and "Listino 4".
  EXPECT_TRUE(Watcher.Messages[0].startsWith("Non è stato possibile scaricare Listino 2 e Listino 4:"))
      << Watcher.Messages[0].toStdString();
  EXPECT_FALSE(Watcher.Messages[0].contains("Listino 1")) << Watcher.Messages[0].toStdString();
}

TEST(AboutTexts, TheFailureMessageNamesTheListsAsTheUpdateWindowDoes) {
  const QString advice = " Verifica la connessione a internet e riprova più tardi.";
  EXPECT_EQ(ui::PriceListFailureText({}), "");
  EXPECT_EQ(ui::PriceListFailureText({2}),
            "Non è stato possibile scaricare Listino 3: il listino già presente non è stato modificato." + advice);
  // Indexes 0, 1 and 3 become "Listino 1, Listino 2 e Listino 4", with "e" before the last and the
  // sentence in the plural. With all four failed the names are dropped.
  EXPECT_EQ(ui::PriceListFailureText({0, 1, 3}), "Non è stato possibile scaricare Listino 1, Listino 2 e Listino 4: "
                                                 "i listini già presenti non sono stati modificati." +
                                                     advice);
  EXPECT_EQ(ui::PriceListFailureText({0, 1, 2, 3}),
            "Non è stato possibile scaricare i listini: quelli già presenti non sono stati modificati." + advice);
}

TEST_F(AboutTest, ANewConnectionModeIsStoredAndReconnectsTheMainWindow) {
  struct Case {
    const char* Radio; // clicked in the connection mode dialog
    const char* Close; // "btnOk" or "btnAnnulla"
    bool Changes;
  };
  // The order matters: the dialog handler expects passive mode to be checked each time it opens,
  // so the one case that stores a change comes last.
  const Case cases[] = {
      {"rbAttiva", "btnAnnulla", false},
      {"rbPassiva", "btnOk", false}, // unchanged
      {"rbAttiva", "btnOk", true},
  };
  const uint8_t initial = files::ReadConfig(Context.MainDataFile)->Passive;
  ASSERT_EQ(initial, 1);
  const std::string before = test::ReadBytes(Context.MainDataFile);
  // The modification time is kept besides the bytes, so that writing the same settings again
  // counts as a change too.
  const auto modified = fs::last_write_time(Context.MainDataFile);
  TForm_About& form = Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Radio) + " " + c.Close);
    MainWindow.Received.clear();
    WhenShown<ui::TForm_ConnectionMode>(Watcher, [c](ui::TForm_ConnectionMode& dialog) {
      EXPECT_TRUE(dialog.PassivaButton()->isChecked());
      QTest::mouseClick(dialog.findChild<QRadioButton*>(c.Radio), Qt::LeftButton);
      QTest::mouseClick(dialog.findChild<QPushButton*>(c.Close), Qt::LeftButton);
    });
    Click(form.ImpostaFtpButton());
    QCoreApplication::sendPostedEvents(&MainWindow);
    if (!c.Changes) {
      EXPECT_TRUE(MainWindow.Received.empty());
      EXPECT_EQ(test::ReadBytes(Context.MainDataFile), before);
      EXPECT_EQ(fs::last_write_time(Context.MainDataFile), modified);
      EXPECT_EQ(Context.ServerConfig.Passive, 1);
    } else {
      // The old connection is dropped before the new one is asked for, and the new mode must be
      // both in the file and in the Context in memory.
      EXPECT_EQ(MainWindow.Received, (std::vector<int>{ui::MsgFtpDisconnect, ui::MsgFtpConnect}));
      EXPECT_EQ(files::ReadConfig(Context.MainDataFile)->Passive, 0);
      EXPECT_EQ(Context.ServerConfig.Passive, 0);
    }
  }
}

TEST_F(AboutTest, CercaAggiornamentiWithNothingOfferedSaysSoEachTime) {
  TForm_About& form = Show(2);
  Watcher.AnswerMessages({});
  Click(form.UpdateButton());
  Click(form.UpdateButton()); // the once-a-day limit is the start-up's only
  EXPECT_EQ(Watcher.Messages, std::vector<QString>(2, "Nessun aggiornamento disponibile"));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.UpdateButton()->isEnabled());
}

TEST_F(AboutTest, OrdiniOpensTheOrderNumberMailing) {
  TForm_About& form = Show();
  bool opened = false;
  WhenShown<ui::TForm_NumOrdSend>(Watcher, [&](ui::TForm_NumOrdSend& window) {
    opened = true;
    // The information window is locked while the mailing window is open over it; the check after
    // the click shows that it is released again.
    EXPECT_FALSE(form.ChiudiButton()->isEnabled());
    window.reject();
  });
  Click(form.OrdiniButton());
  EXPECT_TRUE(opened);
  EXPECT_TRUE(form.ChiudiButton()->isEnabled());
}

// The server offers a descriptor of the test's own: newer price lists, or a newer
// program with its signed setup.
using OfferedUpdateTest = AboutTest;

TEST_F(OfferedUpdateTest, NewListsAreAppliedAndTheOpenOrderRepriced) {
  const test::OfferedUpdate offered(Context, "0.0.0.1", 2);
  TForm_About& form = Show(2);
  WhenShown<ui::TForm_Update>(Watcher, [](ui::TForm_Update& update) { Click(update.AggiornaButton()); });
  Watcher.AnswerMessages({});
  Click(form.UpdateButton());
  EXPECT_TRUE(Watcher.Messages.empty());
  EXPECT_EQ(files::ReadPriceListVersion(Context.MainDataFile, 0), 2);
  EXPECT_FALSE(Context.PriceUpdatePending) << "the open orders were repriced";
  EXPECT_EQ(files::ReadPriceUpdate(Context.MainDataFile), (files::PriceUpdateFlags{}));
  EXPECT_EQ(Ended, 0);
  EXPECT_TRUE(form.isVisible());
}

TEST_F(OfferedUpdateTest, AStartedSetupEndsTheProgramThroughTheHook) {
  test::OfferedUpdate offered(Context, "99.0.0.0", 1);
  offered.PublishSetup(Data.Path() / "setup-ran");
  // Two handlers work in a chain: the first presses the update button in the window that ShowAbout
  // opens, and the second accepts the update window which that click brings up.
  WhenShown<TForm_About>(Watcher, [](TForm_About& form) { Click(form.UpdateButton()); });
  WhenShown<ui::TForm_Update>(Watcher, [](ui::TForm_Update& update) { Click(update.AggiornaButton()); });
  Watcher.AnswerMessages({});
  EXPECT_EQ(ui::ShowAbout(Context, *Dm, &MainWindow, true, nullptr, [this] { ++Ended; }), ui::mrYes);
  EXPECT_EQ(Ended, 1);
  EXPECT_TRUE(Watcher.Messages.empty());
  // The setup runs as a process of its own and may still be busy when ShowAbout returns, so its
  // marker file is awaited for up to 60 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(Data.Path() / "setup-ran"); }, 60000));
}

} // namespace
