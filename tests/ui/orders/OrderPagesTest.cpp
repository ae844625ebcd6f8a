// The item pages of the order window against a real identity database and real price
// lists: real clicks and keys, the order's rows and totals read back from the database.
#include "core/db/MemTable.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"
#include "ui/app/RowSetGrid.h"
#include "ui/orders/AccessoryPage.h"
#include "ui/orders/PhotoBookPage.h"
#include "ui/orders/PhotoListPage.h"
#include "ui/orders/PrintsPage.h"
#include "ui/orders/VideoPage.h"

#include "core/orders/OrderFixture.h"
#include "core/viewer/JpegFixture.h"
#include "ui/DemoPackages.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <numeric>
#include <set>

namespace quorvi::test {
namespace {

using ui::ColumnKind;

// Gives both grid tests the same four rows, picked for their edge cases: a grouped thousand, a
// zero, a negative and an amount with a third decimal. CHECKED is true for odd codes, so rows 0
// and 2 read yes and rows 1 and 3 read no.
void FillAmounts(db::MemTable& table) {
  table.DefineFields({{"CODICE", db::FieldKind::Integer},
                      {"NOME"},
                      {"IMPORTO", db::FieldKind::Money},
                      {"DATA", db::FieldKind::Date},
                      {"CHECKED", db::FieldKind::Boolean}});
  table.Open();
  const std::vector<std::tuple<int, const char*, double>> rows = {
      {1, "uno", 1234.5}, {2, "due", 0.0}, {3, "tre", -3.0}, {4, "quattro", 1234567.891}};
  for (const auto& [code, name, amount] : rows) {
    table.Append();
    table.Set("CODICE", code);
    table.Set("NOME", name);
    table.Set("IMPORTO", amount);
    table.Set("DATA", db::Value::Date(files::EncodeDate(2026, 3, 9)));
    table.Set("CHECKED", code % 2 == 1);
    table.Post();
  }
  // Appending leaves the cursor on the last row, and the selection test expects the grid to start
  // on row 0, so the cursor goes back to the top.
  table.First();
}

// The position in this list is the column number the tests pass to Cell: 2 is the amount, 3 the
// date, 4 the flag. MANCA has no field in FillAmounts, which makes column 5 the case of a column
// without data.
std::vector<ui::RowSetColumn> AmountColumns() {
  return {{"CODICE", "Codice", 50, ColumnKind::Integer},  {"NOME", "Nome", 80, ColumnKind::Text},
          {"IMPORTO", "Importo", 90, ColumnKind::Money},  {"DATA", "Data", 80, ColumnKind::Date},
          {"CHECKED", "Scelta", 40, ColumnKind::Boolean}, {"MANCA", "Manca", 40, ColumnKind::Text}};
}

QString Cell(const ui::TRowSetModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

TEST(RowSetModel, ShowsEachKindWithItalianSeparatorsAndFollowsTheSet) {
  db::MemTable table;
  FillAmounts(table);
  // Declared after the table, so the grid is destroyed first and does not outlive the set it
  // shows.
  ui::TRowSetGrid grid(AmountColumns());
  grid.SetRowSet(&table);
  const ui::TRowSetModel& model = grid.Model();
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Importo");
  EXPECT_EQ(Cell(model, 0, 2), "1.234,50");
  EXPECT_EQ(Cell(model, 1, 2), "0,00");
  EXPECT_EQ(Cell(model, 2, 2), "-3,00");
  // 1234567.891 is shown with two decimals and two grouping points; the third decimal is dropped
  // from the display.
  EXPECT_EQ(Cell(model, 3, 2), "1.234.567,89");
  EXPECT_EQ(Cell(model, 0, 0), "1");
  EXPECT_EQ(Cell(model, 0, 3), "09/03/2026");
  EXPECT_EQ(Cell(model, 0, 4), "Sì");
  EXPECT_EQ(Cell(model, 1, 4), "No");
  EXPECT_EQ(Cell(model, 0, 5), ""); // a field the set lacks reads empty

  // Edits, inserts and removals reach the model; rows are read from the set, not copied.
  table.MoveTo(1);
  table.Edit();
  table.Set("IMPORTO", 99.9);
  // Read before Post, so the model must show the pending value of the row being edited and not the
  // last posted one.
  EXPECT_EQ(Cell(model, 1, 2), "99,90");
  table.Post();
  table.Append();
  table.Set("NOME", "cinque");
  // An appended row counts while it is still unposted, as row 4 after the four posted ones, and
  // the selection moves onto it. Cancel below takes it away again.
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(Cell(model, 4, 1), "cinque");
  EXPECT_EQ(grid.currentIndex().row(), 4);
  table.Cancel();
  EXPECT_EQ(model.rowCount(), 4);
  table.MoveTo(0);
  table.Delete();
  EXPECT_EQ(model.rowCount(), 3);
  // With "uno" deleted, "due" moves up from row 1 to row 0.
  EXPECT_EQ(Cell(model, 0, 1), "due");
  table.EmptyTable();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(grid.currentIndex().isValid());
  table.Close();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(RowSetModel, CursorAndSelectionMoveTogetherAndARefusedPostKeepsTheRow) {
  db::MemTable table;
  FillAmounts(table);
  ui::TRowSetGrid grid(AmountColumns());
  grid.resize(400, 200);
  grid.SetRowSet(&table);
  grid.show();
  grid.setFocus();
  // Visual rectangles and simulated input need a window that is really on screen; without this
  // wait the click below could miss its row.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QSignalSpy moved(&grid, &ui::TRowSetGrid::CurrentMoved);

  EXPECT_EQ(grid.currentIndex().row(), 0);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(table.CurrentIndex(), 2);
  EXPECT_GE(moved.count(), 2);
  // The move starts from the set this time, where the keys above started from the grid, so both
  // directions of the link are covered.
  table.Locate("NOME", db::Value("quattro"));
  EXPECT_EQ(grid.currentIndex().row(), 3);
  const QRect first = grid.visualRect(grid.model()->index(0, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(table.CurrentIndex(), 0);

  // A pending edit whose post is refused keeps both the cursor and the selection.
  table.Events.BeforePost = [](db::RowSet&) { return false; };
  table.Edit();
  table.Set("NOME", "modificato");
  // Leaving the row forces the pending edit to be posted first. The handler answers false, so the
  // move must be given up and row 0 stays current on both sides.
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(table.CurrentIndex(), 0);
  EXPECT_EQ(grid.currentIndex().row(), 0);
  table.Events.BeforePost = {};
  // The edit is still pending from before the refusal. With the handler gone, the same key now
  // posts it and moves on to row 1, and the check below finds the new name in row 0, field 1.
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(table.CurrentIndex(), 1);
  EXPECT_EQ(table.At(0, 1).AsString(), "modificato");
}

// The order pages over a real identity database: twelve checked favourites of service
// 00042 with their full images, the four price lists with pictures, photo lists of three
// photos, and two services offering a video.
class OrderPages : public OrderFixture {
protected:
  // Builds the context the pages read, and relies on the base fixture having prepared the folder
  // and context first. Everything is in place before a test calls Open, so a test that needs other
  // data, such as a different picture, changes it between SetUp and Open.
  void SetUp() override {
    OrderFixture::SetUp();
    ctx.ProofsFolder = dir / "qvprovini";
    std::filesystem::create_directories(ctx.ProofsFolder);
    std::vector<int> all(12);
    std::iota(all.begin(), all.end(), 1);
    MakeProofPackage(ctx.ProofsFolder / "00042Provini.qrv", 12, all, 480, 360);
    // Each entry pairs a price list number with the item codes that get a picture. Tests rely on
    // these codes when they script a format choice or replace an image.
    const std::vector<std::pair<int, std::vector<std::string>>> pictures = {
        {0, {"P10", "P13", "P20"}}, {1, {"S01", "S02"}}, {2, {"B20", "B10"}}, {3, {"A25", "A24", "A01"}}};
    // Counts on across all lists, so the ten pictures are made from the demo numbers 50 to 59 and
    // no two items share one.
    int number = 50;
    for (const auto& [list, codes] : pictures) {
      files::TDataFile file(ctx.PriceListPath(list));
      for (const auto& code : codes) {
        // Pictures are stored as deflated JPEG data under the item's code; a test that swaps a
        // picture has to pack it the same way.
        const auto packed = files::Deflate(studio::EncodeJpeg(DemoProof(number++, 320, 240), 80));
        file.Write("IMAGE", code, packed.data(), packed.size());
      }
    }
    ctx.PhotoLists = true;
    ctx.PhotoListCount = 3;
    ctx.Videos = true;
    files::ServiceRecord communion, dance;
    communion.Number = "00042";
    communion.Description = "Prima comunione 2026";
    communion.Videos = 1;
    communion.VideoPrice = 35.0;
    dance.Number = "00043";
    dance.Description = "Saggio di danza";
    dance.Videos = 1;
    dance.VideoPrice = 1250.0;
    // The dance service is listed first but under key B. The video test expects its 1.250,00 on
    // row 1, after the communion under key A.
    ctx.Services = files::ServiceList{{"B", dance}, {"A", communion}};
    AddFavourites(12);
    // Saving an image does not create missing folders, so without this the save check in Shot
    // would fail.
    QDir().mkpath("/tmp/shots");
  }

  // Waits for the page to be active as well as exposed, because keyboard focus, which the Tab
  // check and key clicks depend on, belongs to the active window. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  static void Show(QWidget& page) {
    page.resize(980, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  }

  // The page's button with this caption (the n-th when several have it).
  static QPushButton* Button(QWidget& page, const QString& caption, int nth = 0) {
    // The counter goes down only when the caption matches, since && stops at a mismatch. With nth
    // = 1 the first match is passed over and the second is returned.
    for (QPushButton* button : page.findChildren<QPushButton*>())
      if (button->text() == caption && nth-- == 0)
        return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
  }
  static void Click(QWidget& page, const QString& caption, int nth = 0) {
    QPushButton* button = Button(page, caption, nth);
    ASSERT_NE(button, nullptr);
    // A click on a disabled button does nothing, so this makes the test fail here with the caption
    // and not later on some unrelated value.
    ASSERT_TRUE(button->isEnabled()) << caption.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Compares the whole text of a label, line breaks included, and skips hidden labels, so a
  // message made of several lines must be given in full.
  static bool ShowsText(QWidget& page, const QString& text) {
    for (QLabel* label : page.findChildren<QLabel*>())
      if (label->isVisible() && label->text() == text)
        return true;
    return false;
  }
  static void ClickRow(ui::TRowSetGrid& grid, int row) {
    // Item views take mouse events on their viewport, and visualRect is in viewport coordinates,
    // so the click goes there and not to the grid itself.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 0)).center());
  }
  static QString GridCell(ui::TRowSetGrid& grid, int row, int column) {
    return grid.model()->index(row, column).data().toString();
  }
  // Saved for people to look at; every label's text must fit its width.
  static void Shot(QWidget& page, const QString& name) {
    // Lets pending layout and paint events run first, so the widths measured below are the final
    // ones.
    QApplication::processEvents();
    for (QLabel* label : page.findChildren<QLabel*>()) {
      if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty()) {
        // Wrapping and empty labels are left out, as a single-line width says nothing about them.
        // One pixel of tolerance is allowed.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width() + 1)
            << name.toStdString() << ": " << label->text().toStdString();
      }
    }
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
      if (button->isVisible()) {
        EXPECT_GE(button->width(), button->sizeHint().width())
            << name.toStdString() << ": " << button->text().toStdString();
      }
    }
    EXPECT_TRUE(page.grab().save("/tmp/shots/P_" + name + ".png"));
  }
  // Tab, from the page's first grid on, reaches every enabled button.
  static void ExpectTabReachesEveryButton(QWidget& page) {
    // Tab is pressed 40 times, which must be enough to go round the page's focus chain; a page
    // with more stops needs a higher count. The set absorbs widgets visited twice. Disabled
    // buttons are not expected, because Tab skips them.
    std::set<QWidget*> reached;
    page.findChild<ui::TRowSetGrid*>()->setFocus();
    for (int i = 0; i < 40; ++i) {
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      // The key goes to whichever widget has focus now, as the previous Tab has moved it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached.insert(QApplication::focusWidget());
    }
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
      if (button->isEnabled()) {
        EXPECT_TRUE(reached.contains(button)) << button->text().toStdString();
      }
    }
  }
  // Counts only the rows belonging to the order open in the editor, so it must be called after
  // Open.
  int64_t Rows(const std::string& table) {
    return Scalar("SELECT COUNT(*) FROM " + table + " WHERE CODORDINE = " + std::to_string(editor->OrderCode()))
        .AsInteger();
  }
  // Favourites are keyed by service number followed by photo number, the same form as the
  // "0004200004" the book test reads as its cover key.
  int64_t Flag(const std::string& column, int photo) {
    return Scalar("SELECT " + column + " FROM PREFERITE WHERE CHIAVE = '00042" + Photo(photo) + "'").AsInteger();
  }
};

TEST_F(OrderPages, PrintsAddedWithAFormatCopiesByKeysAllFavouritesAndRemoved) {
  Open();
  ui::TPrintsPage page(*editor, orders::PrintKind::Prints);
  Show(page);
  QSignalSpy changed(&page, &ui::TOrderPage::OrderChanged);
  QSignalSpy previewMoved(&page, &ui::TOrderPage::PreviewChanged);
  db::DataSet& rows = editor->Session().Stampe();
  EXPECT_TRUE(page.Preview().isNull());

  SelectFavourite(2);
  // Scripted answer for the format chooser. It must be set before the click, because the chooser
  // is asked during it.
  prompts.Selections = {{"P13"}};
  Click(page, "Aggiungi foto");
  ASSERT_EQ(rows.State(), db::DataSetState::Insert);
  // While a row is being inserted, adding is locked and saving is open; Salva below ends that
  // state.
  EXPECT_FALSE(Button(page, "Aggiungi foto")->isEnabled());
  EXPECT_TRUE(Button(page, "Salva")->isEnabled());
  EXPECT_TRUE(ShowsText(page, "Foto: 00002"));
  EXPECT_TRUE(ShowsText(page, "P13  13x18"));
  EXPECT_FALSE(page.Preview().isNull());
  EXPECT_GE(previewMoved.count(), 1);

  // Copies typed into "Copie:" and stepped with the keyboard, then saved.
  auto* copies = page.findChild<QLineEdit*>();
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ(copies->accessibleName(), "Copie:");
  QTest::mouseClick(copies, Qt::LeftButton);
  // Selecting the old number first makes the typed digits replace it and not extend it.
  copies->selectAll();
  QTest::keyClicks(copies, "12");
  QTest::keyClick(copies, Qt::Key_Return);
  EXPECT_EQ(rows.Get("NUMEROCOPIE").AsInteger(), 12);
  QPushButton* up = Button(page, "Incrementa");
  up->setFocus();
  QTest::keyClick(up, Qt::Key_Space);
  EXPECT_EQ(rows.Get("NUMEROCOPIE").AsInteger(), 13);
  Click(page, "Salva");
  EXPECT_EQ(rows.State(), db::DataSetState::Browse);
  // 13 copies of P13 at 1,00 each. The order's TOTSTAMPE counts copies and not rows, so it is 13
  // as well.
  EXPECT_EQ(Scalar("SELECT IMPORTO FROM STAMPE").AsFloat(), 13.0);
  EXPECT_EQ(Count("TOTSTAMPE"), 13);
  EXPECT_EQ(Flag("STAMPAIN", 2), 1);
  EXPECT_TRUE(ShowsText(page, "€ 13,00"));
  EXPECT_EQ(GridCell(*page.Grid(), 0, 4), "13,00");

  // Every other favourite in the format chosen last, without asking again.
  Click(page, "Aggiungi tutte");
  EXPECT_EQ(prompts.OpenedOn.size(), 1u);
  EXPECT_EQ(Rows("STAMPE"), 12);
  // Photo 2 keeps its 13 copies and the other eleven favourites get one each: 13 + 11 = 24 copies
  // in 12 rows.
  EXPECT_EQ(Count("TOTSTAMPE"), 24);
  EXPECT_EQ(page.Grid()->model()->rowCount(), 12);
  EXPECT_TRUE(ShowsText(page, "€ 24,00"));

  // Arrow keys move the rows and the big preview follows.
  ClickRow(*page.Grid(), 0);
  // Photo 2 was added first, yet row 0 is photo 1: rows stand in photo order, so two steps down
  // reach 00003.
  previewMoved.clear();
  QTest::keyClick(page.Grid(), Qt::Key_Down);
  QTest::keyClick(page.Grid(), Qt::Key_Down);
  EXPECT_EQ(rows.Get("FOTO").AsString(), "00003");
  EXPECT_EQ(previewMoved.count(), 2);

  // A larger format and a typed number: the amounts group their thousands.
  prompts.Selections = {{"P20"}};
  Click(page, "Seleziona formato");
  QTest::mouseClick(copies, Qt::LeftButton);
  copies->selectAll();
  QTest::keyClicks(copies, "500");
  // The number was typed without Return, so saving has to take over the text still in the field.
  Click(page, "Salva");
  EXPECT_EQ(Scalar("SELECT IMPORTO FROM STAMPE WHERE FOTO = '00003'").AsFloat(), 2000.0);
  EXPECT_EQ(GridCell(*page.Grid(), 2, 4), "2.000,00");
  // Photo 3 goes from one copy at 1,00 to 500 copies at 4,00, so the total is 24 - 1 + 2000 =
  // 2023.
  EXPECT_TRUE(ShowsText(page, "€ 2.023,00"));

  // A further format of the same photo, and its removal.
  prompts.Selections = {{"P20", "P10"}}; // the row's own format cannot be chosen
  Click(page, "Aggiungi altro formato");
  EXPECT_EQ(rows.Get("CODFORMATO").AsString(), "P10");
  Click(page, "Salva");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM STAMPE WHERE FOTO = '00003'").AsInteger(), 2);
  ClickRow(*page.Grid(), 0);
  Click(page, "Rimuovi");
  // Photo 1 had a single row, so its removal clears the mark on the favourite. The row count is
  // back at 12: one format added, one row removed.
  EXPECT_EQ(Flag("STAMPAIN", 1), 0);
  EXPECT_EQ(Rows("STAMPE"), 12);
  EXPECT_GE(changed.count(), 9);
  Shot(page, "prints");

  ExpectTabReachesEveryButton(page);
}

TEST_F(OrderPages, SpecialProductsTakeTheirFormatFromSelezionaFormato) {
  Open();
  ui::TPrintsPage page(*editor, orders::PrintKind::Special);
  Show(page);
  EXPECT_EQ(page.Tag(), orders::kPageSpecial);
  for (QPushButton* button : page.findChildren<QPushButton*>())
    EXPECT_NE(button->text(), "Aggiungi tutte");
  SelectFavourite(3);
  Click(page, "Aggiungi foto");
  // Unlike plain prints, adding a special product does not open the format chooser; the row starts
  // without a format.
  EXPECT_TRUE(prompts.OpenedOn.empty());
  Click(page, "Salva");
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0], orders::texts::kFormatNeeded);
  // The refused save keeps the row in insert, so the user can pick a format and save again without
  // losing it.
  EXPECT_EQ(editor->Session().Special().State(), db::DataSetState::Insert);
  prompts.Selections = {{"S02"}};
  Click(page, "Seleziona formato");
  Click(page, "Salva");
  EXPECT_EQ(Scalar("SELECT IMPORTO FROM SPECIAL").AsFloat(), 30.0);
  EXPECT_EQ(Count("TOTSPECIALI"), 1);
  EXPECT_EQ(Flag("SPECIALEIN", 3), 1);
  EXPECT_TRUE(ShowsText(page, "€ 30,00"));
  Shot(page, "special");
  ExpectTabReachesEveryButton(page);
}

TEST_F(OrderPages, PhotoBookFilledToReadyWithACover) {
  Open();
  ui::TPhotoBookPage page(*editor);
  Show(page);
  // Photos need a book to go into, so adding is locked until one is chosen with Scegli.
  EXPECT_FALSE(Button(page, "Aggiungi foto")->isEnabled());
  EXPECT_TRUE(ShowsText(page, "Nessun fotolibro selezionato\nFoto di copertina mancante"));

  prompts.Selections = {{"B10"}};
  Click(page, "Scegli");
  EXPECT_TRUE(ShowsText(page, "0 di 10"));
  EXPECT_TRUE(ShowsText(page, "Libro dieci"));
  EXPECT_TRUE(ShowsText(page, "12 pagine"));
  EXPECT_TRUE(ShowsText(page, "€ 30,00"));
  for (int photo = 1; photo <= 10; ++photo) {
    SelectFavourite(photo);
    Click(page, "Aggiungi foto");
    if (photo == 1) { // the same photo twice is refused with its name
      // The same favourite is still selected, so this second click is a true duplicate. It must
      // not count: the loop still ends at 10 of 10.
      Click(page, "Aggiungi foto");
      ASSERT_EQ(prompts.Messages.size(), 1u);
      EXPECT_EQ(prompts.Messages[0], "La foto 00001 del servizio 00042 è già stata inserita nel foto libro!");
    }
  }
  EXPECT_TRUE(ShowsText(page, "10 di 10"));
  // A full book locks adding just as a missing one does.
  EXPECT_FALSE(Button(page, "Aggiungi foto")->isEnabled());
  EXPECT_TRUE(ShowsText(page, "Foto di copertina mancante"));
  EXPECT_EQ(Flag("FOTOLIBROIN", 10), 1);

  ClickRow(*page.Photos(), 2);
  // From row 2 one step down gives row 3, photo 00004, which becomes the cover through Imposta.
  // The cover column of that row then reads "Sì".
  QTest::keyClick(page.Photos(), Qt::Key_Down);
  EXPECT_EQ(editor->Session().FotoL().Get("FOTO").AsString(), "00004");
  Click(page, "Imposta");
  EXPECT_TRUE(ShowsText(page, "Pronto"));
  EXPECT_EQ(Scalar("SELECT CHIAVE FROM FOTOLIBRI").AsString(), "0004200004");
  EXPECT_EQ(GridCell(*page.Photos(), 3, 1), "Sì");
  Click(page, "Incrementa");
  // A second copy of the book at 30,00 doubles the amount to 60,00.
  EXPECT_TRUE(ShowsText(page, "€ 60,00"));
  EXPECT_EQ(Money("IMPORTOLIBRI"), 60.0);
  EXPECT_FALSE(page.Preview().isNull());
  Shot(page, "book");

  // Removing the cover photo leaves the book without cover and room for one more.
  Click(page, "Rimuovi foto");
  EXPECT_TRUE(ShowsText(page, "9 di 10"));
  EXPECT_TRUE(Button(page, "Aggiungi foto")->isEnabled());
  EXPECT_TRUE(ShowsText(page, "Foto libro composto di 10 foto\nMancano ancora 1\nFoto di copertina mancante"));
  ExpectTabReachesEveryButton(page);

  // The first click is answered no and must leave the book alone; the second is answered yes and
  // removes it.
  prompts.Answers = {false, true};
  QTest::mouseClick(page.findChild<QPushButton*>("btnRimuoviLibro"), Qt::LeftButton);
  EXPECT_EQ(Rows("FOTOLIBRI"), 1);
  QTest::mouseClick(page.findChild<QPushButton*>("btnRimuoviLibro"), Qt::LeftButton);
  EXPECT_EQ(prompts.Questions.back(), orders::texts::kRemoveBookQuestion);
  EXPECT_EQ(Rows("FOTOLIBRI"), 0);
  // Removing the book takes its photo rows along and clears the marks on the favourites, so
  // nothing is left pointing at a deleted book.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOL").AsInteger(), 0);
  EXPECT_EQ(Flag("FOTOLIBROIN", 1), 0);
  EXPECT_EQ(Money("IMPORTOLIBRI"), 0.0);
  EXPECT_TRUE(ShowsText(page, "0 di 0"));
  EXPECT_EQ(page.Photos()->model()->rowCount(), 0);
  EXPECT_TRUE(page.Preview().isNull());
}

TEST_F(OrderPages, PhotoListNamesPhotosBeyondItsCount) {
  Open();
  ui::TPhotoListPage page(*editor);
  Show(page);
  // Four photos against a count of three: the count does not limit the list, which still reports
  // itself ready.
  for (int photo : {4, 7, 9, 11}) {
    SelectFavourite(photo);
    Click(page, "Aggiungi foto");
  }
  EXPECT_TRUE(ShowsText(page, "4 di 3"));
  EXPECT_TRUE(ShowsText(page, "Pronto"));
  EXPECT_EQ(page.PreviewHint(), "Servizio: 00042    Foto: 00011");
  EXPECT_FALSE(page.Preview().isNull());
  SelectFavourite(7);
  Click(page, "Aggiungi foto");
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0], "La foto 00007 del servizio 00042 è già stata inserita nella lista!");
  // The refusal also moves the current row to the photo already in the list, from 00011 to 00007.
  // The removal further down therefore takes photo 7.
  EXPECT_EQ(page.PreviewHint(), "Servizio: 00042    Foto: 00007");
  Shot(page, "lists");
  ExpectTabReachesEveryButton(page);
  Click(page, "Rimuovi foto");
  EXPECT_TRUE(ShowsText(page, "3 di 3"));
  EXPECT_EQ(Flag("LISTAIN", 7), 0);
  EXPECT_EQ(Count("TOTLISTA"), 3);
}

