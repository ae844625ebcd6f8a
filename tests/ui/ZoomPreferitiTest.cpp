/*
 * Drives the favourites viewer against a real database and proof package, then reads the results
 * back from both the widgets and the PREFERITE table. The fixture writes the package first; a test
 * then adds rows, sets CHECKED with SQL, and only afterwards builds a viewer, because the viewer
 * takes its starting state from the database. Viewer and test share the module's query, so the
 * query's current index tells which row the viewer is on. The modal entry points block, so their
 * tests queue the clicks and keys beforehand.
 */
#include "ui/viewer/ZoomPreferiti.h"

#include "ui/app/MsgBox.h"
#include "ui/app/TitleStrip.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/PictureBox.h"

#include "FavouritesDb.h"
#include "Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace quorvi::ui;
using quorvi::test::FavouritesDb;

namespace {

class ZoomPreferitiTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Photos 1 and 3 were fetched; the others were not.
    quorvi::test::MakeProofPackage(Db.Context.ProofsFolder / "00042Provini.qrv", 5, {1, 3}, 800, 600);
  }
  // Builds the viewer without showing it, so a test can still look at the starting state.
  // SetupFavourites runs before the window is shown; hasOpenOrder decides the caption of the order
  // button.
  std::unique_ptr<TForm_ZoomPreferiti> Viewer(bool hasOpenOrder = false) {
    auto form = std::make_unique<TForm_ZoomPreferiti>(nullptr, Db.Module.get(), Db.Context.ProofsFolder);
    form->SetupFavourites(900, 560, hasOpenOrder);
    return form;
  }
  // ASSERT needs a function returning void. When it fails it leaves this helper, not the test that
  // called it.
  void Show(TForm_ZoomPreferiti& form) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // The click goes to the viewport because visualRect gives viewport coordinates. Rows count from
  // 0, so row 1 is the second favourite.
  void ClickRow(TForm_ZoomPreferiti& form, int row) {
    TFavouritesGrid* grid = form.Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
  }
  int64_t Checked(int photo) {
    return Db.Scalar("Select CHECKED From PREFERITE Where FOTO = '" + quorvi::test::PhotoNumber(photo) + "'");
  }
  int64_t CheckedCount() { return Db.Scalar("Select COUNT(*) From PREFERITE Where CHECKED = 1"); }

  FavouritesDb Db;
};

} // namespace

TEST_F(ZoomPreferitiTest, TutteStartsFromTheMarksInTheDatabase) {
  struct Case {
    std::initializer_list<int> Photos;
    const char* Marks;
    int Image;
  };
  const Case cases[] = {
      {{}, nullptr, 33},     // no favourites: all checked
      {{1, 2}, nullptr, 32}, // none marked
      {{1, 2}, "Update PREFERITE Set CHECKED = 1 Where FOTO = '00001'", 32},
      {{1, 2}, "Update PREFERITE Set CHECKED = 1", 33},
  };
  for (const Case& c : cases) {
    // Emptied for each case, otherwise the favourites and marks of the case before would count in
    // this one.
    Db.Module->ClearFavourites();
    Db.Add(c.Photos);
    if (c.Marks)
      Db.Run(c.Marks);
    // The viewer is built as a temporary and not shown: the image must already be right after
    // construction. 33 stands for all checked, 32 for anything less, so one mark out of two still
    // gives 32.
    EXPECT_EQ(TForm_ZoomPreferiti(nullptr, Db.Module.get()).CheckAllImage(), c.Image) << (c.Marks ? c.Marks : "");
  }
}

