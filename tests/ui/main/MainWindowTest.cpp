// The main window on an activated identity with one downloaded service, against the
// local studio servers: sizes, views, search, favourites and its server messages.
#include "ui/main/MainWindow.h"
#include "core/customer/IdentityActivation.h"
#include "core/customer/ServiceDownload.h"
#include "core/db/Tdm_Main.h"
#include "core/files/IdentityCode.h"
#include "core/viewer/InfoProvino.h"
#include "ui/app/MainEvents.h"
#include "ui/app/MsgBox.h"
#include "ui/app/SearchProvino.h"
#include "ui/customer/ConnectionMode.h"
#include "ui/customer/SelectIdentita.h"
#include "ui/info/About.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ProofPage.h"
#include "ui/net/UpdateWindow.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include "MainWindowFixture.h"
#include "ui/OfferedUpdate.h"
#include "ui/Screenshot.h"
#include "ui/WindowChecks.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <fstream>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

class MainWindowTest : public test::MainWindowFixture {
protected:
  void Search(const QString& number) {
    // Registered before the click, because the search window opens and closes within it. The
    // number is captured by value, so the handler does not depend on this call's argument.
    test::WhenShown<ui::TForm_SearchProvino>(Watcher, [number](ui::TForm_SearchProvino& search) {
      QTest::keyClicks(search.Edit(), number);
      QTest::keyClick(search.Edit(), Qt::Key_Return);
    });
    Click(Window->ProofPage()->SearchButton());
  }
};

