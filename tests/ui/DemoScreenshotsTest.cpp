// Screenshots of the viewing windows over a demo studio built by the studio tool, for
// people to look at: the grid at every size, the single view, a message box, the
// ticker, the favourites viewer and the photo zoom.
#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "core/files/Zlib.h"
#include "studio/Demo.h"
#include "studio/FileBytes.h"
#include "ui/app/FontFinder.h"
#include "ui/app/MsgBox.h"
#include "ui/viewer/NKScrollLabel.h"
#include "ui/viewer/PictureBox.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"
#include "ui/viewer/ZoomPreferiti.h"

#include "FavouritesDb.h"
#include "Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sstream>

using namespace quorvi::ui;
namespace fs = std::filesystem;

namespace {

// The first service of the school identity, as the client keeps it after download.
constexpr const char* kService = "10001";

// Each test gets its own FavouritesDb, so favourites and package files don't leak between tests,
// while the studio folder is built once and shared. Db's constructor runs before SetUp and has
// already created the proofs folder that SetUp copies into. The tests then open the files by the
// names PackagePath builds.
class DemoScreenshots : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Studio = new quorvi::test::TempDir;
    quorvi::studio::DemoOptions options;
    std::ostringstream log;
    quorvi::studio::BuildDemoStudio(Studio->Path() / "studio", options, log);
    // A folder qualifies when it holds Preview.qrv with 00001.JPG beside it and is named
    // ritratti2026. If none does, ServiceFolder stays empty and SetUp stops the test.
    for (const auto& entry : fs::recursive_directory_iterator(Studio->Path() / "studio"))
      if (entry.path().filename() == "Preview.qrv" && fs::exists(entry.path().parent_path() / "00001.JPG") &&
          entry.path().parent_path().filename() == "ritratti2026")
        ServiceFolder = entry.path().parent_path();
  }
  static void TearDownTestSuite() {
    delete Studio;
    Studio = nullptr;
  }

  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no window is opened on files
    // that don't exist.
    ASSERT_FALSE(ServiceFolder.empty());
    const fs::path proofs = Db.Context.ProofsFolder;
    fs::copy_file(ServiceFolder / "Preview.qrv", proofs / (std::string(kService) + "Preview.qrv"));
    // The proof package after the first photos were shown once: 1 to 6 fetched.
    quorvi::files::TDataFile package(proofs / (std::string(kService) + "Provini.qrv"));
    // The loop ends at the first number without a file, so the photos must run from 00001 without
    // a gap.
    for (int i = 1; fs::exists(ServiceFolder / (quorvi::test::PhotoNumber(i) + ".JPG")); ++i) {
      quorvi::files::ProofDescriptor d;
      d.Root = "/scuolaverdi/ritratti2026";
      d.Numero = quorvi::test::PhotoNumber(i);
      d.Nome = d.Numero + ".JPG";
      const auto jpeg = quorvi::studio::ReadFileBytes(ServiceFolder / d.Nome);
      // The size recorded is that of the JPEG itself, not of the deflated bytes written under
      // IMAGE below.
      d.Size64 = static_cast<int64_t>(jpeg.size());
      d.ImageOn = i <= 6 ? 1 : 0;
      const auto bytes = d.ToBytes();
      package.Write("DATA", d.Numero, bytes.data(), bytes.size());
      // Photo 6 gets a DATA and an IMAGE record, photo 7 only DATA: the descriptor's ImageOn and
      // the presence of an image must agree.
      if (d.ImageOn) {
        const auto packed = quorvi::files::Deflate(jpeg);
        package.Write("IMAGE", d.Numero, packed.data(), packed.size());
      }
    }
  }

  // The service number is put straight before the suffix, as in SetUp: "Preview.qrv" gives
  // "10001Preview.qrv".
  QString PackagePath(const char* suffix) const {
    return QString::fromStdString((Db.Context.ProofsFolder / (std::string(kService) + suffix)).string());
  }

  static quorvi::test::TempDir* Studio;
  static fs::path ServiceFolder;
  quorvi::test::FavouritesDb Db;
};
quorvi::test::TempDir* DemoScreenshots::Studio = nullptr;
fs::path DemoScreenshots::ServiceFolder;

} // namespace

