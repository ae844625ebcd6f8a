/*
 * Drives the identity chooser with synthesized clicks and keys, and checks the grid, the data
 * file, the price lists on disk and the value the call returns. Tests activate an identity first
 * and then take one of two paths: they show a form of their own and look at it directly, or they
 * call the blocking SelectIdentita with a handler for the modal window registered beforehand. In
 * the blocking path the result tells 1 for a changed identity, 2 for an unchanged one and
 * kIdentitaNoneLeft when none remains, while the string passed in carries the active code both
 * ways. The helpers at the top find, click and read grid rows by their three columns: number, name
 * and code.
 */
#include "ui/customer/SelectIdentita.h"

#include "ui/customer/IdentityGridDelegate.h"
#include "ui/customer/RichiestaCodeIS.h"

#include "../Screenshot.h"
#include "CustomerWindows.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>

using namespace quorvi;
using namespace quorvi::ui;
namespace fs = std::filesystem;
using SelectIdentitaTest = test::CustomerWindows;

namespace {

// Reads the cells without a null check, so the row must exist and have an item in all three
// columns.
QStringList Row(const QTableWidget* grid, int row) {
  return {grid->item(row, 0)->text(), grid->item(row, 1)->text(), grid->item(row, 2)->text()};
}

// Looks a row up by its code, because rows are sorted by name and their position shifts as
// identities come and go. Gives -1 for a code that is not listed; callers hand the result straight
// to ClickRow, so they use it for listed codes.
int RowOf(const QTableWidget* grid, const QString& code) {
  for (int row = 0; row < grid->rowCount(); ++row)
    if (grid->item(row, 2)->text() == code)
      return row;
  return -1;
}

// visualRect answers in viewport coordinates, so the click has to go to the viewport and not to
// the grid itself.
void ClickRow(QTableWidget* grid, int row) {
  const QRect cell = grid->visualRect(grid->model()->index(row, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Clears the field first, or a code left from an earlier attempt would stay in front of the new
// one. The code goes in as key presses, so the field handles it as it would a customer's typing.
void TypeCode(TForm_SelectIdentita& form, const char* code) {
  form.CodeEdit()->clear();
  form.CodeEdit()->setFocus();
  QTest::keyClicks(form.CodeEdit(), code);
}

// Some pixel of the cell has this colour.
bool CellHasColour(const QImage& image, const QRect& cell, QRgb colour) {
  // QRect's right and bottom are the last pixels inside the rectangle, hence <= in both loops. The
  // match is exact, so a blended edge pixel of a letter does not count, only one in the full
  // colour.
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (image.pixel(x, y) == colour)
        return true;
  return false;
}

} // namespace

// Follows a second activation from typing the code to the painted rows: upper-casing, sorting,
// price lists, progress and the colours of the selected and the other row.
TEST_F(SelectIdentitaTest, ActivatingASecondIdentityListsBothSortedByName) {
  ActivateFirst("STUDIOLUMEN");
  TForm_SelectIdentita form(Context, {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTableWidget* grid = form.StringGrid();
  EXPECT_EQ(form.windowTitle(), "Seleziona un'identità");
  EXPECT_EQ(grid->columnCount(), 3);
  EXPECT_TRUE(grid->horizontalHeader()->isHidden());
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_TRUE(form.SelezionaButton()->isEnabled());

  // Starts below zero so that any reported value replaces it. The bar is hidden again once the
  // activation ends, so its peak has to be recorded while it runs.
  int highest = -1;
  QObject::connect(form.ProgressBar(), &QProgressBar::valueChanged,
                   [&](int value) { highest = std::max(highest, value); });
  TypeCode(form, "scuolaverdi");
  EXPECT_EQ(form.CodeEdit()->text(), "SCUOLAVERDI");
  // The activation is complete when this click returns; the checks that follow do not wait for
  // anything.
  QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);

  ASSERT_EQ(grid->rowCount(), 2);
  // "Scuola" sorts before "Studio", so the identity activated second takes row 0 but shows number
  // 2. The number therefore is not the row's position.
  EXPECT_EQ(Row(grid, 0), (QStringList{"2", "Scuola Primaria G. Verdi", "SCUOLAVERDI"}));
  EXPECT_EQ(Row(grid, 1), (QStringList{"1", "Studio Lumen - Cerimonie ed eventi", "STUDIOLUMEN"}));
  EXPECT_EQ(files::ListIdentities(Context.MainDataFile).size(), 2u);
  // Activation also brings the identity's price lists, with indexes 0 to 3; the index is printed
  // to tell which one is absent.
  for (int index = 0; index < 4; ++index)
    EXPECT_TRUE(fs::exists(files::PriceListPath(Context.IdentityFolder, "SCUOLAVERDI", index))) << index;
  EXPECT_EQ(highest, 1000);
  EXPECT_TRUE(form.ProgressBar()->isHidden());
  // Adding an identity alone does not count as a change; erasing the active one does, as a later
  // test shows.
  EXPECT_FALSE(form.Changed());

  ClickRow(grid, 1);
  EXPECT_EQ(form.SelectedCode(), "STUDIOLUMEN");
  // In Format_RGB32 each pixel reads as fully opaque, so it can be compared directly with the
  // delegate's colour constants.
  const QImage image = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect selectedName = grid->visualRect(grid->model()->index(1, 1));
  const QRect otherName = grid->visualRect(grid->model()->index(0, 1));
  // Samples the background two pixels in from the right edge at mid height. This works as long as
  // the name ends before that point.
  EXPECT_EQ(image.pixel(selectedName.right() - 2, selectedName.center().y()),
            TIdentityGridDelegate::kSelectedBackground);
  EXPECT_EQ(image.pixel(otherName.right() - 2, otherName.center().y()), TIdentityGridDelegate::kBackground);
  // The number keeps one colour whether or not its row is selected, whereas the name changes
  // colour with the selection.
  EXPECT_TRUE(CellHasColour(image, grid->visualRect(grid->model()->index(0, 0)), TIdentityGridDelegate::kNumberText));
  EXPECT_TRUE(CellHasColour(image, grid->visualRect(grid->model()->index(1, 0)), TIdentityGridDelegate::kNumberText));
  EXPECT_TRUE(CellHasColour(image, selectedName, TIdentityGridDelegate::kSelectedText));
  EXPECT_TRUE(CellHasColour(image, otherName, TIdentityGridDelegate::kText));
  test::SaveScreenshot(form, "SelectIdentita-two");
}

// Runs the same choice through each way of accepting it, then checks the cases in which the active
// identity stays as it was.
TEST_F(SelectIdentitaTest, SelezionaDoubleClickAndEnterReturnTheChosenIdentity) {
  ActivateFirst("SCUOLAVERDI");
  ASSERT_TRUE(customer::ActivateIdentity(Context, "STUDIOLUMEN"));
  // The ways to accept the selected row. Each one acts on the current row, so ClickRow has to come
  // first.
  const std::function<void(TForm_SelectIdentita*)> closings[] = {
      [](TForm_SelectIdentita* form) { QTest::mouseClick(form->SelezionaButton(), Qt::LeftButton); },
      [](TForm_SelectIdentita* form) {
        const QRect cell =
            form->StringGrid()->visualRect(form->StringGrid()->model()->index(form->StringGrid()->currentRow(), 1));
        QTest::mouseDClick(form->StringGrid()->viewport(), Qt::LeftButton, {}, cell.center());
      },
      [](TForm_SelectIdentita* form) { QTest::keyClick(form->StringGrid(), Qt::Key_Return); },
  };
  for (const auto& close : closings) {
    // Set again in each round because SelectIdentita writes the chosen code into it. The window
    // opens on this code even after an earlier round has chosen the other one.
    std::string active = "SCUOLAVERDI";
    // Has to be registered before the call below, which does not return until the window is
    // closed.
    test::WhenModal([&](QWidget* modal) {
      auto* form = qobject_cast<TForm_SelectIdentita*>(modal);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->SelectedCode(), "SCUOLAVERDI"); // opens on the identity in use
      ClickRow(form->StringGrid(), RowOf(form->StringGrid(), "STUDIOLUMEN"));
      close(form);
    });
    EXPECT_EQ(SelectIdentita(nullptr, Context, active, {}), 1);
    EXPECT_EQ(active, "STUDIOLUMEN");
  }

  // Accepting the row the window opened on is no switch, so the result is 2, the same as for
  // leaving without a choice.
  std::string active = "SCUOLAVERDI";
  test::WhenModal([](QWidget* modal) {
    QTest::mouseClick(static_cast<TForm_SelectIdentita*>(modal)->SelezionaButton(), Qt::LeftButton);
  });
  EXPECT_EQ(SelectIdentita(nullptr, Context, active, {}), 2);
  // Annulla drops the newly selected row: the result is 2 and the active code is untouched.
  test::WhenModal([](QWidget* modal) {
    auto* form = static_cast<TForm_SelectIdentita*>(modal);
    ClickRow(form->StringGrid(), RowOf(form->StringGrid(), "STUDIOLUMEN"));
    QTest::mouseClick(form->AnnullaButton(), Qt::LeftButton);
  });
  EXPECT_EQ(SelectIdentita(nullptr, Context, active, {}), 2);
  EXPECT_EQ(active, "SCUOLAVERDI");
}

// The new identity is listed after the one in use, so keeping the selected row would
// keep the old identity.
TEST_F(SelectIdentitaTest, SelezionaRightAfterAttivaOpensTheIdentityJustActivated) {
  ActivateFirst("SCUOLAVERDI");
  std::string active = "SCUOLAVERDI";
  test::WhenModal([](QWidget* modal) {
    auto* form = qobject_cast<TForm_SelectIdentita*>(modal);
    ASSERT_NE(form, nullptr);
    TypeCode(*form, "STUDIOLUMEN");
    QTest::mouseClick(form->AttivaButton(), Qt::LeftButton);
    ASSERT_EQ(form->StringGrid()->rowCount(), 2);
    // "Scuola" sorts before "Studio", so the new identity lands on row 1 while the old one stays
    // on row 0. The selection has to move for the next check to pass.
    EXPECT_EQ(RowOf(form->StringGrid(), "STUDIOLUMEN"), 1);
    EXPECT_EQ(form->SelectedCode(), "STUDIOLUMEN");
    test::SaveScreenshot(*form, "SelectIdentita-activated");
    QTest::mouseClick(form->SelezionaButton(), Qt::LeftButton);
  });
  EXPECT_EQ(SelectIdentita(nullptr, Context, active, {}), 1);
  EXPECT_EQ(active, "STUDIOLUMEN");
}

// A code already in the list is settled locally; the listening socket proves it by receiving no
// connection.
TEST_F(SelectIdentitaTest, AnIdentityAlreadyListedContactsNoServer) {
  ActivateFirst("SCUOLAVERDI");
  // Listens on a port picked by the system and never reads or replies, so it can both detect a
  // contact and play a silent server.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  Context.ServerHost = Context.Settings.DefaultServerHost = "127.0.0.1";
  Context.Settings.ServicePort = std::to_string(server.serverPort());
  // One second for each timeout, so that the attempt against the silent server further down fails
  // quickly.
  Context.Settings.ConnectTimeoutSeconds = Context.Settings.StallTimeoutSeconds = 1;

  TForm_SelectIdentita form(Context, {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TypeCode(form, "SCUOLAVERDI");
  QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);
  // Waits up to 200 ms for a connection that must not come; false means that the time ran out.
  EXPECT_FALSE(server.waitForNewConnection(200));
  EXPECT_EQ(form.StringGrid()->rowCount(), 1);

  // The same server is reached for a code not yet listed; it never answers, and the
  // customer is told.
  QString told;
  test::AnswerMsgBox([&told](TForm_MsgBox* box) {
    told = test::MsgBoxText(box);
    QTest::mouseClick(box->DefaultButton(), Qt::LeftButton);
  });
  TypeCode(form, "STUDIOLUMEN");
  QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);
  // The message box's event loop may have taken the connection in already.
  EXPECT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(200));
  // A failed activation leaves no trace, neither a row in the grid nor a record in the data file.
  EXPECT_EQ(form.StringGrid()->rowCount(), 1);
  EXPECT_EQ(files::ListIdentities(Context.MainDataFile).size(), 1u);
  EXPECT_EQ(told, "Il codice dell'identità non è valido oppure il server non è raggiungibile: controlla il codice e "
                  "la connessione a internet.");
}

TEST_F(SelectIdentitaTest, ACodeTheStudioDoesNotKnowIsTold) {
  ActivateFirst("SCUOLAVERDI");
  TForm_SelectIdentita form(Context, {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QString told;
  test::AnswerMsgBox([&told](TForm_MsgBox* box) {
    told = test::MsgBoxText(box);
    QTest::mouseClick(box->DefaultButton(), Qt::LeftButton);
  });
  TypeCode(form, "NONESISTE01");
  QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);
  // An unknown code gets the same opening words as an unreachable server. The form stays open, so
  // another code can be tried.
  EXPECT_TRUE(told.startsWith("Il codice dell'identità non è valido")) << told.toStdString();
  EXPECT_EQ(form.StringGrid()->rowCount(), 1);
  EXPECT_TRUE(form.isVisible());
}

// Erases two of three identities in one visit, the active one first, then leaves through Annulla
// and still expects a switch to the one that remains.
TEST_F(SelectIdentitaTest, ErasingTheActiveIdentityMakesAnnullaChooseAnother) {
  ActivateFirst("SCUOLAVERDI");
  ASSERT_TRUE(customer::ActivateIdentity(Context, "STUDIOLUMEN"));
  // The third identity is written straight into the data file instead of being activated, and its
  // code is added to the list in Context so that both agree.
  files::IdentityRecord third;
  third.Code = "ALTRAIDENT1";
  third.Title = "Altra identità";
  files::WriteIdentity(Context.MainDataFile, third);
  Context.Identities->push_back(third.Code);

  int closed = 0;
  std::string active = "SCUOLAVERDI";
  test::WhenModal([&](QWidget* modal) {
    auto* form = qobject_cast<TForm_SelectIdentita*>(modal);
    ASSERT_NE(form, nullptr);
    // Registered before Elimina is clicked, because that click does not return until the question
    // has been answered.
    test::AnswerMsgBox([](TForm_MsgBox* box) {
      EXPECT_EQ(box->TitleStrip()->Text(), "Quorvi");
      EXPECT_EQ(test::MsgBoxText(box),
                "Si è scelto di eliminare l'identità: \n\n  Scuola Primaria G. Verdi\n\nSaranno eliminati tutti gli "
                "eventuali ordini e provini associati a questa identità!\n\nSi vuole comunque procedere?");
      EXPECT_EQ(box->width(), 550);
      EXPECT_GE(box->height(), 120);
      // Erasing cannot be undone: Enter alone answers No.
      EXPECT_EQ(box->DefaultButton(), box->findChild<QPushButton*>("btnNo"));
      QTest::mouseClick(box->findChild<QPushButton*>("btnSi"), Qt::LeftButton);
    });
    QTest::mouseClick(form->EliminaButton(), Qt::LeftButton);
    // The callback given to SelectIdentita runs once, when the active identity is erased. Erasing
    // another one later leaves the count at 1.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(form->Changed());
    ASSERT_EQ(form->StringGrid()->rowCount(), 2);

    // Erasing one that is not active afterwards still leaves a switch to make.
    ClickRow(form->StringGrid(), RowOf(form->StringGrid(), "ALTRAIDENT1"));
    test::AnswerMsgBox(
        [](TForm_MsgBox* box) { QTest::mouseClick(box->findChild<QPushButton*>("btnSi"), Qt::LeftButton); });
    QTest::mouseClick(form->EliminaButton(), Qt::LeftButton);
    ASSERT_EQ(form->StringGrid()->rowCount(), 1);
    EXPECT_EQ(closed, 1);

    // "No" keeps the identity.
    test::AnswerMsgBox(
        [](TForm_MsgBox* box) { QTest::mouseClick(box->findChild<QPushButton*>("btnNo"), Qt::LeftButton); });
    // Only STUDIOLUMEN is left and selected at this point, so the refusal is tried on the last
    // identity.
    QTest::mouseClick(form->EliminaButton(), Qt::LeftButton);
    EXPECT_EQ(form->StringGrid()->rowCount(), 1);
    QTest::mouseClick(form->AnnullaButton(), Qt::LeftButton);
  });
  // The result is 1 although the window was left through Annulla: the erased identity cannot stay
  // active, so the remaining one takes its place here and in the data file.
  EXPECT_EQ(SelectIdentita(nullptr, Context, active, [&] { ++closed; }), 1);
  EXPECT_EQ(active, "STUDIOLUMEN");
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "STUDIOLUMEN");
  EXPECT_EQ(files::ListIdentities(Context.MainDataFile), std::vector<std::string>{"STUDIOLUMEN"});
  EXPECT_FALSE(fs::exists(files::PriceListPath(Context.IdentityFolder, "SCUOLAVERDI", 0)));
}

TEST_F(SelectIdentitaTest, TheCloseBoxAndEscapeLeaveAsAnnullaDoes) {
  ActivateFirst("SCUOLAVERDI");
  ASSERT_TRUE(customer::ActivateIdentity(Context, "STUDIOLUMEN"));
  std::string active = "SCUOLAVERDI";
  // Nothing has been erased, so closing the window keeps the active identity and gives 2.
  test::WhenModal([](QWidget* modal) { modal->close(); });
  EXPECT_EQ(SelectIdentita(nullptr, Context, active, {}), 2);

  test::WhenModal([](QWidget* modal) {
    auto* form = qobject_cast<TForm_SelectIdentita*>(modal);
    ASSERT_NE(form, nullptr);
    test::AnswerMsgBox(
        [](TForm_MsgBox* box) { QTest::mouseClick(box->findChild<QPushButton*>("btnSi"), Qt::LeftButton); });
    // No row is clicked first: the window opens on the active identity, so that is the one erased.
    // Escape then has to give 1, as Annulla does.
    QTest::mouseClick(form->EliminaButton(), Qt::LeftButton);
    QTest::keyClick(form->StringGrid(), Qt::Key_Escape);
  });
  EXPECT_EQ(SelectIdentita(nullptr, Context, active, {}), 1);
  EXPECT_EQ(active, "STUDIOLUMEN");
}

TEST_F(SelectIdentitaTest, ErasingTheLastIdentityTellsTheProgramToEnd) {
  ActivateFirst("SCUOLAVERDI");
  int closed = 0;
  QString farewell;
  std::string active = "SCUOLAVERDI";
  test::WhenModal([&](QWidget* modal) {
    auto* form = qobject_cast<TForm_SelectIdentita*>(modal);
    ASSERT_NE(form, nullptr);
    test::AnswerMsgBox([&](TForm_MsgBox* question) {
      // The farewell box opens in response to the Yes click, before that click returns. Its
      // handler therefore has to be set inside the first one, ahead of the click.
      test::AnswerMsgBox([&](TForm_MsgBox* box) {
        farewell = test::MsgBoxText(box);
        EXPECT_EQ(box->width(), 550);
        EXPECT_FALSE(box->findChild<QPushButton*>("btnSi")->isVisible());
        QTest::mouseClick(box->findChild<QPushButton*>("btnOk"), Qt::LeftButton);
      });
      QTest::mouseClick(question->findChild<QPushButton*>("btnSi"), Qt::LeftButton);
    });
    // No button closes the form afterwards; it ends by itself once the farewell has been answered,
    // and SelectIdentita returns.
    QTest::mouseClick(form->EliminaButton(), Qt::LeftButton);
  });
  EXPECT_EQ(SelectIdentita(nullptr, Context, active, [&] { ++closed; }), kIdentitaNoneLeft);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(farewell, "Nessuna identità attiva! \n\nPer poter utilizzare il programma è necessario attivare "
                      "un'identità!\n\nIl programma verrà ora terminato!");
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "");
  EXPECT_TRUE(files::ListIdentities(Context.MainDataFile).empty());
}

TEST_F(SelectIdentitaTest, TheRequestLinkOpensTheIdentityCodeRequest) {
  ActivateFirst("SCUOLAVERDI");
  TForm_SelectIdentita form(Context, {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QString title;
  // The handler comes before the signal, since the request window is modal and holds up the emit
  // until it is closed.
  test::WhenModal([&](QWidget* modal) {
    auto* request = qobject_cast<TForm_RichiestaCodeIS*>(modal);
    ASSERT_NE(request, nullptr);
    title = request->windowTitle();
    QTest::mouseClick(request->AnnullaButton(), Qt::LeftButton);
  });
  // Emits the label's signal directly, because where the link sits inside the text depends on font
  // and layout.
  emit form.RequestLink()->linkActivated("request");
  EXPECT_EQ(title, "Richiesta Codice Identità");
  EXPECT_TRUE(form.isVisible());
}