TEST_F(MainWindowTest, SizesFooterAndTitleBar) {
  Click(Window->Toolbar()->SizeButton(2));
  // Width is checked for one size and height for the other: button 2 gives thumbnails 128 wide,
  // button 1 gives them 192 high.
  EXPECT_EQ(Window->Grid()->ThumbWidth(), 128);
  Click(Window->Toolbar()->SizeButton(1));
  EXPECT_EQ(Window->Grid()->ThumbHeight(), 192);
  // The size buttons exclude each other, so choosing 1 must release 2.
  EXPECT_FALSE(Window->Toolbar()->SizeButton(2)->isChecked());

  // The footer's left margin follows the window's width: 146 at 1300, and down to 0 at 1009.
  Window->resize(1300, 800);
  EXPECT_EQ(Window->FooterLabel()->contentsMargins().left(), 146);
  Window->resize(1009, 800);
  EXPECT_EQ(Window->FooterLabel()->contentsMargins().left(), 0);

  EXPECT_EQ(Window->TitleBar()->TitleLabel()->text(), QStringLiteral("Scuola Primaria G. Verdi"));
  // The label covers part of the bar, so the gesture is tried on both: the double click on the
  // label maximises the window, the one on the bar itself restores it.
  QTest::mouseDClick(Window->TitleBar()->TitleLabel(), Qt::LeftButton);
  EXPECT_TRUE(Window->windowState() & Qt::WindowMaximized);
  QTest::mouseDClick(Window->TitleBar(), Qt::LeftButton, {}, {200, 10});
  EXPECT_FALSE(Window->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(Window->isVisible());
  // Escape must not dismiss the main window as it would a dialog.
  QTest::keyClick(Window.get(), Qt::Key_Escape);
  EXPECT_TRUE(Window->isVisible());
}

TEST_F(MainWindowTest, ViewsSearchAndSteppingAtTheEnds) {
  // The point (60, 60) falls on the first thumbnail, so the single view, page 1 of the stack,
  // opens on proof 1.
  QTest::mouseDClick(Window->Grid()->viewport(), Qt::LeftButton, {}, {60, 60});
  EXPECT_EQ(Window->Pages()->currentIndex(), 1);
  EXPECT_TRUE(Window->Toolbar()->ViewToggle()->isChecked());
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00001  - (1 di 24)"));

  Search(QStringLiteral("7"));
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00007  - (7 di 24)"));
  // The answer is queued before the search, since the message box comes up while the search is
  // still running. The number typed is padded to five digits, so 999 is reported as 00999, and a
  // failed search leaves the view on proof 7.
  Watcher.AnswerMessages({ui::mrOk});
  Search(QStringLiteral("999"));
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_EQ(Watcher.Messages[0], QStringLiteral("Il provino n. 00999 non esiste!"));
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00007  - (7 di 24)"));

  Search(QStringLiteral("24"));
  // Click asserts that the button is enabled, so this also shows that Next stays enabled on the
  // last proof and simply does not move past 24.
  Click(Window->ProofPage()->NextButton());
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00024  - (24 di 24)"));

  // The double click works both ways: on the single view it returns to the grid, page 0, where the
  // size buttons are enabled again.
  QTest::mouseDClick(Window->ProofPage()->ViewProvino(), Qt::LeftButton);
  EXPECT_EQ(Window->Pages()->currentIndex(), 0);
  EXPECT_FALSE(Window->Toolbar()->ViewToggle()->isChecked());
  EXPECT_TRUE(Window->Toolbar()->SizeButton(0)->isEnabled());
}

TEST_F(MainWindowTest, RemovingEmptyingAndExportingFavourites) {
  Click(Window->Toolbar()->ViewToggle());
  Click(Window->ProofPage()->AddToFavourites());
  Click(Window->ProofPage()->NextButton());
  Click(Window->ProofPage()->AddToFavourites());
  auto* panel = Window->Favourites();
  // The proof added last becomes the selected one, so the status reads 2 of 2 and the preview
  // shows 00002. Ordering stays disabled because being a favourite is not enough: one must also be
  // ticked.
  EXPECT_EQ(panel->Status()->text(), QStringLiteral("Foto: 2 di 2"));
  EXPECT_TRUE(panel->PreviewTitle()->text().endsWith(QStringLiteral("Foto: 00002")));
  EXPECT_FALSE(panel->OrderButton()->isEnabled());

  // Answers are used in order: the first Remove gets No and leaves two records, the second gets
  // Yes and leaves one.
  Watcher.AnswerMessages({ui::mrNo, ui::mrYes});
  Click(panel->RemoveButton());
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 2);
  Click(panel->RemoveButton());
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 1);
  EXPECT_EQ(Watcher.Messages[0], QStringLiteral("Rimuovere la foto selezionata da preferite?"));

  Watcher.AnswerMessages({ui::mrYes});
  Click(panel->ClearButton());
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 0);
  EXPECT_EQ(panel->Status()->text(), QStringLiteral("Preferite vuoto"));
  EXPECT_TRUE(panel->Picture().isNull());
  EXPECT_FALSE(panel->ViewButton()->isEnabled());
  EXPECT_FALSE(panel->RemoveButton()->isEnabled());

  // Nothing to export: told at once, no file name asked for.
  bool asked = false;
  // Rejects the dialog should it open after all, so that a regression fails on the flag instead of
  // leaving the test stuck in a modal window.
  Watcher.On<QFileDialog>([&asked](QFileDialog& dialog) {
    asked = true;
    QTimer::singleShot(0, &dialog, &QDialog::reject);
  });
  // Drops the questions asked by the removals above, so the comparison below can demand exactly
  // one message.
  Watcher.Messages.clear();
  Click(panel->ExportButton());
  EXPECT_FALSE(asked);
  EXPECT_EQ(Watcher.Messages, std::vector<QString>{QStringLiteral("Non ci sono foto preferite da esportare.")});
}

TEST_F(MainWindowTest, TheOrderButtonSaysWhyItWaitsAndAFavouriteIsTickedFromThePanel) {
  auto* panel = Window->Favourites();
  EXPECT_TRUE(panel->OrderHint()->text().startsWith(QStringLiteral("Aggiungi le foto")));
  Click(Window->Toolbar()->ViewToggle());
  Click(Window->ProofPage()->AddToFavourites());
  ASSERT_FALSE(panel->OrderButton()->isEnabled());
  EXPECT_TRUE(panel->OrderHint()->isVisible());
  EXPECT_TRUE(panel->OrderHint()->text().startsWith(QStringLiteral("Per creare l'ordine spunta")));
  // The tooltip repeats the hint, so the reason can be read on the disabled button as well.
  EXPECT_EQ(panel->OrderButton()->toolTip(), panel->OrderHint()->text());

  auto* grid = panel->Grid();
  // Finds the place of row 0, column 1 from the grid itself, so the double click does not depend
  // on row heights or column widths.
  const QRect row = grid->visualRect(grid->model()->index(0, 1));
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
  // Read from the database, not from the grid: the double click has to store the tick, and that is
  // what enables the order button. The second double click takes it away again.
  EXPECT_TRUE(Session->Database().AnyChecked());
  EXPECT_TRUE(panel->OrderButton()->isEnabled());
  EXPECT_FALSE(panel->OrderHint()->isVisible());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_FALSE(panel->OrderButton()->isEnabled());

  // The export says where the list went.
  const QString file = QString::fromStdString((Data.Path() / "preferite.csv").string());
  // The file is chosen from a zero timer, so the dialog has finished opening and its event loop is
  // running when it is accepted.
  Watcher.On<QFileDialog>([&file](QFileDialog& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog, &file] {
      dialog.selectFile(file);
      // QFileDialog makes accept() protected, while QDialog has it public, hence the cast.
      static_cast<QDialog&>(dialog).accept();
    });
  });
  Watcher.AnswerMessages({});
  Click(panel->ExportButton());
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].endsWith(file)) << Watcher.Messages[0].toStdString();
  EXPECT_TRUE(std::filesystem::exists(file.toStdString()));
}

