/*
 * Drives the service selection window as a customer would, by mouse and keyboard, against a test
 * server, and checks the result code, the chosen index, the files on disk and the saved service
 * list. Where SelectServizio opens the window itself, the actions are handed to the watcher before
 * the call, because the call returns only once the choice is made. Elsewhere the form is built and
 * shown directly, so that it can be checked between clicks. The watcher also answers and records
 * the messages and catches the download window. Services are first activated through core, and
 * downloaded there too when a test needs one already stored.
 */
#include "ui/services/SelectServizio.h"
#include "core/files/DataFile.h"
#include "core/net/UpdateProgress.h"
#include "ui/services/DownPreview.h"

#include "ServiceWindowFixture.h"
#include "ui/Screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <fstream>

using namespace quorvi;
namespace fs = std::filesystem;
using test::ServiceWindowTest;
using test::WhenShown;
using ui::TForm_DownPreview;
using ui::TForm_SelectServizio;

namespace {

// Clicks the middle of the cell in column 1. The rectangle is in viewport coordinates, so the
// click goes to the viewport and not to the grid. The row must already have an item in that
// column.
void ClickRow(QTableWidget& grid, int row) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, 1)).center());
}

// Takes the labels at any depth, hidden ones too, in no order a caller should count on: the tests
// only ask whether a text is contained.
QStringList LabelTexts(const QWidget& window) {
  QStringList texts;
  for (const QLabel* label : window.findChildren<QLabel*>())
    texts << label->text();
  return texts;
}

} // namespace

// Follows one download from the click on Seleziona to the stored packages, recording each step of
// the bar with the status shown at that moment.
TEST_F(ServiceWindowTest, SelezionaDownloadsANewServiceThroughTheDownloadWindow) {
  ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI"));
  // Half a second long, so that the window shows the bar on its way between updates.
  const auto packageBytes = static_cast<int64_t>(fs::file_size(ServerFolder("ritratti2026") / "Preview.qrv"));
  // The rate is twice the package per second: 100000 bytes would go at 200000 bytes a second and
  // take 0.5 s, whatever the size of the package.
  test::FailureSwitches slow(nlohmann::json{{"ftp_throttle_bytes_per_second", packageBytes * 2}});
  std::vector<std::pair<int, QString>> progress;
  QStringList downloadTexts;
  bool pictured = false;
  Watcher.On<TForm_DownPreview>([&](TForm_DownPreview& window) {
    downloadTexts = LabelTexts(window) << window.windowTitle();
    // The label is read while the bar is changing, so the checks below also need the window to
    // write the status before it moves the bar.
    QObject::connect(window.ProgressBar(), &QProgressBar::valueChanged, &window, [&](int value) {
      progress.emplace_back(value, window.StatusLabel()->text());
      // Values from 300 up to just below the maximum mean the download is still running. The flag
      // is set before the picture is taken, so a later step of the bar does not come in here
      // again.
      if (!pictured && value >= 300 && value < ui::kProgressMax) {
        pictured = true;
        test::SaveScreenshot(window, "download_window");
        // Closing the window does not end it while it downloads.
        window.close();
        EXPECT_TRUE(window.isVisible());
      }
    });
  });
  WhenShown<TForm_SelectServizio>(Watcher, [](TForm_SelectServizio& form) {
    EXPECT_TRUE(form.AnnullaButton()->isVisible());
    EXPECT_FALSE(form.RedownloadButton()->isVisible()); // not downloaded yet
    QTest::mouseClick(form.SelectButton(), Qt::LeftButton);
  });
  // Starts at -1, so that the 0 expected below can only have been written by the call.
  int index = -1;
  EXPECT_EQ(ui::SelectServizio(nullptr, Context, index, true, {}, {}), customer::kServiceChosen);
  EXPECT_EQ(index, 0);

  EXPECT_TRUE(downloadTexts.contains("Quorvi"));
  EXPECT_TRUE(downloadTexts.contains("Download del servizio selezionato"));
  EXPECT_TRUE(
      downloadTexts.contains("Attendere che il servizio venga scaricato, potrebbero essere necessari alcuni minuti"));
  EXPECT_TRUE(pictured);
  // Stops the test here if the bar never moved, because back() on an empty vector is undefined.
  ASSERT_FALSE(progress.empty());
  const QRegularExpression status("^Stato: [0-9.]+K di [0-9.]+K$");
  for (const auto& [value, text] : progress) {
    // A bar still at 0 may come before the first figures, so its text is not checked.
    if (value > 0) {
      EXPECT_TRUE(status.match(text).hasMatch()) << text.toStdString();
    }
  }
  const fs::path serverPreview = ServerFolder("ritratti2026") / "Preview.qrv";
  const auto size = static_cast<int64_t>(fs::file_size(serverPreview));
  EXPECT_EQ(progress.back().first, ui::kProgressMax);
  // The last status must give the whole size as both figures, so the window may not close on an
  // older block's text.
  EXPECT_EQ(progress.back().second.toStdString(), net::ProgressStatus(size, size));

  EXPECT_EQ(test::ReadBytes(Context.ProofsFolder / Service(0).ThumbPackage), test::ReadBytes(serverPreview));
  EXPECT_EQ(Service(0).PreviewDownloaded, 1);
  // Read again from the services file, so the flag has to be saved and not just set in memory.
  EXPECT_EQ(files::ReadService(Context.ServicesFile, "RITRATTI")->PreviewDownloaded, 1);
  EXPECT_FALSE(files::TDataFile(Context.ProofsFolder / Service(0).PhotoPackage, true).ListKeys("DATA").empty());
}

