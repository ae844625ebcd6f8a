/*
 * Checks the thumbnail grid, from the arithmetic of its layout to a shown control. ArrangeThumbs
 * turns a layout style and a view size into cells, columns and content size, without needing any
 * widget. The ThumbGrid fixture then supplies a package of seven previews, Show gives the control
 * a known client area and Open loads the package with the first item active. Images are loaded as
 * the viewport is painted, so tests that look at loaded items repaint first. Many expected numbers
 * follow from the 843 by 400 view, three columns wide.
 */
#include "ui/viewer/ThumbControl.h"
#include "ui/app/FontFinder.h"

#include "DemoPackages.h"
#include "Screenshot.h"
#include "support/TempDir.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvi::ui;
using quorvi::viewer::TLoadState;
using quorvi::viewer::TThreadedImage;

TEST(ThumbLayout, GridOf843Pixels) {
  // Cells of 256 pixels are 278 apart across and 298 down. Three columns take 834 of the 843
  // pixels and a fourth would not fit. Seven items make three rows, so the content is 3 * 298 + 10
  // = 904 high.
  const TArrangement a = ArrangeThumbs({}, TLayoutStyle::LsGrid, TOrientation::Grid, 843, 600, 7);
  EXPECT_EQ(a.Columns, 3);
  EXPECT_EQ(a.Cells[0].Left, 16);
  EXPECT_EQ(a.Cells[0].Top, 16);
  EXPECT_EQ(a.Cells[1].Left, 294);
  EXPECT_EQ(a.Cells[1].Top, 16);
  EXPECT_EQ(a.Cells[3].Left, 16);
  EXPECT_EQ(a.Cells[3].Top, 314);
  EXPECT_EQ(a.ContentHeight, 904);
  EXPECT_EQ(a.ContentWidth, 843);
  EXPECT_EQ(FrameBitmapWidth({}, a.CellWidth), 268);
  EXPECT_EQ(FrameBitmapHeight({}, a.CellHeight), 288);

  TThumbMetrics small;
  // The gaps do not shrink with the thumbnails: 128 + 22 = 150 across and 128 + 42 = 170 down,
  // which gives five columns in 843 pixels.
  small.ThumbWidth = small.ThumbHeight = 128;
  const TArrangement b = ArrangeThumbs(small, TLayoutStyle::LsGrid, TOrientation::Grid, 843, 600, 12);
  EXPECT_EQ(b.Columns, 5);
  EXPECT_EQ(b.Cells[1].Left - b.Cells[0].Left, 150);
  EXPECT_EQ(b.Cells[5].Top - b.Cells[0].Top, 170);

  // Narrower than one cell: one column, never a division by zero.
  const TArrangement narrow = ArrangeThumbs({}, TLayoutStyle::LsGrid, TOrientation::Grid, 100, 600, 3);
  EXPECT_EQ(narrow.Columns, 1);
  EXPECT_EQ(narrow.Cells[2].Left, 16);
}

TEST(ThumbLayout, RowColumnAndAutoLayouts) {
  const TArrangement row = ArrangeThumbs({}, TLayoutStyle::LsHorizFixed, TOrientation::Grid, 600, 300, 5);
  EXPECT_EQ(row.Orientation, TOrientation::Row);
  // Five cells of 278 plus 10 at the end.
  EXPECT_EQ(row.ContentWidth, 1400);
  EXPECT_EQ(row.ContentHeight, 278);
  EXPECT_EQ(row.Cells[4].Left, 4 * 278 + 16);

  const TArrangement column = ArrangeThumbs({}, TLayoutStyle::LsVertFixed, TOrientation::Grid, 300, 600, 3);
  EXPECT_EQ(column.Orientation, TOrientation::Column);
  // A single column steps by 278 downwards, 20 less than the rows of the grid.
  EXPECT_EQ(column.Cells[2].Top, 2 * 278 + 16);
  EXPECT_EQ(column.ContentHeight, 3 * 278 + 10);

  // The automatic layout chooses by the shape of the view: 600 by 300 gives a row and 300 by 600 a
  // column. At 800 by 600 it goes to the grid even though it is passed Row.
  EXPECT_EQ(ArrangeThumbs({}, TLayoutStyle::LsAuto, TOrientation::Grid, 600, 300, 1).Orientation, TOrientation::Row);
  EXPECT_EQ(ArrangeThumbs({}, TLayoutStyle::LsAuto, TOrientation::Grid, 300, 600, 1).Orientation, TOrientation::Column);
  EXPECT_EQ(ArrangeThumbs({}, TLayoutStyle::LsAuto, TOrientation::Row, 800, 600, 1).Orientation, TOrientation::Grid);

  // A row fits its height: 300 - 12 - 0 - 20 - 20 = 248.
  const TArrangement fitted = ArrangeThumbs({}, TLayoutStyle::LsHorizAutoSize, TOrientation::Grid, 900, 300, 2);
  EXPECT_EQ(fitted.Orientation, TOrientation::Row);
  EXPECT_EQ(fitted.CellHeight, 248);
  EXPECT_EQ(fitted.CellWidth, 248);
  // A view only 20 wide leaves no room for a cell once the margins are taken off; the width stops
  // at 1 and never reaches zero or less.
  const TArrangement tiny = ArrangeThumbs({}, TLayoutStyle::LsVertAutoSize, TOrientation::Grid, 20, 300, 2);
  EXPECT_EQ(tiny.CellWidth, 1);
}