TEST_F(OrderPages, VideosWithCopiesAndANoteForTheDvd) {
  Open();
  ui::TVideoPage page(*editor);
  Show(page);
  ASSERT_EQ(page.Offered()->model()->rowCount(), 2);
  EXPECT_EQ(GridCell(*page.Offered(), 1, 2), "1.250,00");
  EXPECT_FALSE(Button(page, "Salva")->isEnabled());
  Click(page, "Aggiungi");
  ClickRow(*page.Offered(), 0);
  QTest::keyClick(page.Offered(), Qt::Key_Down);
  Click(page, "Aggiungi");
  Click(page, "Incrementa");
  // Two copies of the 1.250,00 video. With the untouched 35,00 one the order total is 2.535,00.
  EXPECT_EQ(GridCell(*page.Rows(), 1, 3), "2.500,00");
  EXPECT_TRUE(ShowsText(page, "€ 2.535,00"));
  // The dance video is still the current offer, so this is a duplicate: a second copy goes through
  // Incrementa and not through another row.
  Click(page, "Aggiungi");
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0], "Il Video del servizio: 00043, è già stato inserito nell'ordine");

  ClickRow(*page.Rows(), 0);
  QTest::mouseClick(page.NoteField(), Qt::LeftButton);
  QTest::keyClicks(page.NoteField(), "Giulia Rossi");
  EXPECT_TRUE(Button(page, "Salva")->isEnabled());
  Click(page, "Salva");
  EXPECT_EQ(Scalar("SELECT NOTE FROM VIDEO WHERE SERVIZIO = '00042'").AsString(), "Giulia Rossi");
  EXPECT_FALSE(Button(page, "Salva")->isEnabled());
  // The text is appended to the saved note, and Annulla must bring back the saved wording, not an
  // empty field.
  QTest::keyClicks(page.NoteField(), " bis");
  Click(page, "Annulla");
  EXPECT_EQ(page.NoteField()->text(), "Giulia Rossi");
  Shot(page, "videos");
  ExpectTabReachesEveryButton(page);
}

