/*
 * Checks that the favourites grid and the data set behind it stay in step, and that cells and
 * headers are drawn as they should be. Tests fill a temporary database, bind a grid to its data
 * set through Show, then move either side and look at the other, counting RecordChanged signals on
 * the way. Drawing is checked on pixels grabbed from the widget, with helpers that tolerate
 * antialiased text. Rows must be added or changed through the database helper, which refreshes the
 * data set, or the grid would not see them.
 */
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/FavouritesDelegate.h"

#include "FavouritesDb.h"
#include "Screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVector3D>
#include <gtest/gtest.h>

using namespace quorvi::ui;
using quorvi::test::FavouritesDb;

namespace {

// Db belongs to the fixture and the grids are locals of the tests, so a grid is destroyed before
// the data set it is bound to.
class FavouritesGridTest : public ::testing::Test {
protected:
  // The width follows the columns plus 24 pixels for frame and scroll bar, so that no column is
  // cut off. Waiting for exposure matters because the helpers below need cells that are laid out
  // and visible.
  void Show(TFavouritesGrid& grid) {
    grid.resize(grid.horizontalHeader()->length() + 24, 200);
    grid.SetDataSet(&Db.Query());
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  QPoint CellCentre(const TFavouritesGrid& grid, int row, int column) const {
    return grid.visualRect(grid.model()->index(row, column)).center();
  }
  // The pixels of one cell as drawn.
  QImage Cell(TFavouritesGrid& grid, int row, int column) {
    // A fixed RGB32 format lets images be compared pixel by pixel. visualRect is in viewport
    // coordinates, the same as the grab, so the cell must be scrolled into view.
    const QImage all = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return all.copy(grid.visualRect(grid.model()->index(row, column)));
  }
  // Whether the text of a cell is drawn in a colour: text is antialiased, so the pixel
  // that stands out most from the background must lie between the background and it.
  // The cell's edge (its line, the keyboard's outline) is not text.
  static bool TextIn(const QImage& cell, QColor background, QColor colour) {
    // Colours are treated as points in RGB space, so that "between background and colour" becomes
    // a position on a line.
    const QVector3D bg(background.red(), background.green(), background.blue());
    QVector3D strongest = bg;
    for (int y = 1; y < cell.height() - 2; ++y)
      for (int x = 1; x < cell.width() - 2; ++x) {
        const QColor c = cell.pixelColor(x, y);
        const QVector3D p(c.red(), c.green(), c.blue());
        if ((p - bg).length() > (strongest - bg).length())
          strongest = p;
      }
    const QVector3D towards = QVector3D(colour.red(), colour.green(), colour.blue()) - bg;
    // t is how far the strongest pixel lies along the way from background to colour, and the
    // second test how far it strays from that line. On black, looking for (255, 0, 0), a pixel
    // (200, 0, 0) gives t = 0.78 and distance 0: found. (200, 200, 0) gives the same t but
    // distance 200: another colour. A cell without text gives t = 0. The colour must differ from
    // the background, or the division is by zero.
    const float t = QVector3D::dotProduct(strongest - bg, towards) / towards.lengthSquared();
    return t > 0.5f && (strongest - (bg + t * towards)).length() < 8;
  }
  // Counts the pixels that differ from the background, faint edges included. The bottom row is
  // left out because the grid line is drawn there.
  static int Ink(const QImage& cell, QColor background) {
    int ink = 0;
    for (int y = 0; y < cell.height() - 1; ++y)
      for (int x = 0; x < cell.width(); ++x)
        ink += cell.pixelColor(x, y) != background;
    return ink;
  }

  FavouritesDb Db;
};

} // namespace

TEST_F(FavouritesGridTest, LayoutsHaveTheirColumnsAndWidths) {
  TFavouritesGrid panel(FavouritesColumns::Panel);
  TFavouritesGrid zoom(FavouritesColumns::Zoom);
  // The narrow check and flag columns have no title to cut: their headers show icons.
  const QStringList panelTitles = {"Servizio", "Foto", "", "", "", ""};
  // The zoom layout is the panel layout with a check column in front, so panel column i is zoom
  // column i + 1 in the loop below.
  ASSERT_EQ(panel.model()->columnCount(), 6);
  ASSERT_EQ(zoom.model()->columnCount(), 7);
  EXPECT_EQ(zoom.model()->headerData(0, Qt::Horizontal).toString(), "");
  EXPECT_EQ(zoom.columnWidth(0), 20);
  const int widths[] = {58, 45, 12, 12, 12, 12};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(panel.model()->headerData(i, Qt::Horizontal).toString(), panelTitles[i]);
    EXPECT_EQ(zoom.model()->headerData(i + 1, Qt::Horizontal).toString(), panelTitles[i]);
    EXPECT_EQ(panel.columnWidth(i), widths[i]);
    EXPECT_EQ(zoom.columnWidth(i + 1), widths[i]);
  }
  EXPECT_EQ(panel.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(panel.selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(FavouritesGridTest, GridRowAndCursorMoveTogether) {
  Db.Add({1, 2, 3, 4, 5});
  TFavouritesGrid grid(FavouritesColumns::Panel);
  // The spy is attached before Show, so the signal sent on binding is counted too; the later
  // counts build on that 1.
  QSignalSpy changed(&grid, &TFavouritesGrid::RecordChanged);
  Show(grid);
  EXPECT_EQ(changed.count(), 1); // binding shows the current favourite
  EXPECT_EQ(grid.currentIndex().row(), 0);
  EXPECT_EQ(grid.model()->data(grid.model()->index(2, 1)).toString(), "00003");

  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 1));
  EXPECT_EQ(Db.Query().CurrentIndex(), 2);
  EXPECT_EQ(changed.count(), 2);
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(Db.Query().Get("FOTO").AsString(), "00004");
  EXPECT_EQ(changed.count(), 3);

  // The cursor moved in code: the selection follows.
  Db.Query().Locate("CHIAVE", "0004200002");
  // The key is service 00042 followed by photo 00002, which is the second row, index 1.
  EXPECT_EQ(grid.currentIndex().row(), 1);
  EXPECT_TRUE(grid.selectionModel()->isRowSelected(1, {}));
  EXPECT_EQ(changed.count(), 4);
  Db.Query().First();
  EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(FavouritesGridTest, RefreshKeepsTheRowAndReportsOnce) {
  Db.Add({1, 2, 3});
  TFavouritesGrid grid(FavouritesColumns::Zoom);
  Show(grid);
  // The cursor is moved before the spy exists, so that only the refresh is counted.
  Db.Query().Last();
  QSignalSpy changed(&grid, &TFavouritesGrid::RecordChanged);
  // All rows change in the database, but the grid must report one record change, not one for each
  // row or for a trip through the first row and back.
  Db.Module->SetAllChecked(1);
  grid.RefreshKeepPosition();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(Db.Query().CurrentIndex(), 2);
  EXPECT_EQ(grid.currentIndex().row(), 2);
  EXPECT_TRUE(grid.Model().Checked(2));

  // Rows added and removed elsewhere show up; the deleted row leaves the grid.
  Db.Add({7});
  // No call to the grid is needed: Add refreshes the data set, and the grid picks up the new row
  // from there.
  EXPECT_EQ(grid.model()->rowCount(), 4);
  Db.Query().Last();
  Db.Query().Delete();
  EXPECT_EQ(grid.model()->rowCount(), 3);
  // With the last of four rows deleted, the cursor falls back to the new last row, index 2.
  EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST_F(FavouritesGridTest, DetachedGridShowsNothingAndHearsNothing) {
  Db.Add({1, 2});
  TFavouritesGrid grid(FavouritesColumns::Panel);
  Show(grid);
  QSignalSpy changed(&grid, &TFavouritesGrid::RecordChanged);
  grid.SetDataSet(nullptr);
  EXPECT_EQ(grid.model()->rowCount(), 0);
  // The count is taken after detaching, so the test doesn't depend on whether detaching itself
  // sends a signal.
  const int afterDetach = changed.count();
  Db.Query().Last();
  Db.Add({3});
  EXPECT_EQ(changed.count(), afterDetach);
  grid.SetDataSet(&Db.Query());
  // The row added while detached appears on binding again, with one signal, and the grid takes
  // over the cursor's row instead of starting at the top.
  EXPECT_EQ(grid.model()->rowCount(), 3);
  EXPECT_EQ(changed.count(), afterDetach + 1);
  EXPECT_EQ(grid.currentIndex().row(), Db.Query().CurrentIndex());
}

TEST_F(FavouritesGridTest, HintsOnlyForSetFlags) {
  Db.Add({1, 2});
  Db.Run("Update PREFERITE Set STAMPAIN = 1, FOTOLIBROIN = 1, LISTAIN = 1, SPECIALEIN = 1 Where FOTO = '00001';");
  TFavouritesGrid grid(FavouritesColumns::Panel);
  Show(grid);
  const char* hints[] = {"In ordine per la stampa", "Aggiunta al foto libro", "Aggiunta alla lista per la stampa",
                         "Aggiunta a stampe speciali"};
  // Row 0 has all four flags and row 1 none. Columns 0 and 1 hold text and never have a hint; flag
  // columns start at 2, so column 3 is matched with hints[1].
  for (int column = 0; column < 6; ++column) {
    const QVariant set = grid.model()->data(grid.model()->index(0, column), Qt::ToolTipRole);
    const QVariant clear = grid.model()->data(grid.model()->index(1, column), Qt::ToolTipRole);
    EXPECT_FALSE(clear.isValid()) << column;
    if (column < 2)
      EXPECT_FALSE(set.isValid()) << column;
    else
      EXPECT_EQ(set.toString(), QString::fromUtf8(hints[column - 2])) << column;
  }
  // The hint reaches the screen when the mouse rests on the cell.
  const QPoint cell = CellCentre(grid, 0, 3);
  // The event is sent straight to the viewport, which avoids waiting for the tooltip delay. It
  // needs the position both in the viewport and on the screen.
  QHelpEvent rest(QEvent::ToolTip, cell, grid.viewport()->mapToGlobal(cell));
  QApplication::sendEvent(grid.viewport(), &rest);
  EXPECT_EQ(QToolTip::text(), "Aggiunta al foto libro");
  QToolTip::hideText();
  quorvi::test::SaveScreenshot(grid, "favourites-grid-panel");
}

TEST_F(FavouritesGridTest, CellsAreDrawnInTheRowColours) {
  Db.Add({1, 2, 3});
  // Row 0 checked with a print flag; row 1 checked; row 2 plain.
  Db.Run("Update PREFERITE Set CHECKED = 1 Where FOTO IN ('00001', '00002');");
  Db.Run("Update PREFERITE Set STAMPAIN = 1 Where FOTO = '00001';");
  TFavouritesGrid grid(FavouritesColumns::Zoom);
  Show(grid);
  ASSERT_EQ(grid.currentIndex().row(), 0);

  // Column 1 holds the service number, the same digits in all three rows, so differences between
  // these cells come from state and not from text. The sample near the top right corner lies clear
  // of the digits.
  const QImage selectedText = Cell(grid, 0, 1);
  EXPECT_EQ(selectedText.pixelColor(selectedText.width() - 3, 2), FavouriteCellColours::Selected);
  EXPECT_EQ(selectedText.pixelColor(5, selectedText.height() - 1), FavouriteCellColours::Line);
  EXPECT_TRUE(TextIn(selectedText, FavouriteCellColours::Selected, QColor(255, 0, 0))); // checked: red
  const QImage checkedText = Cell(grid, 1, 1);
  EXPECT_EQ(checkedText.pixelColor(checkedText.width() - 3, 2), FavouriteCellColours::Grid);
  EXPECT_TRUE(TextIn(checkedText, FavouriteCellColours::Grid, QColor(255, 255, 0)));
  const QImage plainText = Cell(grid, 2, 1);
  EXPECT_TRUE(TextIn(plainText, FavouriteCellColours::Grid, QColor(241, 205, 1)));
  // Yellow and the plain gold are close, so this also proves that the check above can tell them
  // apart.
  EXPECT_FALSE(TextIn(plainText, FavouriteCellColours::Grid, QColor(255, 255, 0)));
  // Same digits, bold for the checked favourite.
  EXPECT_GT(Ink(checkedText, FavouriteCellColours::Grid), Ink(plainText, FavouriteCellColours::Grid));

  // The flag column shows its icon only when set; the check mark differs by state.
  const QImage flagSet = Cell(grid, 1, 3), flagOn = Cell(grid, 0, 3), flagClear = Cell(grid, 2, 3);
  auto onlyBackground = [](const QImage& cell, QColor background) {
    for (int y = 0; y < cell.height() - 1; ++y)
      for (int x = 0; x < cell.width(); ++x)
        if (cell.pixelColor(x, y) != background)
          return false;
    return true;
  };
  // Rows 1 and 2 have no print flag, and being checked must not bring up an icon in row 1. The
  // icon in row 0 is tested against the selection colour, since that row is current.
  EXPECT_TRUE(onlyBackground(flagSet, FavouriteCellColours::Grid));
  EXPECT_TRUE(onlyBackground(flagClear, FavouriteCellColours::Grid));
  EXPECT_FALSE(onlyBackground(flagOn, FavouriteCellColours::Selected));
  EXPECT_NE(Cell(grid, 1, 0), Cell(grid, 2, 0));
  // An unchecked favourite still has a mark drawn in its check column; it is not left blank.
  EXPECT_FALSE(onlyBackground(Cell(grid, 2, 0), FavouriteCellColours::Grid));
  quorvi::test::SaveScreenshot(grid, "favourites-grid");
}

TEST_F(FavouritesGridTest, NarrowColumnsShowTheirIconsInTheHeader) {
  TFavouritesGrid grid(FavouritesColumns::Zoom);
  Show(grid);
  QHeaderView& header = *grid.horizontalHeader();
  const QImage strip = header.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The middle of each section, where its icon stands: every icon drawn, and each flag's its own.
  std::vector<QImage> middles;
  // These are the columns without a title. The sample squares of 16 and 8 pixels fit inside the 20
  // and 12 pixel sections, which keeps the section borders out.
  for (int column : {0, 3, 4, 5, 6}) {
    const int size = column == 0 ? 16 : 8;
    const QRect section(header.sectionViewportPosition(column), 0, header.sectionSize(column), header.height());
    QRect middle(0, 0, size, size);
    middle.moveCenter(section.center());
    middles.push_back(strip.copy(middle));
    // The header is grey; every icon has a strong colour.
    bool coloured = false;
    // Grey has saturation 0, so a single pixel above 100 of 255 is enough to show that an icon was
    // drawn.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        coloured = coloured || middles.back().pixelColor(x, y).hsvSaturation() > 100;
    EXPECT_TRUE(coloured) << column;
  }
  // Starts at 1 because the check column's image is larger and would differ by size alone. The
  // four flag icons are compared in all six pairs.
  for (size_t a = 1; a < middles.size(); ++a)
    for (size_t b = a + 1; b < middles.size(); ++b)
      EXPECT_NE(middles[a], middles[b]) << a << " " << b;
  EXPECT_EQ(grid.model()->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), "Aggiunta al foto libro");
  quorvi::test::SaveScreenshot(header, "favourites-grid-header");
}

TEST_F(FavouritesGridTest, CursorAtTheEndOfThousandsOfRowsIsInView) {
  // One recursive statement makes the 5000 rows, with numbers padded to five digits as PhotoNumber
  // does, so keys and photos look like those of Add.
  Db.Run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
         "INSERT INTO PREFERITE (CHIAVE, SERVIZIO, FOTO, STAMPAIN, FOTOLIBROIN, LISTAIN, SPECIALEIN, FOTOLIBRO) "
         "SELECT '00042' || printf('%05d', i), '00042', printf('%05d', i), 0, 0, 0, 0, 0 FROM n;");
  TFavouritesGrid grid(FavouritesColumns::Panel);
  Show(grid);
  ASSERT_EQ(grid.model()->rowCount(), 5000);
  Db.Query().Last();
  EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
  // The scroll range must cover all rows already when the cursor jumps to the end, or the last row
  // would stay out of view.
  EXPECT_EQ(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
  EXPECT_EQ(grid.model()->data(grid.currentIndex().siblingAtColumn(1)).toString(), "05000");
}

// Home and End go to the first and last favourite, and the keyboard's row shows an
// outline while the list has the focus.
TEST_F(FavouritesGridTest, HomeEndAndAVisibleKeyboardRow) {
  Db.Add({1, 2, 3, 4, 5});
  TFavouritesGrid grid(FavouritesColumns::Panel);
  Show(grid);
  // Keyboard focus takes effect only in an active window, and the outline depends on it, so the
  // test waits for activation before setting focus.
  grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_End);
  EXPECT_EQ(Db.Query().CurrentIndex(), 4);
  QTest::keyClick(&grid, Qt::Key_Home);
  EXPECT_EQ(Db.Query().CurrentIndex(), 0);

  // Row 0 stays current in both grabs, so the focus is the only thing that changes between them.
  const QImage focused = Cell(grid, 0, 1);
  grid.clearFocus();
  EXPECT_NE(Cell(grid, 0, 1), focused);
}
