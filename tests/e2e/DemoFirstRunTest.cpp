// A newcomer's first hour with the demo studio, as scripts/demo offers it: a code request,
// the studio's answer (tests/servers/studio_answer.py), the restart, the activation and the
// first service; then a second identity asked for, activated and opened with its own
// service. Each start runs the program entry on one data folder, as the program does.
#include "core/app/AppContext.h"
#include "core/files/Settings.h"
#include "ui/customer/CustomerFields.h"
#include "ui/customer/RichiestaCode.h"
#include "ui/customer/RichiestaCodeIS.h"
#include "ui/customer/SelectIdentita.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProgramEntry.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/ThumbControl.h"

#include "support/StudioServers.h"
#include "support/TempDir.h"
#include "ui/Screenshot.h"
#include "ui/WindowWatcher.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

// Column 2 holds the code in both the identity and the service table, so one search serves the
// two.
int RowOf(QTableWidget* grid, const QString& code) {
  for (int row = 0; row < grid->rowCount(); ++row)
    if (grid->item(row, 2) && grid->item(row, 2)->text() == code)
      return row;
  return -1;
}

// The window is made inside RunProgram, so the test has no pointer to it and looks among the
// top-level windows. Null means that it is not on screen yet.
ui::TForm_Main* MainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<ui::TForm_Main*>(widget); window && window->isVisible())
      return window;
  return nullptr;
}

// Lets the real program run its own event loop while the test acts from inside it, through
// handlers for windows and a polling timer. A step therefore has to be registered before the call
// or click that leads to it. Reached is updated along the way, so the guard timer can report how
// far the journey came.
class DemoFirstRun : public ::testing::Test {
protected:
  void SetUp() override {
    Servers = &test::StudioServers::Get();
    // The program gets nothing but the folder, so the settings for the local servers have to lie
    // in it.
    fs::copy_file(Servers->ClientIni(), Data / "studio.ini");
  }
  // Puts the working directory back, whatever the program left it at, before the temporary folder
  // goes away.
  void TearDown() override { QDir::setCurrent(QStringLiteral(QUORVI_BINARY_DIR)); }

  // What the studio answers to this customer's request mail number `count` (from 1).
  nlohmann::json StudioAnswer(size_t count) {
    std::vector<test::StoredMail> mails;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Asking once is not enough: for the second request the first mail is already there and may be
    // returned alone, so the loop goes on until the number is reached or twenty seconds have
    // passed.
    while (mails.size() < count && std::chrono::steady_clock::now() < deadline) {
      mails = Servers->WaitForMails(Surname, std::chrono::milliseconds(100));
      if (mails.size() < count)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (mails.size() < count) {
      ADD_FAILURE() << "request mail " << count << " did not arrive";
      // An empty object instead of null, so the callers can still ask it for values and report
      // what is lacking.
      return nlohmann::json::object();
    }
    // The request is picked by position, which takes the file names to sort in order of arrival:
    // for count 2 it is mails[1].
    std::sort(mails.begin(), mails.end(), [](const auto& a, const auto& b) { return a.File < b.File; });
    QProcess answerer;
    answerer.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(QUORVI_SOURCE_DIR "/tests/servers/studio_answer.py"), QStringLiteral("--root"),
                    QString::fromStdString(Servers->Root().string()), QStringLiteral("--json"),
                    QString::fromStdString(mails[count - 1].File.string())});
    // Blocks until the script has ended, so its whole output is there to be parsed.
    EXPECT_TRUE(answerer.waitForFinished(30000));
    EXPECT_EQ(answerer.exitCode(), 0) << answerer.readAllStandardError().toStdString();
    // With exceptions turned off, output that is not JSON gives a discarded value, in which Codes
    // finds no identities.
    return nlohmann::json::parse(answerer.readAllStandardOutput().toStdString(), nullptr, false);
  }

  // The first identity of an answer and its first service code.
  static std::pair<QString, QString> Codes(const nlohmann::json& answer) {
    // Asks contains first, because reading a key that is absent from a const object is undefined.
    if (!answer.contains("identities") || answer["identities"].empty() || answer["identities"][0]["services"].empty()) {
      ADD_FAILURE() << "an answer without codes: " << answer.dump();
      // Two empty strings let the test run on; the failure has been recorded already.
      return {};
    }
    const auto& identity = answer["identities"][0];
    return {QString::fromStdString(identity["code"].get<std::string>()),
            QString::fromStdString(identity["services"][0]["code"].get<std::string>())};
  }

  // The proofs the studio serves for the first service of an answer.
  int ProofsOf(const nlohmann::json& answer) const {
    // No grid has -1 items, so a step waiting for this number never runs and the guard ends the
    // journey.
    if (!answer.contains("identities") || answer["identities"].empty() || answer["identities"][0]["services"].empty())
      return -1;
    const auto& identity = answer["identities"][0];
    const fs::path folder =
        Servers->Root() / identity["folder"].get<std::string>() / identity["services"][0]["folder"].get<std::string>();
    int proofs = 0;
    // The comparison is exact, so just files with the extension in capitals add one.
    for (const auto& entry : fs::directory_iterator(folder))
      proofs += entry.path().extension() == ".JPG";
    return proofs;
  }

  // In the compulsory (or any) service window: the code typed, activated, chosen.
  void ChooseServiceByCode(const QString& code) {
    // The code is captured by value, as the handler runs after this function has returned.
    test::WhenShown<ui::TForm_SelectServizio>(Watcher, [this, code](ui::TForm_SelectServizio& w) {
      Reached = "service window for " + code.toStdString();
      QTest::keyClicks(w.Edit1(), code);
      QTest::mouseClick(w.ActivateButton(), Qt::LeftButton);
      const int row = RowOf(w.StringGrid(), code);
      // The ASSERT leaves the handler alone and the window stays open; the guard timer then ends
      // the program and reports Reached.
      ASSERT_GE(row, 0) << "the service " << code.toStdString() << " was not activated";
      w.StringGrid()->selectRow(row);
      QTest::mouseClick(w.SelectButton(), Qt::LeftButton);
    });
  }

  // Runs `step` once the main window shows `proofs` thumbnails and no modal window is open.
  void WhenGridShows(int proofs, std::function<void(ui::TForm_Main&)> step) {
    // On the heap, because the function returns at once while the polling goes on in the program's
    // event loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [this, poll, proofs, step] {
      ui::TForm_Main* window = MainWindow();
      QWidget* modal = QApplication::activeModalWidget();
      Reached = "waiting for " + std::to_string(proofs) + " thumbnails: " +
                (window ? std::to_string(window->Grid()->Loader().Count()) + " shown" : "no main window") +
                (modal ? ", modal " + std::string(modal->metaObject()->className()) : "");
      // An open modal window would block the clicks of the step, so the polling goes on until it
      // is closed, even if the count is right.
      if (!window || modal || window->Grid()->Loader().Count() != proofs)
        return;
      // Stopped before the step runs: the step opens windows with event loops of their own, in
      // which the timer would fire again and start it twice.
      poll->stop();
      // Deleted later, since the timer is still sending the signal that led here.
      poll->deleteLater();
      step(*window);
    });
    poll->start(50);
  }

  // The process id sets the mails of this run apart from others kept by the servers.
  const std::string Surname = "Nuovi" + std::to_string(::getpid());
  std::string Reached = "start"; // told when the journey gets stuck
  test::StudioServers* Servers = nullptr;
  test::TempDir Data;
  test::WindowWatcher Watcher;
};

