// A new customer from the first start to favourites and a second identity, through the
// real windows and the local studio servers.
#include "core/app/AppContext.h"
#include "core/customer/IdentitySession.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "core/viewer/InfoProvino.h"
#include "ui/app/MsgBox.h"
#include "ui/customer/CustomerFields.h"
#include "ui/customer/RichiestaCode.h"
#include "ui/customer/SelectIdentita.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProofPage.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include "support/StudioServers.h"
#include "support/TempDir.h"
#include "ui/Screenshot.h"
#include "ui/WindowWatcher.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

// The wait for the grid ends when this number of proofs is listed, so it has to match what the
// local servers offer for RITRATTI.
constexpr int kRitrattiProofs = 24;
constexpr int kCerimoniaProofs = 24;

// Read in binary mode, so the \r\n line ends of the exported list arrive unchanged.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A click on a disabled button would do nothing and go unnoticed. The ASSERT leaves just this
// function, so the test goes on and later checks may fail as well.
void Click(QAbstractButton* button) {
  ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

int RowOf(QTableWidget* grid, int column, const QString& text) {
  // A table cell without an item gives a null pointer, so the item is tested before its text is
  // read.
  for (int row = 0; row < grid->rowCount(); ++row)
    if (grid->item(row, column) && grid->item(row, column)->text() == text)
      return row;
  return -1;
}

// Holds what both journeys need: the servers, a data folder of their own, the context and the
// windows. The journeys first call RequestAndActivate, which leaves an active identity in Context,
// and then OpenMainWindow, which builds the session on it.
class CustomerJourney : public ::testing::Test {
protected:
  void SetUp() override {
    Servers = &test::StudioServers::Get();
    app::InitContext(Context, Data.Path(), app::LoadStudioSettings(Servers->ClientIni().parent_path(), {}));
  }
  // The switches belong to the servers, not to the fixture, so a refused login left on would
  // disturb the next test.
  void TearDown() override { Servers->ResetSwitches(); }

  // First start: the request mail, then, "after a restart", the activation by code.
  void RequestAndActivate(const std::string& code) {
    {
      // This form lives in a block of its own: closing it and making another on the same context
      // plays the restart.
      ui::TForm_RichiestaCode form(Context);
      form.show();
      EXPECT_FALSE(form.CodeEdit()->isEnabled());
      // Names and values are paired by position, so both lists must keep the same order and
      // length. Edit7 receives the surname that is looked for in the mails and in the saved data.
      const char* names[] = {"Edit1", "Edit7", "Edit2", "Edit3", "Edit4", "Edit5", "Edit8"};
      const char* values[] = {"Giulia",    Surname.c_str(), "0521 111111", "333 1111111", "giulia@example.org",
                              "Classe 3B", "Scuola Verdi"};
      for (int i = 0; i < 7; ++i)
        QTest::keyClicks(form.Fields()->Edit(names[i]), QString::fromUtf8(values[i]));
      // Filled fields are not enough; the button is enabled after the consent has been ticked.
      EXPECT_FALSE(form.InviaButton()->isEnabled());
      Click(form.AccettoButton());
      Click(form.InviaButton());
      EXPECT_EQ(form.Pages()->currentIndex(), 2);
      // The surname contains the process id, so mails from other runs are not counted and exactly
      // one is expected.
      const auto mails = Servers->WaitForMails(Surname);
      ASSERT_EQ(mails.size(), 1u);
      EXPECT_NE(mails[0].Content.find("RICHIESTA CODICE ATTIVAZIONE"), std::string::npos);
      EXPECT_NE(mails[0].Content.find("giulia@example.org"), std::string::npos);
    }
    ui::TForm_RichiestaCode form(Context);
    form.show();
    // The request sent before has been remembered: the code can be typed now, and the customer's
    // data are filled in again.
    ASSERT_TRUE(form.CodeEdit()->isEnabled());
    EXPECT_EQ(form.Fields()->Edit("Edit7")->text().toStdString(), Surname);
    // An unknown code shows the error and the button for the FTP settings, activates nothing and
    // leaves the form open for the next attempt.
    QTest::keyClicks(form.CodeEdit(), "nonesiste01");
    Click(form.AttivaButton());
    EXPECT_TRUE(form.ErrorLabel()->isVisible());
    EXPECT_EQ(form.ErrorLabel()->text(), QStringLiteral("ERRORE! Codice non valido o connessione assente."));
    EXPECT_TRUE(form.ImpostaFtpButton()->isVisible());
    EXPECT_TRUE(Context.ActiveIdentityCode.empty());
    // Typed keys are added to the text already there, so the wrong code has to go first.
    form.CodeEdit()->clear();
    QTest::keyClicks(form.CodeEdit(), QString::fromStdString(code));
    Click(form.AttivaButton());
    EXPECT_EQ(form.result(), ui::mrOk);
    EXPECT_EQ(Context.ActiveIdentityCode, code);
  }

  // The main window with its compulsory first service choice: the service activated by
  // code, then selected and downloaded.
  void OpenMainWindow(const QString& serviceCode) {
    Session = std::make_unique<customer::TIdentitySession>(Context);
    Window = std::make_unique<ui::TForm_Main>(*Session);
    // An empty function, so a restart asked for by the window does nothing to the test process.
    Window->Restart = [] {};
    // Registered before the main window is shown, because that opens the service choice, which has
    // to be answered for the journey to go on.
    test::WhenShown<ui::TForm_SelectServizio>(Watcher, [serviceCode](ui::TForm_SelectServizio& w) {
      // At the first choice there is no way to cancel; the second identity's window further down
      // does offer the button.
      EXPECT_FALSE(w.AnnullaButton()->isVisible());
      // Typed in small letters but looked up in capitals below, so the entry must accept either.
      QTest::keyClicks(w.Edit1(), serviceCode.toLower());
      QTest::mouseClick(w.ActivateButton(), Qt::LeftButton);
      const int row = RowOf(w.StringGrid(), 2, serviceCode);
      EXPECT_GE(row, 0);
      w.StringGrid()->selectRow(row);
      QTest::mouseClick(w.SelectButton(), Qt::LeftButton);
    });
    Window->resize(1280, 800);
    Window->show();
  }

  const std::string Surname = "Rossi" + std::to_string(::getpid());
  test::StudioServers* Servers = nullptr;
  test::TempDir Data;
  // The session refers to the context and the window to the session. Members are destroyed in
  // reverse order, so the window goes first and the context outlives both.
  app::AppContext Context;
  std::unique_ptr<customer::TIdentitySession> Session;
  std::unique_ptr<ui::TForm_Main> Window;
  test::WindowWatcher Watcher;
};

TEST_F(CustomerJourney, FromTheFirstStartToFavouritesAndASecondIdentity) {
  RequestAndActivate("SCUOLAVERDI");
  const fs::path main = Context.MainDataFile;
  EXPECT_EQ(files::ReadIdentity("SCUOLAVERDI", main)->Title, "Scuola Primaria G. Verdi");
  EXPECT_EQ(files::ReadUserReference(main).LastName, Surname);
  // Files are looked for under the indexes 0 to 3, while the versions below are checked for the
  // full kPriceListCount.
  for (int index = 0; index < 4; ++index)
    EXPECT_TRUE(fs::exists(files::PriceListPath(Context.IdentityFolder, "SCUOLAVERDI", index))) << index;
  for (int index = 0; index < files::kPriceListCount; ++index)
    EXPECT_EQ(files::ReadPriceListVersion(main, index), 1) << index;

  OpenMainWindow("RITRATTI");
  // Keeps handling events while the previews download and ends as soon as the count is reached;
  // sixty seconds is the limit, not the usual wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Grid()->Loader().Count() == kRitrattiProofs; }, 60000));
  // A copy, not a reference: the record is still needed after the identity has changed and the
  // context holds other services.
  const files::ServiceRecord service = Context.Services->at(Context.CurrentServiceIndex).second;
  EXPECT_TRUE(service.PreviewDownloaded);
  EXPECT_EQ(Window->TitleBar()->TitleLabel()->text(), QStringLiteral("Scuola Primaria G. Verdi"));
  EXPECT_TRUE(Window->Toolbar()->StatusLine()->text().endsWith(QStringLiteral("Numero Provini: 24")));
  {
    // The package is closed again at the end of the block, before the single view stores a picture
    // in it.
    files::TDataFile proofs(Context.ProofsFolder / service.PhotoPackage);
    EXPECT_EQ(proofs.ListKeys("DATA").size(), static_cast<size_t>(kRitrattiProofs));
  }
  // Gives the thumbnails time to be painted before the screenshot.
  QTest::qWait(200);
  test::SaveScreenshot(*Window, "e2e-main-grid");

  // The single view fetches the full proof once and keeps it.
  Click(Window->Toolbar()->ViewToggle());
  auto* view = Window->ProofPage()->ViewProvino();
  EXPECT_EQ(Window->Pages()->currentIndex(), 1);
  ASSERT_NE(view->Manager().Current(), nullptr);
  // The grid needed just the previews; opening the single view is what fetched the full picture
  // and stored it.
  EXPECT_TRUE(view->Manager().Current()->ImageOn());
  EXPECT_FALSE(view->Picture().isNull());
  EXPECT_EQ(Window->ProofPage()->Counter()->text(), QStringLiteral("Foto: 00001  - (1 di 24)"));

  // Favourites: added, refused the second time, exported.
  Click(Window->ProofPage()->AddToFavourites());
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 1);
  // The answer is set before the click, because the message waits for it while the click is still
  // being handled.
  Watcher.AnswerMessages({ui::mrOk});
  Click(Window->ProofPage()->AddToFavourites());
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].contains(QStringLiteral("La foto è già presente tra le preferite!")));
  // The refused photo must not have been added a second time.
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 1);
  Click(Window->ProofPage()->NextButton());
  Click(Window->ProofPage()->AddToFavourites());
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 2);
  EXPECT_EQ(Window->Favourites()->Status()->text(), QStringLiteral("Foto: 2 di 2"));
  EXPECT_FALSE(Window->Favourites()->Picture().isNull());
  QTest::qWait(100);
  test::SaveScreenshot(*Window, "e2e-main-single-view");

  const fs::path csv = Data / "lista.csv";
  // Set up before the click that opens the dialog. The file dialog's accept is protected in C++,
  // so it is called by name as a slot.
  test::WhenShown<QFileDialog>(Watcher, [&csv](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(csv.string()));
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  Click(Window->Favourites()->ExportButton());
  // One line for each favourite, with the service number in the middle and the photo number last,
  // in the order they were added.
  EXPECT_EQ(ReadAll(csv), "0;" + service.Number + ";00001\r\n0;" + service.Number + ";00002\r\n");

  // Without the server a stored proof still shows; one never fetched stays empty.
  Servers->SetSwitches({{"refuse_logins", {"clienti"}}, {"ftp_close_control_on", {"NOOP"}}});
  // From photo 2 back to 1, which was fetched before; the two steps forward then pass 2 and reach
  // 3, the first one without a stored picture.
  Click(Window->ProofPage()->PriorButton());
  EXPECT_FALSE(view->Picture().isNull());
  Click(Window->ProofPage()->NextButton());
  Click(Window->ProofPage()->NextButton());
  EXPECT_FALSE(view->Manager().Current()->ImageOn());
  EXPECT_EQ(Window->ProofPage()->Counter()->text(), QStringLiteral("Foto: 00003  - (3 di 24)"));
  // The servers are needed again, as activating the second identity asks them for its data.
  Servers->ResetSwitches();

  // A second identity, switched to; then the first one deleted with its data.
  test::WhenShown<ui::TForm_SelectIdentita>(Watcher, [this](ui::TForm_SelectIdentita& w) {
    QTest::keyClicks(w.CodeEdit(), "STUDIOLUMEN");
    QTest::mouseClick(w.AttivaButton(), Qt::LeftButton);
    const int row = RowOf(w.StringGrid(), 2, QStringLiteral("STUDIOLUMEN"));
    EXPECT_GE(row, 0);
    w.StringGrid()->selectRow(row);
    // Registered inside the first handler, ahead of the click on Seleziona that opens the service
    // window. The new identity has no services yet, and this time the choice may be cancelled.
    test::WhenShown<ui::TForm_SelectServizio>(Watcher, [](ui::TForm_SelectServizio& services) {
      EXPECT_EQ(services.StringGrid()->rowCount(), 0);
      EXPECT_TRUE(services.AnnullaButton()->isVisible());
      QTest::mouseClick(services.AnnullaButton(), Qt::LeftButton);
    });
    QTest::mouseClick(w.SelezionaButton(), Qt::LeftButton);
  });
  Click(Window->Toolbar()->ChangeIdentity());
  EXPECT_EQ(Context.ActiveIdentityCode, "STUDIOLUMEN");
  EXPECT_EQ(Window->TitleBar()->TitleLabel()->text().toStdString(), Context.ActiveIdentity.Title);
  // No service was chosen, so the grid is empty; the favourites of the first identity do not show
  // under the second.
  EXPECT_EQ(Window->Grid()->Loader().Count(), 0);
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 0);

  const fs::path oldPackage = Context.ProofsFolder / service.PhotoPackage;
  // Switching alone deletes nothing; the package goes when its identity is deleted below.
  EXPECT_TRUE(fs::exists(oldPackage));
  test::WhenShown<ui::TForm_SelectIdentita>(Watcher, [this](ui::TForm_SelectIdentita& w) {
    // The row of the identity that is not active is chosen, so the deletion needs no switch; mrYes
    // answers the question that comes before it.
    w.StringGrid()->selectRow(RowOf(w.StringGrid(), 2, QStringLiteral("SCUOLAVERDI")));
    Watcher.AnswerMessages({ui::mrYes});
    QTest::mouseClick(w.EliminaButton(), Qt::LeftButton);
    EXPECT_EQ(w.StringGrid()->rowCount(), 1);
    QTest::mouseClick(w.AnnullaButton(), Qt::LeftButton);
  });
  Click(Window->Toolbar()->ChangeIdentity());
  EXPECT_EQ(Context.ActiveIdentityCode, "STUDIOLUMEN");
  // Deleting reaches the proofs, the identity's database and its entry in the main data file.
  EXPECT_FALSE(fs::exists(oldPackage));
  EXPECT_FALSE(fs::exists(Context.IdentityFolder / "SCUOLAVERDI.db"));
  EXPECT_EQ(files::ListIdentities(main), std::vector<std::string>{"STUDIOLUMEN"});
}