// Opens the window twice over the same two services: first confirming the one already open, then
// moving to the other from the code field.
TEST_F(ServiceWindowTest, TheOpenServiceGivesTwoAndEnterInTheCodeFieldSelectsTheHighlightedOne) {
  ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI"));
  ASSERT_TRUE(customer::ActivateService(Context, "RECITA26"));
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  // Marks service 0 as the open one. Choosing it again then counts as no change, while row 1 below
  // is a real choice.
  Context.CurrentServiceIndex = 0;
  int index = 0;

  // The compulsory choice: no Annulla, no Riscarica, Escape does nothing.
  WhenShown<TForm_SelectServizio>(Watcher, [](TForm_SelectServizio& form) {
    EXPECT_FALSE(form.AnnullaButton()->isVisible());
    EXPECT_FALSE(form.RedownloadButton()->isVisible());
    // The window was opened with false, so there is no way out but a choice: Escape must leave it
    // visible for the click that follows.
    QTest::keyClick(form.StringGrid(), Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.SelectButton(), Qt::LeftButton);
  });
  EXPECT_EQ(ui::SelectServizio(nullptr, Context, index, false, {}, {}), customer::kServiceUnchanged);
  EXPECT_EQ(index, 0);

  WhenShown<TForm_SelectServizio>(Watcher, [](TForm_SelectServizio& form) {
    ClickRow(*form.StringGrid(), 1);
    // Ten small letters go in and eight capitals stay: the field cuts at the length of a code and
    // raises the case. Return then selects row 1 and leaves the typed code alone.
    QTest::keyClicks(form.Edit1(), "abcdefghij");
    EXPECT_EQ(form.Edit1()->text(), "ABCDEFGH");
    QTest::keyClick(form.Edit1(), Qt::Key_Return);
  });
  EXPECT_EQ(ui::SelectServizio(nullptr, Context, index, true, {}, {}), customer::kServiceChosen);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Service(1).PreviewDownloaded, 1);
  EXPECT_EQ(Context.Services->size(), 2u); // the code is activated only by its button
  EXPECT_FALSE(fs::exists(Data / "ABCDEFGH.qrs"));
}