TEST_F(ZoomPreferitiTest, ViewerStartsOnTheFirstFavouriteWithItsPicture) {
  Db.Add({1, 2, 3});
  // Leaves the query on the last row, so that index 0 below proves the viewer itself moved to the
  // first.
  Db.Query().Last();
  auto form = Viewer();
  Show(*form);
  EXPECT_EQ(form->pos(), QPoint(2, 93));
  EXPECT_EQ(form->size(), QSize(900, 560));
  EXPECT_TRUE(form->Grid()->hasFocus());
  EXPECT_TRUE(form->SidePanel()->isVisible());
  EXPECT_EQ(form->Header()->Text(), "Visualizzatore Preferite");
  EXPECT_EQ(Db.Query().CurrentIndex(), 0);
  EXPECT_EQ(form->Label()->text(), "(Foto 1 di 3) - Servizio: 00042   -   Foto: 00001");
  EXPECT_EQ(form->Image()->Picture().size(), QSize(800, 600));
  const QLabel* label = form->Label();
  // The label is centred in the header by whole pixels, so an odd remainder is rounded down here
  // as well.
  EXPECT_EQ(label->x(), (form->Header()->width() - label->width()) / 2);

  EXPECT_TRUE(form->OrderButton()->isVisible());
  EXPECT_EQ(form->OrderButton()->text(), "Crea Nuovo Ordine");
  EXPECT_EQ(form->OrderButton()->toolTip(), QString::fromUtf8("Apre l'ordine se già creato o ne crea uno nuovo"));
  EXPECT_EQ(form->CheckButton()->toolTip(), "Seleziona / Deseleziona la foto attiva");
  EXPECT_EQ(form->CheckAllButton()->toolTip(), "Seleziona / Deseleziona tutte le foto");
  // A second viewer that lives just for this statement; the caption depends on the flag and needs
  // no shown window.
  EXPECT_EQ(Viewer(true)->OrderButton()->text(), "Modifica Ordine");

  // A favourite whose picture was never fetched: its label, no picture.
  ClickRow(*form, 1);
  EXPECT_EQ(form->Label()->text(), "(Foto 2 di 3) - Servizio: 00042   -   Foto: 00002");
  EXPECT_TRUE(form->Image()->Picture().isNull());
  QTest::keyClick(form->Grid(), Qt::Key_Down);
  // The key moves on from the clicked row, which shows that keyboard and mouse both update label
  // and picture. Photo 3 is in the package, so the picture comes back after the empty one of photo
  // 2.
  EXPECT_EQ(form->Label()->text(), "(Foto 3 di 3) - Servizio: 00042   -   Foto: 00003");
  EXPECT_FALSE(form->Image()->Picture().isNull());
  EXPECT_EQ(label->x(), (form->Header()->width() - label->width()) / 2);
}

TEST_F(ZoomPreferitiTest, EmptyListShowsNothing) {
  auto form = Viewer();
  Show(*form);
  EXPECT_EQ(form->Label()->text(), "");
  EXPECT_TRUE(form->Image()->Picture().isNull());
  // With no rows there is no unchecked one, so the empty list counts as all checked.
  EXPECT_EQ(form->CheckAllImage(), 33);
  QTest::mouseClick(form->CheckButton(), Qt::LeftButton); // nothing to mark
  EXPECT_EQ(form->Label()->text(), "");
}

TEST_F(ZoomPreferitiTest, AttivaAndDoubleClickToggleTheCurrentFavourite) {
  Db.Add({1, 2, 3});
  Db.Run("Update PREFERITE Set CHECKED = 1");
  auto form = Viewer();
  Show(*form);
  ASSERT_EQ(form->CheckAllImage(), 33);
  ClickRow(*form, 1);

  QTest::mouseClick(form->CheckButton(), Qt::LeftButton);
  // Photo 2 sits in row 1. All three marks were set, so one toggle leaves two, the all-checked
  // image 33 drops to 32, and the current row stays where it was.
  EXPECT_EQ(Checked(2), 0);
  EXPECT_EQ(CheckedCount(), 2);
  EXPECT_EQ(form->CheckAllImage(), 32);
  EXPECT_EQ(Db.Query().CurrentIndex(), 1);
  EXPECT_FALSE(form->Grid()->Model().Checked(1));
  EXPECT_EQ(form->Label()->text(), "(Foto 2 di 3) - Servizio: 00042   -   Foto: 00002");

  // Marking again leaves "Tutte" as it is.
  QTest::mouseClick(form->CheckButton(), Qt::LeftButton);
  // All three rows are checked again here, yet the image stays 32: marking a single photo does not
  // recompute it.
  EXPECT_EQ(Checked(2), 1);
  EXPECT_EQ(form->CheckAllImage(), 32);

  TFavouritesGrid* grid = form->Grid();
  const QPoint third = grid->visualRect(grid->model()->index(2, 1)).center();
  // The plain click makes the third row current before the double click. Its mark starts at 1, so
  // ending at 0 means an odd number of toggles; a double click handled twice would leave it at 1.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, third);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, third);
  EXPECT_EQ(Checked(3), 0);
  EXPECT_EQ(Db.Query().CurrentIndex(), 2);
}

