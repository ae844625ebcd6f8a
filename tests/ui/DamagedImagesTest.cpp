// Damaged packages and images on every path that shows a proof or a preview: the view
// shows no picture (and says why where the user asked for the picture), the program
// goes on.
#include "DemoPackages.h"
#include "FavouritesDb.h"
#include "support/TempDir.h"
#include "ui/WindowWatcher.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/PictureBox.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"
#include "ui/viewer/ZoomFoto.h"
#include "ui/viewer/ZoomPreferiti.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;

namespace {

const QString kUnreadable = QString::fromUtf8("Impossibile leggere l'immagine della foto.");

// What a broken server or a crash leaves as stored images: an error page, a JPEG cut in
// half, a picture declaring 60000 x 60000 pixels, and bytes that are no zlib stream.
void StoreDamagedImages(const std::filesystem::path& package) {
  files::TDataFile file(package);
  const auto jpeg = studio::EncodeJpeg(test::DemoProof(2, 320, 240), 85);
  const std::string page = "<html><body>404 Not Found</body></html>";
  std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
  std::vector<uint8_t> huge = jpeg;
  for (size_t i = 2; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 0xEA;
      huge[i + 6] = huge[i + 8] = 0x60;
      break;
    }
  const std::vector<std::vector<uint8_t>> images{files::Deflate(std::vector<uint8_t>(page.begin(), page.end())),
                                                 files::Deflate(cut), files::Deflate(huge)};
  for (size_t i = 0; i < images.size(); ++i)
    file.Write("IMAGE", test::PhotoNumber(static_cast<int>(i) + 2), images[i].data(), images[i].size());
  file.Write("IMAGE", test::PhotoNumber(5), "not zlib", 8);
}

void WriteGarbage(const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary) << "<html>Service Unavailable</html>" << std::string(200, 'x');
}

} // namespace

TEST(DamagedImages, SingleViewShowsNoPictureAndSaysWhy) {
  test::TempDir dir;
  const auto package = dir / "00042Provini.qrv";
  test::MakeProofPackage(package, 6, {1, 6}, 320, 240);
  StoreDamagedImages(package);
  ui::TProvinoControl view;
  view.resize(400, 300);
  view.show();
  view.SetProviniFile(QString::fromStdString(package.string()));
  ASSERT_TRUE(view.GotoNumero("00001"));
  ASSERT_FALSE(view.Picture().isNull());
  view.setFocus();
  for (int photo = 2; photo <= 5; ++photo) {
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_TRUE(view.Picture().isNull()) << photo;
    EXPECT_EQ(view.Note(), kUnreadable) << photo;
    view.grab(); // paints the note
  }
  QTest::keyClick(&view, Qt::Key_Right);
  EXPECT_FALSE(view.Picture().isNull());
  EXPECT_TRUE(view.Note().isEmpty());

  // A handler of the owner that raises is caught the same way.
  QObject::connect(&view, &ui::TProvinoControl::OnSelectItem,
                   [](viewer::TInfoProvino*) { throw std::runtime_error("server gone"); });
  QTest::keyClick(&view, Qt::Key_Left);
  EXPECT_EQ(view.Note(), kUnreadable);

  // A proof package that is no keyed record file opens as an empty one.
  WriteGarbage(package);
  view.SetProviniFile(QString::fromStdString(package.string()));
  EXPECT_EQ(view.CountProvini(), 0);
  EXPECT_TRUE(view.Picture().isNull());
  EXPECT_EQ(view.Note(), QString::fromUtf8("Il file dei provini del servizio è danneggiato."));
  QTest::keyClick(&view, Qt::Key_Right);
}