TEST_F(DemoFirstRun, FromTheCodeRequestToTheGridsOfBothIdentities) {
  const QString folder = QString::fromStdString(Data.Path().string());
  // Whatever goes wrong, the program's event loop ends.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [this] {
    ADD_FAILURE() << "the journey got stuck after: " << Reached;
    for (const QString& message : Watcher.Messages)
      ADD_FAILURE() << "message shown: " << message.toStdString();
    // A dialog runs a loop of its own, which exit alone may not leave, so the visible ones are
    // rejected before the program is told to end.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
        dialog->reject();
    QCoreApplication::exit(99);
  });
  guard.start(120000);
  Watcher.AnswerMessages({}); // none expected: each one fails the test below

  // First start: only a request can be sent; "Chiudi" ends the program.
  nlohmann::json first = nlohmann::json::object();
  // Captures by reference are fine here, as the handler runs during RunProgram below, while these
  // variables still exist.
  test::WhenShown<ui::TForm_RichiestaCode>(Watcher, [&](ui::TForm_RichiestaCode& form) {
    Reached = "first-run dialog";
    EXPECT_FALSE(form.CodeEdit()->isEnabled());
    const std::pair<const char*, std::string> values[] = {{"Edit1", "Marta"},
                                                          {"Edit7", Surname},
                                                          {"Edit2", "0521 222222"},
                                                          {"Edit3", "333 2222222"},
                                                          {"Edit4", "marta@example.org"},
                                                          {"Edit5", "Classe 2A"},
                                                          {"Edit8", "Scuola Verdi"}};
    for (const auto& [name, value] : values)
      QTest::keyClicks(form.Fields()->Edit(name), QString::fromStdString(value));
    QTest::mouseClick(form.AccettoButton(), Qt::LeftButton);
    EXPECT_TRUE(form.InviaButton()->isEnabled());
    QTest::mouseClick(form.InviaButton(), Qt::LeftButton);
    EXPECT_EQ(form.Pages()->currentIndex(), 2);
    Reached = "request sent";
    // The studio's answer is made while the dialog is still open, so the codes are known before
    // the first start ends.
    first = StudioAnswer(1);
    EXPECT_EQ(form.AnnullaButton()->text(), QStringLiteral("Chiudi"));
    QTest::mouseClick(form.AnnullaButton(), Qt::LeftButton);
  });
  // Closing the dialog without an activation ends the program with 1; no main window has been
  // opened.
  EXPECT_EQ(ui::RunProgram(folder), 1);
  // An ASSERT, because the second start needs the codes from this answer.
  ASSERT_EQ(first.value("kind", ""), "identity") << first.dump();
  EXPECT_EQ(first.value("email", ""), "marta@example.org");
  const QString identity = Codes(first).first, service = Codes(first).second;
  EXPECT_EQ(identity, QStringLiteral("SCUOLAVERDI"));
  EXPECT_TRUE(first["text"].get<std::string>().find(identity.toStdString()) != std::string::npos);

  // The restart: the code from the answer activates the identity, the service code from
  // it opens the first grid; then the customer asks for a further identity.
  nlohmann::json second = nlohmann::json::object();
  QString secondService;
  // From here to RunProgram nothing happens yet: the handlers are only laid out, for the
  // activation, the service choice and the first grid in turn.
  test::WhenShown<ui::TForm_RichiestaCode>(Watcher, [this, identity](ui::TForm_RichiestaCode& form) {
    Reached = "activation dialog";
    EXPECT_TRUE(form.CodeEdit()->isEnabled());
    QTest::keyClicks(form.CodeEdit(), identity);
    QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);
  });
  ChooseServiceByCode(service);
  // The expected number is read now from the studio's folder, which the first answer has already
  // named.
  WhenGridShows(ProofsOf(first), [&](ui::TForm_Main& window) {
    Reached = "first grid";
    EXPECT_EQ(window.TitleBar()->TitleLabel()->text(), QStringLiteral("Scuola Primaria G. Verdi"));
    test::SaveScreenshot(window, "e2e-demo-first-grid");

    test::WhenShown<ui::TForm_SelectIdentita>(Watcher, [&](ui::TForm_SelectIdentita& identities) {
      // Registered inside the identity window's handler, before the link that opens the request
      // window is followed.
      test::WhenShown<ui::TForm_RichiestaCodeIS>(Watcher, [&](ui::TForm_RichiestaCodeIS& request) {
        auto* place = request.Fields()->Edit("Edit8");
        // Emptied first, since typing adds to whatever the field already shows.
        place->clear();
        QTest::keyClicks(place, QStringLiteral("Matrimonio al lago"));
        QTest::keyClicks(request.Fields()->Edit("Edit5"), QStringLiteral("Sposi Bianchi"));
        QTest::mouseClick(request.InviaButton(), Qt::LeftButton);
        EXPECT_EQ(request.Pages()->currentIndex(), 2);
        Reached = "identity request sent";
        second = StudioAnswer(2);
        QTest::mouseClick(request.AnnullaButton(), Qt::LeftButton);
      });
      // The link is followed by its signal instead of a click on the text. The request window has
      // been dealt with when this returns, so the next line can read the codes from the second
      // answer.
      emit identities.RequestLink()->linkActivated(QStringLiteral("request"));
      const QString code = Codes(second).first, serviceCode = Codes(second).second;
      secondService = serviceCode;
      QTest::keyClicks(identities.CodeEdit(), code);
      QTest::mouseClick(identities.AttivaButton(), Qt::LeftButton);
      const int row = RowOf(identities.StringGrid(), code);
      ASSERT_GE(row, 0) << "the identity " << code.toStdString() << " was not activated";
      identities.StringGrid()->selectRow(row);
      // Has to come before the click on Seleziona, which opens the service window of the new
      // identity.
      ChooseServiceByCode(serviceCode);
      QTest::mouseClick(identities.SelezionaButton(), Qt::LeftButton);
    });
    QTest::mouseClick(window.Toolbar()->ChangeIdentity(), Qt::LeftButton);
    Reached = "identity changed";
    // Asked for after the click, not before: the second answer is filled in while the identity
    // window is open, and the number of proofs comes from it.
    WhenGridShows(ProofsOf(second), [this](ui::TForm_Main& switched) {
      Reached = "second grid";
      EXPECT_EQ(switched.TitleBar()->TitleLabel()->text(), QStringLiteral("Studio Lumen - Cerimonie ed eventi"));
      test::SaveScreenshot(switched, "e2e-demo-second-grid");
      // Closing the main window lets RunProgram return, which ends the second start.
      switched.close();
    });
  });
  // The second start on the same folder; the handlers above run inside this call.
  ui::RunProgram(folder);
  // The journey is over, so the guard must not fire during the checks.
  guard.stop();
  for (const QString& message : Watcher.Messages)
    ADD_FAILURE() << "message shown: " << message.toStdString();

  ASSERT_EQ(second.value("kind", ""), "identity") << second.dump();
  // The second request was sent from within the first identity, and the answer names it.
  EXPECT_EQ(second.value("active_identity", ""), "SCUOLAVERDI");
  EXPECT_EQ(Codes(second).first, QStringLiteral("STUDIOLUMEN"));
  const fs::path main = Data / "quorvi.dat";
  EXPECT_EQ(files::ListIdentities(main).size(), 2u);
  // Read straight from the file of the second identity, so this checks what was saved, not what a
  // window showed.
  const auto services = files::LoadServices(Data / app::kSubfolders[1] / "STUDIOLUMEN.dbs");
  // One service means that the first identity's service was not carried over to the second.
  ASSERT_EQ(services.size(), 1u);
  EXPECT_EQ(QString::fromStdString(services[0].first), secondService);
  EXPECT_TRUE(services[0].second.PreviewDownloaded);
}

} // namespace