TEST_F(ZoomPreferitiTest, TutteMarksAllThenClearsAll) {
  Db.Add({1, 2, 3});
  Db.Run("Update PREFERITE Set CHECKED = 1 Where FOTO = '00002'");
  auto form = Viewer();
  Show(*form);
  ClickRow(*form, 2);
  // One mark out of three gives 32, so the first click marks all and the second, starting from 33,
  // clears all. The current row must survive both updates.
  ASSERT_EQ(form->CheckAllImage(), 32);
  QTest::mouseClick(form->CheckAllButton(), Qt::LeftButton);
  EXPECT_EQ(CheckedCount(), 3);
  EXPECT_EQ(form->CheckAllImage(), 33);
  EXPECT_EQ(Db.Query().CurrentIndex(), 2);
  EXPECT_TRUE(form->Grid()->Model().Checked(0));
  QTest::mouseClick(form->CheckAllButton(), Qt::LeftButton);
  EXPECT_EQ(CheckedCount(), 0);
  EXPECT_EQ(form->CheckAllImage(), 32);
  EXPECT_EQ(Db.Query().CurrentIndex(), 2);
}

TEST_F(ZoomPreferitiTest, DamagedPackageShowsTheLabelAndANote) {
  Db.Add({1});
  {
    // The block ends the package object's life before the viewer opens the same file.
    quorvi::files::TDataFile package(Db.Context.ProofsFolder / "00042Provini.qrv");
    const std::string garbage = "not a zlib stream";
    package.Write("IMAGE", "00001", garbage.data(), garbage.size());
  }
  auto form = Viewer();
  Show(*form);
  EXPECT_EQ(form->Label()->text(), "(Foto 1 di 1) - Servizio: 00042   -   Foto: 00001");
  EXPECT_TRUE(form->Image()->Picture().isNull());
  EXPECT_FALSE(form->Image()->Note().isEmpty());
}

TEST_F(ZoomPreferitiTest, OrderButtonAsksForTheOrderWindowChiudiCloses) {
  Db.Add({1});
  // Takes the getter of the button to press as a member pointer, since the window does not exist
  // yet. The pointer is captured by value because this lambda has returned by the time the timer
  // fires.
  const auto click = [](auto button) {
    QTimer::singleShot(0, [button] {
      auto* form = qobject_cast<TForm_ZoomPreferiti*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->focusWidget(), form->Grid());
      QTest::mouseClick((form->*button)(), Qt::LeftButton);
    });
  };
  click(&TForm_ZoomPreferiti::OrderButton);
  // The order button ends the modal call with mrYes, which tells the caller to go on to the order;
  // closing gives mrCancel.
  EXPECT_EQ(ShowFavourites(nullptr, *Db.Module, Db.Context.ProofsFolder, 800, 500, false), mrYes);
  click(&TForm_ZoomPreferiti::CloseButton);
  EXPECT_EQ(ShowFavourites(nullptr, *Db.Module, Db.Context.ProofsFolder, 800, 500, true), mrCancel);
}

TEST_F(ZoomPreferitiTest, PhotoZoomShowsThePictureAlone) {
  const QImage picture = quorvi::test::DemoProof(7, 1200, 900);
  // Capturing the picture by reference works because the modal call below keeps this test's locals
  // alive until the window has closed.
  QTimer::singleShot(0, [&picture] {
    auto* form = qobject_cast<TForm_ZoomPreferiti*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Label()->text(), "Servizio: 00042    Foto: 00007");
    EXPECT_FALSE(form->SidePanel()->isVisible());
    EXPECT_FALSE(form->OrderButton()->isVisible());
    EXPECT_EQ(form->Image()->Picture(), picture);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Allows one pixel of rounding on each axis, 1 + 1 = 2, when the window and the screen differ
    // in odd or even size.
    EXPECT_LE((form->geometry().center() - screen.center()).manhattanLength(), 2);
    quorvi::test::SaveScreenshot(*form, "zoom-photo");
    QTest::keyClick(form, Qt::Key_Escape);
  });
  EXPECT_EQ(ShowPhotoZoom(nullptr, "00042", "00007", picture), mrCancel);
}

TEST_F(ZoomPreferitiTest, Screenshot) {
  Db.Add({1, 2, 3, 4, 5});
  // Sets different flags on two photos, so that the picture shows rows with and without marks side
  // by side.
  Db.Run("Update PREFERITE Set CHECKED = 1 Where FOTO = '00003'");
  Db.Run("Update PREFERITE Set STAMPAIN = 1, LISTAIN = 1 Where FOTO = '00003'");
  Db.Run("Update PREFERITE Set FOTOLIBROIN = 1, SPECIALEIN = 1 Where FOTO = '00001'");
  auto form = Viewer(true);
  Show(*form);
  ClickRow(*form, 2);
  quorvi::test::SaveScreenshot(*form, "zoom-favourites");
}