TEST_F(MainWindowTest, TheServerMessagesDropAndRenewTheConnection) {
  Click(Window->Toolbar()->ViewToggle());
  auto* view = Window->ProofPage()->ViewProvino();
  // The starting point: logged in, the first proof arrives, so the empty one further down is due
  // to the lost connection.
  EXPECT_TRUE(view->Manager().Current()->ImageOn());

  // Logged out, and the server now refuses the account: a new proof stays empty.
  QEvent disconnect(ui::MsgFtpDisconnect);
  // sendEvent returns after the window has handled the message, so the logout is complete before
  // the server starts to refuse logins.
  QCoreApplication::sendEvent(Window.get(), &disconnect);
  Servers->SetSwitches({{"refuse_logins", {"clienti"}}});
  Click(Window->ProofPage()->NextButton());
  EXPECT_FALSE(view->Manager().Current()->ImageOn());
  // A fetch that fails must also take the progress bar away.
  EXPECT_FALSE(Window->Toolbar()->Progress()->isVisible());

  // Accepted again: the reconnect message logs in and the next proof is fetched.
  Servers->ResetSwitches();
  QEvent connect(ui::MsgFtpConnect);
  QCoreApplication::sendEvent(Window.get(), &connect);
  Click(Window->ProofPage()->NextButton());
  EXPECT_TRUE(view->Manager().Current()->ImageOn());
  // The failed fetch still moved the view to proof 2, so this second step ends on 3.
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00003  - (3 di 24)"));
}

