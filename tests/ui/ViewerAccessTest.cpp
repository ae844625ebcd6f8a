// The viewer windows on every desktop and by keyboard alone (`+` and `-` zoom, Escape
// closes), and the proof pictures painted at the screen's own pixels, so that 200 %
// shows them sharp rather than enlarged.
#include "ui/app/MsgBox.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/PictureBox.h"
#include "ui/viewer/ThumbControl.h"
#include "ui/viewer/ZoomFoto.h"
#include "ui/viewer/ZoomPreferiti.h"

#include "DemoPackages.h"
#include "FavouritesDb.h"
#include "Screenshot.h"
#include "WindowChecks.h"
#include "ui/KeyboardInput.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace quorvi::test {
namespace {

using quorvi::test::Key;

// Runs the shared checks and keeps two of the four desktops as pictures. The names compared here
// must match those OnEveryDesktop builds, letter for letter, or the picture is silently not saved.
void Checks(QWidget& window, const char* view, const QString& name) {
  ExpectUsableByEveryone(window, view);
  // The scaled run is checked but saves nothing here, so it does not replace the pictures taken at
  // normal scale.
  if (window.devicePixelRatioF() > 1.5)
    return;
  if (std::string(view) == "dark")
    SaveScreenshot(window, name + "-dark");
  if (std::string(view) == "light, font 1.5x")
    SaveScreenshot(window, name + "-font150");
}

class ViewerAccessTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Photos 1, 2 and 3 become favourites, while the package is given only 1 and 3; the keyboard
    // test therefore zooms on photo 3.
    MakeProofPackage(Db.Context.ProofsFolder / "00042Provini.qrv", 5, {1, 3}, 800, 600);
    Db.Add({1, 2, 3});
  }
  // Returns a viewer that is set up but not shown. It uses the fixture's database module through a
  // plain pointer, so it must be gone before the fixture is; a local in the test body is.
  std::unique_ptr<ui::TForm_ZoomPreferiti> Viewer() {
    auto form = std::make_unique<ui::TForm_ZoomPreferiti>(nullptr, Db.Module.get(), Db.Context.ProofsFolder);
    form->SetupFavourites(900, 560, false);
    return form;
  }
  FavouritesDb Db;
};

TEST_F(ViewerAccessTest, TheFavouritesViewerAndThePhotoZoomReadAndFitOnEveryDesktop) {
  // Owns the window outside the lambda, because the lambda returns only a reference that the
  // checks still use. Each new window replaces the one before.
  std::unique_ptr<ui::TForm_ZoomPreferiti> form;
  OnEveryDesktop(
      [&]() -> QWidget& {
        // Made anew for each desktop, after the palette and font are set, so the window is built
        // with them.
        form = Viewer();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
      },
      [](QWidget& window, const char* view) { Checks(window, view, "favourites-viewer"); });
  OnEveryDesktop(
      [&]() -> QWidget& {
        form = std::make_unique<ui::TForm_ZoomPreferiti>();
        form->SetupPhotoZoom("00042", "00003", DemoProof(3, 800, 600));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
      },
      [](QWidget& window, const char* view) { Checks(window, view, "photo-zoom"); });
  std::unique_ptr<ui::TForm_ZoomFoto> zoom;
  OnEveryDesktop(
      [&]() -> QWidget& {
        zoom = std::make_unique<ui::TForm_ZoomFoto>();
        zoom->SetPicture(DemoProof(2, 800, 600));
        zoom->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(zoom.get()));
        return *zoom;
      },
      [](QWidget& window, const char* view) { Checks(window, view, "zoom-foto"); });
}