TEST_F(OrderPages, AccessoriesInQuantitiesWithTheirPicture) {
  Open();
  ui::TAccessoryPage page(*editor);
  Show(page);
  ClickRow(*page.Offered(), 0);
  QTest::keyClick(page.Offered(), Qt::Key_Down);
  // Two steps down from row 0 reach the third accessory, the album at 25,00.
  QTest::keyClick(page.Offered(), Qt::Key_Down);
  EXPECT_TRUE(ShowsText(page, "Descrizione Album"));
  EXPECT_FALSE(page.Preview().isNull());
  Click(page, "Aggiungi");
  // Adding the same accessory again makes a second row, where a video would be refused. Both
  // increments act on that new row: 1 copy plus 3 copies gives 4 pieces, 75,00 on row 1 and 100,00
  // in all.
  Click(page, "Aggiungi");
  Click(page, "Incrementa");
  Click(page, "Incrementa");
  EXPECT_EQ(GridCell(*page.Rows(), 1, 3), "75,00");
  EXPECT_EQ(Count("TOTACCESSORI"), 4);
  EXPECT_TRUE(ShowsText(page, "€ 100,00"));
  EXPECT_EQ(Button(page, "Decrementa")->toolTip(), "Decrementa la quantità");
  Shot(page, "accessories");
  ExpectTabReachesEveryButton(page);
  Click(page, "Rimuovi");
  // The current row with three pieces goes, and the first row with one piece at 25,00 remains.
  EXPECT_EQ(Rows("ACCESSORI"), 1);
  EXPECT_TRUE(ShowsText(page, "€ 25,00"));
}