// "Impostazioni..." of the information window: the new mode is kept and the window's
// connection made again with it.
TEST_F(MainWindowTest, ANewConnectionModeReconnectsTheWindow) {
  // Emptied first, so that any text found here afterwards must come from a new login.
  Window->Toolbar()->FtpStatus()->clear();
  test::WhenShown<ui::TForm_About>(Watcher, [this](ui::TForm_About& about) {
    // Handlers are nested in the order the windows open: this one has to be in place before the
    // click on the settings button, because the mode window is answered inside that click.
    test::WhenShown<ui::TForm_ConnectionMode>(Watcher, [](ui::TForm_ConnectionMode& dialog) {
      QTest::mouseClick(dialog.AttivaButton(), Qt::LeftButton);
      QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(about.ImpostaFtpButton(), Qt::LeftButton);
    QTest::mouseClick(about.ChiudiButton(), Qt::LeftButton);
  });
  Click(Window->TitleBar()->InfoButton());
  // Delivers what is still queued for the main window, so a posted reconnect is handled before the
  // checks.
  QCoreApplication::sendPostedEvents(Window.get());
  // Choosing active mode is stored as Passive 0.
  EXPECT_EQ(Context.ServerConfig.Passive, 0);
  EXPECT_FALSE(Window->Toolbar()->FtpStatus()->text().isEmpty()) << "logged in again";

  // The toggle shows proof 1 and Next moves to proof 2, which has to be fetched over the new
  // connection.
  Click(Window->Toolbar()->ViewToggle());
  Click(Window->ProofPage()->NextButton());
  EXPECT_TRUE(Window->ProofPage()->ViewProvino()->Manager().Current()->ImageOn());
}

// A setup started from the information window ends the program through the main
// window's own hook, once, and the window lets its caller go on.
TEST_F(MainWindowTest, ASetupStartedFromTheInformationWindowEndsTheProgramOnce) {
  test::OfferedUpdate offered(Context, "99.0.0.0", 1);
  // The published setup leaves this file behind when it runs, which is how the test can tell that
  // it was really started.
  offered.PublishSetup(Data.Path() / "setup-ran");
  int ended = 0;
  // Replaces the hook that would end the program with a counter, so the test process lives on and
  // a second call would show as 2.
  Window->EndForUpdate = [&ended] { ++ended; };
  Watcher.AnswerMessages({});
  // Handlers are matched by window type, so the update window's can be registered first although
  // the information window opens before it.
  test::WhenShown<ui::TForm_Update>(
      Watcher, [](ui::TForm_Update& update) { QTest::mouseClick(update.AggiornaButton(), Qt::LeftButton); });
  test::WhenShown<ui::TForm_About>(Watcher, [](ui::TForm_About& about) {
    QTest::mouseClick(about.Tab(2), Qt::LeftButton);
    QTest::mouseClick(about.UpdateButton(), Qt::LeftButton);
  });
  Click(Window->TitleBar()->InfoButton());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(Watcher.Messages.empty());
  // Both windows must have closed by themselves; a modal one left open would block the main
  // window.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The setup runs as a process of its own, so its file may appear some time after the click
  // returns.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(Data.Path() / "setup-ran"); }, 60000));
}

TEST_F(MainWindowTest, ErasingTheActiveIdentityMovesOnEvenWithoutTheServer) {
  // Gives the window another identity to move on to once its own is erased.
  ASSERT_TRUE(customer::ActivateIdentity(Context, "STUDIOLUMEN"));
  // The server drops the control connection at the next NOOP and refuses to log in again, so
  // neither the old connection nor a new one can help with the change.
  Servers->SetSwitches({{"refuse_logins", {"clienti"}}, {"ftp_close_control_on", {"NOOP"}}});
  test::WhenShown<ui::TForm_SelectIdentita>(Watcher, [this](ui::TForm_SelectIdentita& w) {
    // The row is found by the code in column 2, so the test does not depend on how the identities
    // are sorted.
    for (int row = 0; row < w.StringGrid()->rowCount(); ++row)
      if (w.StringGrid()->item(row, 2)->text() == QStringLiteral("SCUOLAVERDI"))
        w.StringGrid()->selectRow(row);
    Watcher.AnswerMessages({ui::mrYes});
    QTest::mouseClick(w.EliminaButton(), Qt::LeftButton);
    // Leaving the identity window leads to the service window, so its handler must be ready before
    // the click below.
    test::WhenShown<ui::TForm_SelectServizio>(
        Watcher, [](ui::TForm_SelectServizio& services) { services.AnnullaButton()->click(); });
    // The window is cancelled, yet the identity still changes, because the active one no longer
    // exists.
    QTest::mouseClick(w.AnnullaButton(), Qt::LeftButton);
  });
  Click(Window->Toolbar()->ChangeIdentity());
  EXPECT_EQ(Context.ActiveIdentityCode, "STUDIOLUMEN");
  EXPECT_FALSE(fs::exists(Context.IdentityFolder / "SCUOLAVERDI.db"));
  EXPECT_TRUE(fs::exists(Context.IdentityFolder / "STUDIOLUMEN.db"));
  // The service window was cancelled too, so no service is open and the grid stays empty.
  EXPECT_EQ(Window->Grid()->Loader().Count(), 0);
}

TEST_F(MainWindowTest, ChangingIdentityEmptiesTheViewsUntilAServiceIsOpen) {
  // Moves to the single view and to proof 2 first, so that the page, the counter and the picture
  // all have something to lose.
  Click(Window->Toolbar()->ViewToggle());
  Click(Window->ProofPage()->NextButton());
  ASSERT_EQ(Counter(), QStringLiteral("Foto: 00002  - (2 di 24)"));
  ASSERT_TRUE(customer::ActivateIdentity(Context, "STUDIOLUMEN"));

  test::WhenShown<ui::TForm_SelectIdentita>(Watcher, [this](ui::TForm_SelectIdentita& w) {
    for (int row = 0; row < w.StringGrid()->rowCount(); ++row)
      if (w.StringGrid()->item(row, 2)->text() == QStringLiteral("STUDIOLUMEN"))
        w.StringGrid()->selectRow(row);
    test::WhenShown<ui::TForm_SelectServizio>(
        Watcher, [](ui::TForm_SelectServizio& services) { services.AnnullaButton()->click(); });
    QTest::mouseClick(w.SelezionaButton(), Qt::LeftButton);
  });
  Click(Window->Toolbar()->ChangeIdentity());
  ASSERT_EQ(Context.ActiveIdentityCode, "STUDIOLUMEN");
  // The choice is also written to the main data file, not just held in memory.
  EXPECT_EQ(files::ReadIdentityCode(Context.MainDataFile), "STUDIOLUMEN") << "the next start comes back here";

  // Nothing of the old service is left to show or to act on.
  auto* view = Window->ProofPage()->ViewProvino();
  EXPECT_EQ(Window->Pages()->currentIndex(), 0);
  EXPECT_FALSE(Window->Toolbar()->ViewToggle()->isChecked());
  EXPECT_FALSE(Window->Toolbar()->ViewToggle()->isEnabled());
  EXPECT_EQ(Window->Grid()->Loader().Count(), 0);
  EXPECT_EQ(view->CountProvini(), 0);
  EXPECT_EQ(view->Manager().Current(), nullptr);
  EXPECT_TRUE(view->Picture().isNull());
  // With no proofs the spacing differs from the usual counter: three spaces before the dash and
  // two after it.
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00000   -  (0 di 0)"));
  for (QAbstractButton* button : {Window->ProofPage()->AddToFavourites(), Window->ProofPage()->NextButton(),
                                  Window->ProofPage()->PriorButton(), Window->ProofPage()->SearchButton()})
    EXPECT_FALSE(button->isEnabled());
  // Called directly, because a disabled button would swallow the click: the handler itself must
  // add nothing when no proof is current.
  Window->btnAddToPreferiteClick();
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 0);

  // A double click on the empty grid asks for a service; once open, its proofs show.
  ChooseServiceWhenAsked(QStringLiteral("CERIMO26"));
  QTest::mouseDClick(Window->Grid()->viewport(), Qt::LeftButton, {}, {60, 60});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Grid()->Loader().Count() == 24; }, 30000));
  Click(Window->Toolbar()->ViewToggle());
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00001  - (1 di 24)"));
  EXPECT_FALSE(view->Picture().isNull());
  Click(Window->ProofPage()->AddToFavourites());
  // The new favourite carries the number of the service just opened.
  EXPECT_EQ(Session->Database().SQLPreferite().Get("SERVIZIO").AsString(), "20001");
}