// The service is downloaded once while the servers answer, and then the program is opened again
// with logins refused, so what it shows has to come from the data folder.
TEST_F(CustomerJourney, ADeadServerLeavesTheProgramUsableWithWhatItHas) {
  RequestAndActivate("STUDIOLUMEN");
  OpenMainWindow("CERIMO26");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Grid()->Loader().Count() == kCerimoniaProofs; }, 60000));
  // The window refers to the session and must go first. The context stays, with its active
  // identity.
  Window.reset();
  Session.reset();

  Servers->SetSwitches({{"refuse_logins", {"clienti", "quorvi"}}});
  Session = std::make_unique<customer::TIdentitySession>(Context);
  Window = std::make_unique<ui::TForm_Main>(*Session);
  test::WhenShown<ui::TForm_SelectServizio>(Watcher, [](ui::TForm_SelectServizio& w) {
    // No code is typed here: the service activated earlier is still listed and can be chosen
    // without the servers.
    w.StringGrid()->selectRow(0);
    QTest::mouseClick(w.SelectButton(), Qt::LeftButton);
  });
  Window->show();
  // The same number of proofs as before, now from the package on disk.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Grid()->Loader().Count() == kCerimoniaProofs; }, 30000));
  Click(Window->Toolbar()->ViewToggle());
  auto* view = Window->ProofPage()->ViewProvino();
  ASSERT_NE(view->Manager().Current(), nullptr);
  // The proof is listed but its full picture was never fetched; it can be made a favourite all the
  // same.
  EXPECT_FALSE(view->Manager().Current()->ImageOn());
  Click(Window->ProofPage()->AddToFavourites());
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 1);
  Click(Window->Toolbar()->ViewToggle());
  EXPECT_EQ(Window->Pages()->currentIndex(), 0);
}

} // namespace