TEST_F(OrderPages, APictureTheBoundedReaderRefusesShowsNoImage) {
  // 1 + 3 x 63 x 3 scans in a few kilobytes: seconds of decoding for a reader without
  // bounds, every time the row is shown.
  const auto packed = files::Deflate(EncodeProgressiveJpeg(64, 48, 2));
  // Replaces the album's picture after SetUp has stored a normal one and before any page reads it.
  // The file object is a temporary, gone at the end of the statement.
  files::TDataFile(ctx.PriceListPath(files::kAccessoryList)).Write("IMAGE", "A25", packed.data(), packed.size());
  Open();
  ui::TAccessoryPage page(*editor);
  Show(page);
  ClickRow(*page.Offered(), 0);
  // The first accessory keeps its normal picture, which shows that the empty preview below comes
  // from the replaced image alone.
  EXPECT_FALSE(page.Preview().isNull());
  QTest::keyClick(page.Offered(), Qt::Key_Down);
  QTest::keyClick(page.Offered(), Qt::Key_Down);
  EXPECT_TRUE(ShowsText(page, "Descrizione Album"));
  EXPECT_TRUE(page.Preview().isNull());
  Click(page, "Aggiungi");
  EXPECT_EQ(Rows("ACCESSORI"), 1) << "the item is still offered";
}