TEST(ThumbLayout, CaptionsAreShortenedInTheMiddle) {
  // Ten pixels for each character replace a real font, so the result does not depend on the
  // machine. "00123" measures 50 and fits into 60 unchanged.
  const auto width = [](const std::u16string& s) { return static_cast<int>(s.size()) * 10; };
  EXPECT_EQ(ShortenCaption(u"00123", 60, width), u"00123");
  // k = 12 * 60 div 120 - 1 = 5: two characters, "..", the last three.
  EXPECT_EQ(ShortenCaption(u"ABCDEFGHIJKL", 60, width), u"AB..JKL");
}

namespace {

class ThumbGrid : public ::testing::Test {
protected:
  void SetUp() override {
    Package = Dir / "00042Preview.qrv";
    quorvi::test::MakePreviewPackage(Package, 7);
  }
  // A grid whose client area is width x height.
  void Show(TThumbControl& grid, int width, int height) {
    grid.SetScrollBars(TScrollStyle::ssAutoVertical);
    grid.SetLayout(TLayoutStyle::LsGrid);
    grid.SetFreeInvisibleImages(true);
    QPalette colours = grid.palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::Window, QColor(40, 40, 44));
    grid.setPalette(colours);
    // The family and size are fixed here so that the drawing does not follow the default font of
    // the desktop.
    grid.setFont(FindFont("Arial,Liberation Sans", 13));
    const int frame = 2 * grid.frameWidth();
    // The outer size adds the frame on both sides and the width of the vertical bar, so that the
    // viewport has the requested size once the bar is visible. The column counts depend on this.
    grid.resize(width + frame + grid.verticalScrollBar()->sizeHint().width(), height + frame);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  void Open(TThumbControl& grid) {
    grid.SetDirectory(QString::fromStdString(Package.string()));
    grid.Loader().SetActiveIndex(0);
    grid.ScrollToActive();
  }
  // Counts by load state, so items that were released or never read do not count.
  static int Loaded(TThumbControl& grid) {
    int n = 0;
    for (int i = 0; i < grid.Loader().Count(); ++i)
      n += grid.Loader().Item(i)->State() == TLoadState::Loaded;
    return n;
  }
  quorvi::test::TempDir Dir;
  std::filesystem::path Package;
};

} // namespace

TEST_F(ThumbGrid, WithoutPackageSaysThatNoServiceIsOpen) {
  TThumbControl grid;
  EXPECT_EQ(grid.Loader().Count(), 0);
  EXPECT_EQ(grid.CountView(), 0);
  grid.SetDirectory("none");
  EXPECT_EQ(grid.Directory(), "none");
  grid.SetDirectory((Dir / "missing.qrv").string().c_str());
  EXPECT_EQ(grid.Loader().Count(), 0);
  Show(grid, 843, 400);
  const QImage shot = grid.viewport()->grab().toImage();
  // The hint's light text on the dark grid, and no black frames.
  int light = 0, black = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      // The background of (40, 40, 44) has a lightness of 42, between the two limits, so it counts
      // neither as text nor as a black frame.
      const QColor c = shot.pixelColor(x, y);
      light += c.lightness() > 200;
      black += c.lightness() < 5;
    }
  EXPECT_GT(light, 100);
  EXPECT_EQ(black, 0);
  quorvi::test::SaveScreenshot(grid, "grid-empty");
}