// With no service activated the grid has no rows, so each way of confirming must find nothing to
// select and open no download window.
TEST_F(ServiceWindowTest, WithoutServicesSelezionaIsDisabledAndEnterDoesNothing) {
  int downloads = 0;
  Watcher.On<TForm_DownPreview>([&](TForm_DownPreview&) { ++downloads; });
  bool codeRequested = false;
  TForm_SelectServizio form(Context, false, {}, [&] { codeRequested = true; });
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  EXPECT_EQ(form.windowTitle(), "Seleziona servizio");
  const QStringList texts = LabelTexts(form);
  EXPECT_TRUE(texts.contains("Seleziona un servizio"));
  EXPECT_TRUE(texts.contains("Scegliere il servizio da visionare dall'elenco sottostante e cliccare su “Seleziona”.\n\n"
                             "Se il servizio non è presente nell'elenco ma si è già in possesso del codice di "
                             "attivazione, inserirlo nel campo sottostante per attivare la visualizzazione."));
  EXPECT_TRUE(texts.contains("Codice servizio:"));
  EXPECT_TRUE(texts.contains("Se non sei in possesso del codice di attivazione "));
  EXPECT_EQ(form.CodeRequestLink()->text(), "richiedilo adesso!");

  EXPECT_EQ(form.StringGrid()->rowCount(), 0);
  EXPECT_FALSE(form.SelectButton()->isEnabled());
  QTest::keyClick(form.Edit1(), Qt::Key_Return);
  QTest::keyClick(form.StringGrid(), Qt::Key_Enter);
  // No position is given, so the double click lands in the middle of the empty viewport, where
  // there is no row.
  QTest::mouseDClick(form.StringGrid()->viewport(), Qt::LeftButton);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(downloads, 0);

  QTest::mouseClick(form.CodeRequestLink(), Qt::LeftButton);
  EXPECT_TRUE(codeRequested);
}

// Goes through the activation button with a new code, a listed one, a short one and an unknown
// one, checking after each how many rows there are. Service 0 is downloaded beforehand so that
// both ways of drawing a row are on screen together.
TEST_F(ServiceWindowTest, AttivaServizioAddsAServiceDrawnAsNotDownloaded) {
  ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI"));
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  Watcher.AnswerMessages({});
  TForm_SelectServizio form(Context, true, {}, {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTableWidget& grid = *form.StringGrid();
  ASSERT_EQ(grid.rowCount(), 1);

  // Typed in small letters, while the new row must show the code in capitals.
  QTest::keyClicks(form.Edit1(), "recita26");
  QTest::mouseClick(form.ActivateButton(), Qt::LeftButton);
  ASSERT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.item(1, 0)->text(), "2");
  EXPECT_EQ(grid.item(1, 1)->text(), "Recita di Natale") << "the studio's name of the service, not its folder";
  EXPECT_EQ(grid.item(1, 1)->toolTip(), "recita2026");
  EXPECT_EQ(grid.item(1, 2)->text(), "RECITA26");
  // Loaded from disk again: the activated service must outlive the window.
  EXPECT_EQ(files::LoadServices(Context.ServicesFile).size(), 2u);
  EXPECT_FALSE(fs::exists(Data / "RECITA26.qrs"));
  EXPECT_TRUE(Watcher.Messages.empty());

  // Row 0 selected and downloaded: green code on grey; row 1 not downloaded: orange-red.
  EXPECT_TRUE(form.RedownloadButton()->isVisible());
  test::SaveScreenshot(form, "service_window");
  // The picture is of the viewport alone, so the rectangles from visualItemRect serve as positions
  // in it without any offset.
  const QImage cells = grid.viewport()->grab().toImage();
  const QRect code0 = grid.visualItemRect(grid.item(0, 2)), code1 = grid.visualItemRect(grid.item(1, 2));
  EXPECT_TRUE(test::HasColour(cells, code0, QColor(174, 223, 97)));
  EXPECT_FALSE(test::HasColour(cells, code0, QColor(255, 66, 0)));
  EXPECT_TRUE(test::HasColour(cells, code1, QColor(255, 66, 0)));
  EXPECT_FALSE(test::HasColour(cells, code1, QColor(174, 223, 97)));
  EXPECT_TRUE(test::HasColour(cells, grid.visualItemRect(grid.item(1, 0)), QColor(255, 156, 0)));
  const QRect folder0 = grid.visualItemRect(grid.item(0, 1)), folder1 = grid.visualItemRect(grid.item(1, 1));
  // Three pixels in from the right edge, at mid height, the cell shows its background and not the
  // name: grey for the selected row, dark for the other.
  EXPECT_EQ(cells.pixelColor(folder0.right() - 3, folder0.center().y()), QColor(106, 106, 106));
  EXPECT_EQ(cells.pixelColor(folder1.right() - 3, folder1.center().y()), QColor(10, 15, 32));

  // Riscarica follows the selected row: hidden on the service not yet downloaded, back again on
  // the downloaded one.
  ClickRow(grid, 1);
  EXPECT_EQ(form.SelectedIndex(), 1);
  EXPECT_FALSE(form.RedownloadButton()->isVisible());
  ClickRow(grid, 0);
  EXPECT_TRUE(form.RedownloadButton()->isVisible());

  // A code already listed does nothing; a malformed one gets core's message.
  form.Edit1()->clear();
  QTest::keyClicks(form.Edit1(), "ritratti");
  QTest::mouseClick(form.ActivateButton(), Qt::LeftButton);
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_TRUE(Watcher.Messages.empty());
  form.Edit1()->clear();
  QTest::keyClicks(form.Edit1(), "AB");
  QTest::mouseClick(form.ActivateButton(), Qt::LeftButton);
  // The watcher keeps its messages through the test, so the count goes from 0 to 1 here and to 2
  // after the unknown code.
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].contains("8 lettere")) << Watcher.Messages[0].toStdString();
  EXPECT_EQ(grid.rowCount(), 2);

  // A well-formed code the studio does not know is told too.
  form.Edit1()->clear();
  QTest::keyClicks(form.Edit1(), "NOCODE99");
  QTest::mouseClick(form.ActivateButton(), Qt::LeftButton);
  ASSERT_EQ(Watcher.Messages.size(), 2u);
  EXPECT_EQ(Watcher.Messages[1], "Il codice del servizio non è valido oppure il server non è raggiungibile: controlla "
                                 "il codice e la connessione a internet.");
  EXPECT_EQ(grid.rowCount(), 2);
}