TEST_F(OrderPages, AClosedOrderRefusesEveryChangeWithTheMessage) {
  Open();
  SelectFavourite(1);
  prompts.Selections = {{"P10"}};
  // One print is saved while the order is still open, so that Incrementa and Rimuovi have a row to
  // act on later.
  ASSERT_TRUE(editor->Prints().AddCurrentFavourite(orders::PrintKind::Prints));
  ASSERT_TRUE(editor->Prints().Save(orders::PrintKind::Prints));
  const int64_t code = editor->OrderCode();
  // The order is closed directly in the database, behind the editor's back, so it must be opened
  // again for the editor to load the new state.
  Run("UPDATE ORDINI SET CHIUSO = 1 WHERE CODICE = " + std::to_string(code));
  Open(code);

  ui::TPrintsPage prints(*editor, orders::PrintKind::Prints);
  ui::TPhotoBookPage book(*editor);
  ui::TPhotoListPage lists(*editor);
  ui::TVideoPage videos(*editor);
  ui::TAccessoryPage accessories(*editor);
  const std::vector<std::pair<QWidget*, QString>> attempts = {
      {&prints, "Aggiungi foto"}, {&prints, "Incrementa"}, {&prints, "Rimuovi"},      {&book, "Scegli"},
      {&lists, "Aggiungi foto"},  {&videos, "Aggiungi"},   {&accessories, "Aggiungi"}};
  for (const auto& [page, caption] : attempts) {
    Show(*page);
    // Cleared each round, so the single message checked below comes from this click.
    prompts.Messages.clear();
    // Click insists on an enabled button: in a closed order these buttons stay usable and the
    // refusal comes as a message.
    Click(*page, caption);
    ASSERT_EQ(prompts.Messages.size(), 1u) << caption.toStdString();
    EXPECT_EQ(prompts.Messages[0], orders::texts::kOrderClosed);
  }
  EXPECT_EQ(Rows("STAMPE"), 1);
  // The row count alone would miss a changed quantity, so the copies are checked as well: still 1
  // after Incrementa.
  EXPECT_EQ(Scalar("SELECT NUMEROCOPIE FROM STAMPE").AsInteger(), 1);
  EXPECT_EQ(Rows("FOTOLIBRI") + Rows("LISTAFOTO") + Rows("VIDEO") + Rows("ACCESSORI"), 0);
  // A refused change must not leave the print row in edit or insert state either.
  EXPECT_FALSE(editor->Session().Stampe().Editing());
}

} // namespace
} // namespace quorvi::test