TEST_F(MainWindowTest, AnotherServiceOpensOnItsFirstProofInView) {
  auto* grid = Window->Grid();
  grid->setFocus();
  // Page Down scrolls the grid without changing the active proof, which is why the single view
  // below still opens on proof 1.
  for (int i = 0; i < 4; ++i)
    QTest::keyClick(grid, Qt::Key_PageDown);
  // Without a scrolled grid the later check for position 0 would prove nothing, so the test stops
  // here.
  ASSERT_GT(grid->VertPosition(), 0);
  Click(Window->Toolbar()->ViewToggle());
  ASSERT_EQ(Counter(), QStringLiteral("Foto: 00001  - (1 di 24)"));
  // Kept to compare with the new service's first proof: both are numbered 00001, so the counter
  // alone could not reveal an old picture still showing.
  const QImage first = Window->ProofPage()->ViewProvino()->Picture();

  ChooseServiceWhenAsked(QStringLiteral("RECITA26"));
  Click(Window->Toolbar()->OpenService());
  // The list is complete when the click returns, with 20 proofs instead of 24, so no wait is
  // needed.
  ASSERT_EQ(grid->Loader().Count(), 20);
  EXPECT_EQ(grid->Loader().ActiveIndex(), 0);
  EXPECT_EQ(grid->VertPosition(), 0);
  EXPECT_EQ(Window->Pages()->currentIndex(), 0);

  // The single view starts on the new service's first proof, fetched from the server.
  Click(Window->Toolbar()->ViewToggle());
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00001  - (1 di 20)"));
  EXPECT_TRUE(Window->ProofPage()->ViewProvino()->Manager().Current()->ImageOn());
  EXPECT_NE(Window->ProofPage()->ViewProvino()->Picture(), first);
}