// Downloads the same service again twice, first while it is closed, when the new package replaces
// the old at once, then while it is open, when the new packages wait for a restart.
TEST_F(ServiceWindowTest, RiscaricaSwapsAClosedServiceAndAsksARestartForTheOpenOne) {
  ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI"));
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  const fs::path proofs = Context.ProofsFolder / Service(0).PhotoPackage;
  // A record that the server's package does not have. Once it is gone, the file has really been
  // replaced and not just left as it was.
  files::TDataFile(proofs).Write("IMAGE", "00001", "stored", 6);
  std::vector<std::string> dropped;
  const auto dropFavourites = [&](const std::string& number) { dropped.push_back(number); };
  int downloads = 0;
  Watcher.On<TForm_DownPreview>([&](TForm_DownPreview&) { ++downloads; });
  const QString question = "A T T E N Z I O N E! \n\nSi è scelto di riscaricare il servizio: \n- ritratti2026\n"
                           "Tutti i provini visualizzati saranno rimossi!\n\nProcedere comunque?";
  {
    TForm_SelectServizio form(Context, true, dropFavourites, {});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Answering No must come first: it shows that the question alone starts no download and drops
    // no favourites.
    Watcher.AnswerMessages({ui::mrNo});
    QTest::mouseClick(form.RedownloadButton(), Qt::LeftButton);
    ASSERT_EQ(Watcher.Messages, std::vector<QString>{question});
    EXPECT_EQ(downloads, 0);
    EXPECT_TRUE(dropped.empty());

    Watcher.AnswerMessages({ui::mrYes});
    QTest::mouseClick(form.RedownloadButton(), Qt::LeftButton);
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(form.isVisible());
    // The callback gets the service's number, not its code or its row.
    EXPECT_EQ(dropped, std::vector<std::string>{"10001"});
    EXPECT_FALSE(files::TDataFile(proofs, true).Find("IMAGE", "00001"));
    EXPECT_FALSE(files::TDataFile(proofs, true).ListKeys("DATA").empty());
    EXPECT_FALSE(fs::exists(Context.ProofsFolder / customer::kPreviewTempName));
    EXPECT_EQ(Context.ReplacedServiceIndex, -1);
  }

  // From here the same service counts as the open one, which is what changes the outcome of the
  // second download.
  Context.CurrentServiceIndex = 0;
  int index = 0;
  Watcher.Messages.clear();
  // Two answers in the order the boxes appear: Yes to the question, then OK to the restart notice.
  Watcher.AnswerMessages({ui::mrYes, ui::mrOk});
  WhenShown<TForm_SelectServizio>(
      Watcher, [](TForm_SelectServizio& form) { QTest::mouseClick(form.RedownloadButton(), Qt::LeftButton); });
  EXPECT_EQ(ui::SelectServizio(nullptr, Context, index, true, dropFavourites, {}), customer::kServiceRestart);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(Watcher.Messages.size(), 2u);
  EXPECT_EQ(Watcher.Messages[1],
            "A T T E N Z I O N E! \n\nÈ necessario riavviare Quorvi per rendere effettive le modifiche!");
  // The index records which service is to be replaced, and both new packages stay under their
  // temporary names. For the closed service it was -1 and no temporary preview was left.
  EXPECT_EQ(Context.ReplacedServiceIndex, 0);
  EXPECT_TRUE(fs::exists(Context.ProofsFolder / customer::kPreviewTempName));
  EXPECT_TRUE(fs::exists(Context.ProofsFolder / customer::kProofsTempName));
  // One call from each confirmed download: the favourites go for the open service too, without
  // waiting for the restart.
  EXPECT_EQ(dropped.size(), 2u);
}