TEST_F(ViewerAccessTest, TheFavouritesViewerIsWalkedZoomedAndClosedWithKeysOnly) {
  auto form = Viewer();
  int result = -1;
  // Queued before exec(), which blocks; the steps run once the dialog's own event loop has
  // started.
  QTimer::singleShot(0, [&] {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->Grid()) << "the keyboard starts on the favourites";
    Key(Qt::Key_Down);
    EXPECT_EQ(form->Grid()->currentIndex().row(), 1);
    Key(Qt::Key_Down); // photo 3, which was fetched
    const QRect fitted = form->Image()->PictureRect();
    Key(Qt::Key_Plus);
    Key(Qt::Key_Plus);
    EXPECT_GT(form->Image()->PictureRect().width(), fitted.width());
    EXPECT_EQ(form->Image()->PictureRect().center(), fitted.center()) << "enlarged around its centre";
    // Four steps down after two up: the extra two must stop at the fitted size.
    for (int i = 0; i < 4; ++i)
      Key(Qt::Key_Minus);
    EXPECT_EQ(form->Image()->PictureRect(), fitted) << "no smaller than fitting";
    // Tab reaches the marks and the header's buttons.
    QList<QWidget*> reached;
    // Six Tabs for four controls leave room for other stops, and the check below does not depend
    // on their order.
    for (int i = 0; i < 6; ++i) {
      Key(Qt::Key_Tab);
      reached << QApplication::focusWidget();
    }
    QWidget* const controls[] = {form->CheckButton(), form->CheckAllButton(), form->OrderButton(), form->CloseButton()};
    for (QWidget* control : controls)
      EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
    Key(Qt::Key_Escape);
  });
  result = form->exec();
  EXPECT_EQ(result, ui::mrCancel) << "Escape is Chiudi";
}

TEST(ZoomFotoKeys, PlusAndMinusZoomAroundTheCentreAndEscapeCloses) {
  ui::TForm_ZoomFoto form;
  form.SetPicture(DemoProof(3, 1600, 1200));
  QTimer::singleShot(0, [&form] {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // When no child has the focus, the keys go to the form itself.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    const QRect fitted = form.PictureRect();
    QTest::keyClick(focus, Qt::Key_Plus);
    EXPECT_GT(form.PictureRect().width(), fitted.width());
    EXPECT_EQ(form.PictureRect().center(), fitted.center());
    // A single step down must undo a single step up exactly, not just roughly.
    QTest::keyClick(focus, Qt::Key_Minus);
    EXPECT_EQ(form.PictureRect(), fitted);
    QTest::keyClick(focus, Qt::Key_Escape);
  });
  EXPECT_EQ(form.exec(), QDialog::Rejected);
}

// At 200 % (the scaled run) a thumbnail has twice the pixels of its place in the cell.
TEST(ThumbnailPixels, AThumbnailIsMadeAtScreenPixels) {
  // Declared before the grid, so the folder is removed only after the grid that reads from it is
  // destroyed.
  TempDir dir;
  const auto package = dir / "00042Preview.qrv";
  MakePreviewPackage(package, 3);
  ui::TThumbControl grid;
  grid.SetLayout(ui::TLayoutStyle::LsGrid);
  grid.resize(843, 400);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.SetDirectory(QString::fromStdString(package.string()));
  // Paints at once instead of waiting for the event loop to get to it.
  grid.viewport()->repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.Loader().Item(0)->State() == viewer::TLoadState::Loaded; }, 20000));
  const QImage thumb = grid.ThumbImage(0);
  const viewer::TRect placement = grid.Loader().Item(0)->Placement();
  const qreal ratio = grid.devicePixelRatioF();
  // Makes sure the scaled run really is scaled. At a ratio of 1 the comparisons below would also
  // pass and prove nothing about 200 %.
  if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
    EXPECT_EQ(ratio, 2.0);
  }
  EXPECT_EQ(thumb.devicePixelRatio(), ratio);
  // The placement is in logical pixels: a place 150 wide needs a thumbnail of 300 at ratio 2. One
  // pixel is allowed for rounding.
  EXPECT_NEAR(thumb.width(), placement.Width() * ratio, 1.0);
  EXPECT_NEAR(thumb.height(), placement.Height() * ratio, 1.0);
  EXPECT_EQ(grid.FrameBitmap(false).devicePixelRatio(), ratio);
  SaveScreenshot(grid, ratio > 1.5 ? "thumbnails-200" : "thumbnails-100");
}

} // namespace
} // namespace quorvi::test