TEST(DamagedImages, GridOpensADamagedPackageEmptyAndTellsTheUser) {
  test::TempDir dir;
  const auto package = dir / "00042Preview.qrv";
  WriteGarbage(package);
  test::WindowWatcher watcher;
  watcher.AnswerMessages({});
  ui::TThumbControl grid;
  grid.resize(900, 600);
  grid.show();
  grid.SetDirectory(QString::fromStdString(package.string()));
  EXPECT_TRUE(grid.PackageDamaged());
  EXPECT_EQ(grid.Loader().Count(), 0);
  EXPECT_EQ(grid.CountView(), 0);
  ASSERT_EQ(watcher.Messages.size(), 1u);
  EXPECT_TRUE(watcher.Messages[0].contains("danneggiato"));
  grid.viewport()->grab();

  // A good package afterwards opens as usual.
  std::filesystem::remove(package);
  test::MakePreviewPackage(package, 4, "00042", 120);
  grid.SetDirectory(QString::fromStdString(package.string()));
  EXPECT_FALSE(grid.PackageDamaged());
  EXPECT_EQ(grid.Loader().Count(), 4);
}

TEST(DamagedImages, GridShowsDamagedPreviewsEmptyAndDecodesThemOnce) {
  test::TempDir dir;
  const auto package = dir / "00042Preview.qrv";
  test::MakePreviewPackage(package, 3, "00042", 120);
  {
    files::TDataFile file(package);
    const auto page = files::Deflate(std::vector<uint8_t>(10, 'x'));
    file.Write("PROVINI", "0004200004", page.data(), page.size());
    file.Write("PROVINI", "0004200005", "not zlib", 8);
  }
  int steps = 0;
  ui::TThumbControl grid;
  grid.OnLoadFile = [&steps](const std::string&) -> std::optional<std::vector<uint8_t>> {
    ++steps;
    return std::nullopt;
  };
  grid.resize(900, 700);
  grid.show();
  grid.SetDirectory(QString::fromStdString(package.string()));
  grid.viewport()->grab();
  auto& items = grid.Loader();
  ASSERT_EQ(items.Count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(items.Item(i)->State() == viewer::TLoadState::Loaded, i < 3) << i;
    EXPECT_EQ(items.Item(i)->Failed(), i >= 3) << i;
  }
  grid.viewport()->grab();
  EXPECT_EQ(steps, 5); // the damaged ones are not read again on the next paint
}

TEST(DamagedImages, FavouritesPanelAndZoomWindowsShowNoPictureAndANote) {
  test::FavouritesDb db;
  const auto package = db.Context.ProofsFolder / "00042Provini.qrv";
  test::MakeProofPackage(package, 3, {1}, 320, 240);
  StoreDamagedImages(package);

  ui::TFavouritesPanel panel(db.Module->SQLPreferite());
  panel.resize(300, 600);
  panel.show();
  panel.ShowFavourite(db.Context.ProofsFolder, "0004200001");
  EXPECT_FALSE(panel.Picture().isNull());
  for (int photo : {2, 3, 4, 5}) {
    panel.ShowFavourite(db.Context.ProofsFolder, "00042" + test::PhotoNumber(photo));
    EXPECT_TRUE(panel.Picture().isNull()) << photo;
    EXPECT_EQ(panel.PictureNote(), kUnreadable);
    EXPECT_EQ(panel.Preview()->text(), kUnreadable);
  }
  panel.ShowFavourite(db.Context.ProofsFolder, "0004200009"); // never fetched: no note
  EXPECT_TRUE(panel.PictureNote().isEmpty());

  ui::TForm_ZoomPreferiti zoom;
  zoom.SetupPhotoZoom("00042", "00002", QImage(), kUnreadable);
  EXPECT_EQ(zoom.Image()->Note(), kUnreadable);
  ui::TForm_ZoomFoto photo;
  photo.SetPicture(QImage());
  EXPECT_EQ(photo.Note(), QString::fromUtf8("Immagine non disponibile."));
  photo.grab();

  // The favourites viewer reads the damaged images of the favourites itself.
  db.Add({2, 1});
  ui::TForm_ZoomPreferiti viewer(nullptr, db.Module.get(), db.Context.ProofsFolder);
  viewer.SetupFavourites(900, 600, false);
  viewer.show();
  EXPECT_EQ(viewer.Image()->Note(), QString()); // 00001 first
  QTest::keyClick(viewer.Grid(), Qt::Key_Down);
  EXPECT_EQ(viewer.Image()->Note(), kUnreadable);
  EXPECT_TRUE(viewer.Image()->Picture().isNull());
}