TEST_F(DemoScreenshots, GridAtEverySizeWithAnActiveItem) {
  TThumbControl grid;
  grid.SetScrollBars(TScrollStyle::ssAutoVertical);
  grid.SetLayout(TLayoutStyle::LsGrid);
  grid.SetFreeInvisibleImages(true);
  // As the main window sets up its grid: white Arial captions on the window's colour.
  grid.setFont(FindFont("Arial,Liberation Sans", 13));
  QPalette colours = grid.palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  colours.setColor(QPalette::Window, QColor(38, 41, 52));
  grid.setPalette(colours);
  // The scroll bar's width is added to the 1004 so that a visible bar doesn't take room from the
  // thumbnails.
  grid.resize(1004 + grid.verticalScrollBar()->sizeHint().width(), 640);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.SetDirectory(PackagePath("Preview.qrv"));
  // The number comes from the demo studio's default options, so a change to the demo data shows up
  // here first.
  ASSERT_EQ(grid.Loader().Count(), 24);
  // The same grid is resized from large to small. Active item and scroll position are set again
  // after each change of size, because the rows move, and repaint draws at once instead of waiting
  // for the event loop.
  for (const int size : {256, 192, 128}) {
    grid.SetThumbWidth(size);
    grid.SetThumbHeight(size);
    grid.Loader().SetActiveIndex(2);
    grid.ScrollToActive();
    grid.viewport()->repaint();
    quorvi::test::SaveScreenshot(grid, QString("demo-grid-%1").arg(size));
  }
}

TEST_F(DemoScreenshots, SingleViewWithAFetchedProof) {
  TProvinoControl view;
  view.resize(1004, 620);
  view.SetProviniFile(PackagePath("Provini.qrv"));
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // 00003 lies within the 1 to 6 that SetUp stored with an image, so the full 1600 x 1200 picture
  // can come from the package. A number above 6 would have only its descriptor.
  ASSERT_TRUE(view.GotoNumero("00003"));
  EXPECT_EQ(view.Picture().size(), QSize(1600, 1200));
  view.repaint();
  quorvi::test::SaveScreenshot(view, "demo-provino");
}

TEST_F(DemoScreenshots, MessageBoxAndTicker) {
  TForm_MsgBox box;
  box.Setup({.Caption = "Quorvi",
             .Text = QString::fromUtf8("A T T E N Z I O N E! \n\nLa foto è già presente tra le preferite!"),
             .Icon = MsgIcon::Attention,
             .DefaultResult = mrOk,
             .Height = 150,
             .Width = 300});
  // show returns at once, where a modal call would block the test before the screenshot.
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  quorvi::test::SaveScreenshot(box, "demo-msgbox");

  // The ticker's text is read from the service record, which lies one level above the folder with
  // the photos.
  const auto service = quorvi::files::ReadService(ServiceFolder.parent_path() / "RITRATTI.qrs", "RITRATTI");
  ASSERT_TRUE(service);
  TNKScrollLabel ticker;
  ticker.resize(700, 22);
  ticker.SetText(QString::fromStdString(service->TickerText));
  ticker.SetBackGround(QColor(10, 15, 32));
  ticker.SetFillStyle(TBGFillStyle::bfFull);
  ticker.SetDirection(TScrollDirection::sdRightToLeft);
  ticker.SetJump(1);
  ticker.setFont(FindFont("Arial,Liberation Sans", 15));
  QPalette colours = ticker.palette();
  colours.setColor(QPalette::WindowText, QColor(255, 238, 5));
  ticker.setPalette(colours);
  // Forty ticks by hand bring the text along without waiting for real time to pass.
  for (int i = 0; i < 40; ++i)
    ticker.Tick();
  quorvi::test::SaveScreenshot(ticker, "demo-ticker");
}

TEST_F(DemoScreenshots, FavouritesViewerAndPhotoZoom) {
  Db.Add({2, 3, 5, 8, 11, 17}, kService);
  // Run refreshes the data set after each statement, so the viewer created below starts from these
  // values. 00003 ends up checked with two flags and 00005 has the other two flags.
  Db.Run("Update PREFERITE Set CHECKED = 1 Where FOTO = '00003'");
  Db.Run("Update PREFERITE Set STAMPAIN = 1, LISTAIN = 1 Where FOTO = '00003'");
  Db.Run("Update PREFERITE Set FOTOLIBROIN = 1, SPECIALEIN = 1 Where FOTO = '00005'");
  TForm_ZoomPreferiti viewer(nullptr, Db.Module.get(), Db.Context.ProofsFolder);
  viewer.SetupFavourites(1004, 640, false);
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  // Only the data set's cursor is moved; the viewer has to follow by itself. 00003 has an image in
  // the Provini package, so a picture must be there afterwards.
  Db.Query().Locate("FOTO", "00003");
  EXPECT_FALSE(viewer.Image()->Picture().isNull());
  quorvi::test::SaveScreenshot(viewer, "demo-zoom-favourites");

  const QImage picture = viewer.Image()->Picture();
  // ShowPhotoZoom blocks in its own event loop, so the timer must be set before the call. It fires
  // inside that loop, finds the zoom as the active modal widget, and reject ends the loop with
  // mrCancel.
  QTimer::singleShot(0, [] {
    auto* zoom = qobject_cast<TForm_ZoomPreferiti*>(QApplication::activeModalWidget());
    ASSERT_NE(zoom, nullptr);
    quorvi::test::SaveScreenshot(*zoom, "demo-zoom-photo");
    zoom->reject();
  });
  EXPECT_EQ(ShowPhotoZoom(nullptr, kService, "00003", picture), mrCancel);
}