TEST_F(MainWindowTest, AProofThatDoesNotDecodeIsToldAndFetchedAgainLater) {
  Click(Window->Toolbar()->ViewToggle());
  auto* view = Window->ProofPage()->ViewProvino();
  test::TempDir standIns;
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the server is told to serve it.
  std::ofstream(standIns / "page.html") << "<html><body>404 Not Found</body></html>";
  nlohmann::json served;
  // The switch maps a path below the server's root, written with forward slashes, to the local
  // file sent in its place. The transfer itself succeeds; it is the decoding that fails.
  served[fs::relative(Servers->Root() / "scuolaverdi" / "ritratti2026" / "00002.JPG", Servers->Root())
             .generic_string()] = (standIns / "page.html").string();
  Servers->SetSwitches({{"ftp_serve_files", served}});
  Watcher.AnswerMessages({});
  Watcher.On<ui::TForm_MsgBox>([](ui::TForm_MsgBox& box) { test::SaveScreenshot(box, "damaged_proof_message"); });
  Click(Window->ProofPage()->NextButton());
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].startsWith("Il provino 00002.JPG ricevuto dal server non è un'immagine valida"))
      << Watcher.Messages[0].toStdString();
  // The view does move to proof 2, but the bad file must not count as its image, or the proof
  // would not be fetched again later.
  EXPECT_FALSE(view->Manager().Current()->ImageOn());
  EXPECT_FALSE(Window->Toolbar()->Progress()->isVisible());
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00002  - (2 di 24)"));

  // The server mended: shown again, the proof is fetched.
  Servers->ResetSwitches();
  Click(Window->ProofPage()->PriorButton());
  Click(Window->ProofPage()->NextButton());
  EXPECT_TRUE(view->Manager().Current()->ImageOn());
  // Still the one message from the first attempt: the second fetch succeeds without a word.
  EXPECT_EQ(Watcher.Messages.size(), 1u);
}

} // namespace

TEST_F(MainWindowTest, EveryCaptionReadsOnItsBackgroundInBothViews) {
  Click(Window->Toolbar()->ViewToggle());
  // A favourite fills the panel, so its captions are checked with content as well.
  Click(Window->ProofPage()->AddToFavourites());
  // Leaves time for pending layout and painting before the captions are examined.
  QTest::qWait(50);
  test::ExpectReadableCaptions(*Window, "single view");
  test::SaveScreenshot(*Window, "main-window-single-view");
  Click(Window->Toolbar()->ViewToggle());
  QTest::qWait(50);
  test::ExpectReadableCaptions(*Window, "grid");
  test::SaveScreenshot(*Window, "main-window-grid");
}

TEST(ProofProgressText, PercentOfAKnownSizeElseTheBytes) {
  const struct {
    // The percentage is received over size, 40768 of 81536 being 50%, and stops at 100% even when
    // more arrives than announced, as with 90000. A size of 0 or -1 counts as unknown and gives
    // the bytes.
    int64_t Received, Size;
    const char* Text;
  } cases[] = {{0, 81536, "0%"},       {40768, 81536, "50%"},     {81536, 81536, "100%"},
               {90000, 81536, "100%"}, {81536, 0, "81.536 byte"}, {512, -1, "512 byte"}};
  for (const auto& c : cases)
    EXPECT_EQ(ui::ProofProgressText(c.Received, c.Size), QString::fromUtf8(c.Text)) << c.Received << " " << c.Size;
}

TEST_F(MainWindowTest, TheSingleViewSaysWhichProofIsBeingFetchedAndHowFar) {
  Click(Window->Toolbar()->ViewToggle());
  QProgressBar* bar = Window->Toolbar()->Progress();
  QLabel* note = Window->ProofPage()->FetchingNote();
  QStringList formats, notes;
  bool shot = false;
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
    // A value of 0 is the bar being reset, not progress.
    if (value <= 0)
      return;
    formats << bar->format();
    // A hidden note is recorded as an empty string, so a fetch that shows none fails the check on
    // the first entry.
    notes << (note->isVisible() ? note->text() : QString());
    if (!shot) {
      shot = true;
      test::SaveScreenshot(*Window, "main-window-fetching-proof");
    }
  });
  Click(Window->ProofPage()->NextButton());
  // Stops the test when no progress was seen: the loop would pass without checking anything, and
  // first() needs a list that is not empty.
  ASSERT_FALSE(formats.isEmpty());
  for (const QString& format : formats)
    EXPECT_TRUE(QRegularExpression("^[0-9]{1,3}%$").match(format).hasMatch()) << format.toStdString();
  // The texts gathered above lag one step behind the values, so the final 100% is read from the
  // bar itself.
  EXPECT_EQ(bar->format(), "100%"); // the bar is told its value first, then its text
  EXPECT_TRUE(notes.first().startsWith("Scaricamento della foto 00002 in corso...")) << notes.first().toStdString();
  EXPECT_FALSE(note->isVisible());
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00002  - (2 di 24)"));
}