TEST_F(ThumbGrid, OpensSortedAndLoadsOnlyWhatIsInView) {
  TThumbControl grid;
  Show(grid, 843, 400);
  Open(grid);
  ASSERT_EQ(grid.Loader().Count(), 7);
  EXPECT_EQ(grid.CountView(), 7);
  EXPECT_EQ(grid.Loader().Item(0)->Caption(), "00001");
  EXPECT_EQ(grid.Loader().Item(6)->Caption(), "00007");
  EXPECT_EQ(grid.Arrangement().Columns, 3);
  EXPECT_EQ(grid.Arrangement().ContentHeight, 904);
  EXPECT_EQ(grid.FrameBitmap(false).size(), QSize(268, 288));
  // Paints at once instead of waiting for the event loop, so the load states can be checked on the
  // next line.
  grid.viewport()->repaint();
  // Rows 1 and 2 meet the 400-pixel view; row 3 (item 6, top 612) does not.
  EXPECT_EQ(Loaded(grid), 6);
  EXPECT_EQ(grid.Loader().Item(6)->State(), TLoadState::NotLoaded);
  EXPECT_TRUE(grid.verticalScrollBar()->isVisible());

  grid.SetVertPosition(10000);
  grid.viewport()->repaint();
  // The request is clamped to 504. Row 2, which starts at 314, is still partly in view there, so
  // row 1 is the neighbour that is kept.
  EXPECT_EQ(grid.VertPosition(), 904 - 400);
  // Out of view but within one row of it: kept for scrolling back.
  EXPECT_EQ(grid.Loader().Item(0)->State(), TLoadState::Loaded);
  EXPECT_EQ(grid.Loader().Item(6)->State(), TLoadState::Loaded);
}

TEST_F(ThumbGrid, KeysMoveTheActiveItemAndStopAtTheEdges) {
  TThumbControl grid;
  Show(grid, 843, 400);
  Open(grid);
  QSignalSpy selected(&grid, &TThumbControl::OnSelectItem);
  // Left and right move by 1, up and down by the three columns. The active item goes 1, stays,
  // then 4, 5, stays, 6; a move that would leave the range 0 to 6 is dropped, not shortened.
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(grid.Loader().ActiveIndex(), 1);
  QTest::keyClick(&grid, Qt::Key_Up); // -2 is outside
  EXPECT_EQ(grid.Loader().ActiveIndex(), 1);
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.Loader().ActiveIndex(), 4);
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(grid.Loader().ActiveIndex(), 5);
  QTest::keyClick(&grid, Qt::Key_Down); // 8 is outside
  EXPECT_EQ(grid.Loader().ActiveIndex(), 5);
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(grid.Loader().ActiveIndex(), 6);
  // Item 6 lies below the view: scrolled so that it ends at the bottom edge.
  EXPECT_EQ(grid.VertPosition(), 612 + 256 + 6 + 10 - 400);
  // Moving the active item is silent; the signal comes only with Return.
  EXPECT_EQ(selected.count(), 0);
  QTest::keyClick(&grid, Qt::Key_Return);
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.first().at(0).value<TThreadedImage*>(), grid.Loader().Item(6));
  QTest::keyClick(&grid, Qt::Key_PageUp);
  // A page is the height of the view here: 484 - 400 = 84.
  EXPECT_EQ(grid.VertPosition(), 484 - 400);
}

TEST_F(ThumbGrid, EnterOnAnEmptyListSelectsNothing) {
  TThumbControl grid;
  Show(grid, 400, 300);
  grid.Loader().Clear();
  QSignalSpy selected(&grid, &TThumbControl::OnSelectItem);
  QTest::keyClick(&grid, Qt::Key_Return);
  // The signal is emitted even with nothing to select and carries a null pointer, so whoever
  // handles OnSelectItem has to allow for null.
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.first().at(0).value<TThreadedImage*>(), nullptr);
}

TEST_F(ThumbGrid, ClickMakesALoadedItemActive) {
  TThumbControl grid;
  Show(grid, 843, 400);
  Open(grid);
  // Needed before the click: the paint loads item 4, and its placement inside the cell is used for
  // the point below.
  grid.viewport()->repaint();
  QSignalSpy selected(&grid, &TThumbControl::OnSelectItem);
  const auto* item = grid.Loader().Item(4);
  // Cell positions are in content coordinates, so the scroll position is subtracted to get a point
  // in the viewport. The 20 pixels step inside the picture's edge.
  const QPoint inside(item->CellRect().Left + item->Placement().Left + 20,
                      item->CellRect().Top + item->Placement().Top + 20 - grid.VertPosition());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, inside);
  EXPECT_EQ(grid.Loader().ActiveIndex(), 4);
  ASSERT_EQ(selected.count(), 1);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(5, 5)); // the margin: no item
  EXPECT_EQ(grid.Loader().ActiveIndex(), 4);
  EXPECT_EQ(selected.count(), 1);
}

TEST_F(ThumbGrid, ScreenshotsAtEverySize) {
  TThumbControl grid;
  Show(grid, 843, 620);
  Open(grid);
  for (const int size : {256, 192, 128}) {
    grid.SetThumbWidth(size);
    grid.SetThumbHeight(size);
    grid.Loader().SetActiveIndex(1);
    grid.viewport()->repaint();
    quorvi::test::SaveScreenshot(grid, QString("grid-%1").arg(size));
  }
  // The loop ends at 128, and the steps follow that size: one thumbnail for the small step and
  // four for the large one. Reordering the sizes would change both values.
  EXPECT_EQ(grid.SmallStep(), 128);
  EXPECT_EQ(grid.LargeStep(), 512);
}