// The service is activated while the server still answers; only the download meets the refusal.
// The window then closes as if nothing had been chosen, and the index keeps its -1.
TEST_F(ServiceWindowTest, ADeadServerClosesSelezionaWithTwoAndNoMessage) {
  ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI"));
  Watcher.AnswerMessages({});
  int downloads = 0;
  Watcher.On<TForm_DownPreview>([&](TForm_DownPreview&) { ++downloads; });
  WhenShown<TForm_SelectServizio>(Watcher, [](TForm_SelectServizio& form) {
    QTableWidget& grid = *form.StringGrid();
    const QPoint cell = grid.visualItemRect(grid.item(0, 1)).center();
    // A double click as the platform delivers it: press, release, double click, release.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell);
  });
  int index = -1;
  {
    test::FailureSwitches refuse(nlohmann::json{{"refuse_logins", "clienti"}});
    EXPECT_EQ(ui::SelectServizio(nullptr, Context, index, true, {}, {}), customer::kServiceUnchanged);
  }
  // Exactly one, so the clicks and releases around the double click must not start a second
  // download.
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(Watcher.Messages.empty());
  EXPECT_EQ(Service(0).PreviewDownloaded, 0);
  EXPECT_FALSE(fs::exists(Context.ProofsFolder / Service(0).ThumbPackage));
}

// The server hands out a web page in place of the package, and the copy downloaded earlier must
// come through byte for byte.
TEST_F(ServiceWindowTest, ADamagedPackageFromTheServerIsToldAndTheOldOneKept) {
  ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI"));
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  const fs::path preview = Context.ProofsFolder / Service(0).ThumbPackage;
  const std::string good = test::ReadBytes(preview);
  test::TempDir standIns;
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // server has to read it.
  std::ofstream(standIns / "page.html") << "<html><body>503 Service Unavailable</body></html>";
  nlohmann::json served;
  // The key is the package's path below the server's root, with forward slashes on every platform;
  // the value is the file sent in its place.
  served[fs::relative(ServerFolder("ritratti2026") / "Preview.qrv", Servers->Root()).generic_string()] =
      (standIns / "page.html").string();
  test::FailureSwitches serve(nlohmann::json{{"ftp_serve_files", served}});

  TForm_SelectServizio form(Context, true, {}, {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Yes to the question about downloading again, then OK to the message about the damage.
  Watcher.AnswerMessages({ui::mrYes, ui::mrOk});
  Watcher.On<ui::TForm_MsgBox>([](ui::TForm_MsgBox& box) { test::SaveScreenshot(box, "damaged_package_message"); });
  QTest::mouseClick(form.RedownloadButton(), Qt::LeftButton);
  ASSERT_EQ(Watcher.Messages.size(), 2u);
  EXPECT_TRUE(Watcher.Messages[1].startsWith("Il pacchetto del servizio ricevuto dal server è danneggiato"))
      << Watcher.Messages[1].toStdString();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(test::ReadBytes(preview), good);
  EXPECT_FALSE(fs::exists(Context.ProofsFolder / customer::kPreviewTempName));
}
