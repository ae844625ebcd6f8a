// The main window's grid holds the thumbnails of what is on screen and a row on either
// side, not every thumbnail it ever showed: a service of 1,500 proofs scrolled end to end
// offscreen. The studio server is not reachable, as when the proofs are on disk.
#include "DemoPackages.h"
#include "core/app/AppContext.h"
#include "core/customer/IdentitySession.h"
#include "core/files/Settings.h"
#include "support/TempDir.h"
#include "ui/WindowWatcher.h"
#include "ui/main/MainWindow.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/ThumbControl.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace quorvi;

namespace {

constexpr const char* kCode = "THUMBSTUDIO";
constexpr const char* kService = "10042";
constexpr int kProofs = 1500;

// Writes through a context of its own, which is gone when the function returns, so the test opens
// the finished folder with a fresh one. The identity, the service record and both packages are
// tied together by kCode and kService, so a name changed in one place has to change in the others.
void MakeDataFolder(const std::filesystem::path& data) {
  app::AppContext context;
  app::InitContext(context, data, {});
  files::WriteCode(context.MainDataFile, kCode);
  files::IdentityRecord identity;
  identity.Code = kCode;
  identity.Title = "Thumbs";
  identity.ServerFolder = "thumbs";
  files::WriteIdentity(context.MainDataFile, identity);
  files::Config config;
  config.Host = "127.0.0.1";
  config.Port = "9"; // nothing listens
  config.User = "thumbs";
  files::WriteConfig(context.MainDataFile, config);
  files::ServiceRecord service;
  service.Key = "THUMBSRV";
  service.Number = kService;
  service.Description = "Thumbs";
  service.ServerFolder = "thumbs/service";
  service.PreviewDownloaded = 1;
  service.ThumbPackage = std::string(kService) + "Preview.qrv";
  service.PhotoPackage = std::string(kService) + "Provini.qrv";
  files::WriteService(context.IdentityFolder / (std::string(kCode) + ".dbs"), service.Key, service);
  files::TDataFile previews(context.ProofsFolder / service.ThumbPackage);
  // Eight encoded pictures serve all 1,500 entries, since encoding one per proof would only cost
  // time. The index wraps: proof 1 takes jpegs[1], proof 8 takes jpegs[0].
  std::vector<std::vector<uint8_t>> jpegs;
  for (int i = 0; i < 8; ++i)
    jpegs.push_back(studio::EncodeJpeg(test::DemoProof(i, 160, 120), 80));
  for (int i = 1; i <= kProofs; ++i)
    studio::AddPreview(previews, kService + test::PhotoNumber(i), jpegs[static_cast<size_t>(i) % jpegs.size()]);
  test::MakeProofPackage(context.ProofsFolder / service.PhotoPackage, kProofs, {});
}

// Counts the items that hold a bitmap at this moment, not those that ever did.
int Held(ui::TThumbControl& grid) {
  int held = 0;
  for (int i = 0; i < grid.Loader().Count(); ++i)
    held += grid.Loader().Item(i)->Bitmap() != nullptr;
  return held;
}

} // namespace

TEST(MainWindowThumbs, ScrollingEndToEndHoldsWhatIsOnScreen) {
  test::TempDir dir;
  MakeDataFolder(dir.Path());
  app::AppContext context;
  app::InitContext(context, dir.Path(), {});
  customer::TIdentitySession session(context);
  ui::TForm_Main window(session);
  window.resize(1280, 800);
  test::WindowWatcher watcher;
  // Registered before the window is shown, so that the choice of service is answered as soon as it
  // appears. Row 0 is the one service MakeDataFolder wrote.
  test::WhenShown<ui::TForm_SelectServizio>(watcher, [](ui::TForm_SelectServizio& services) {
    services.StringGrid()->selectRow(0);
    services.SelectButton()->click();
  });
  window.show();
  ui::TThumbControl& grid = *window.Grid();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.Loader().Count() == kProofs; }, 60000));
  grid.setFocus();
  // Grabbing paints the viewport at once, so the count that follows describes a grid that has been
  // drawn.
  grid.viewport()->grab();
  const int onScreen = Held(grid);
  ASSERT_GT(onScreen, 0);
  const int columns = grid.Arrangement().Columns;

  int most = onScreen, pages = 0, loadedEver = 0;
  // Bitmaps are released again while scrolling, so each proof is ticked off here the first time it
  // is seen holding one; loadedEver then counts no proof twice.
  std::vector<bool> seen(kProofs);
  const auto see = [&] {
    for (int i = 0; i < kProofs; ++i)
      if (grid.Loader().Item(i)->Bitmap() && !seen[static_cast<size_t>(i)]) {
        seen[static_cast<size_t>(i)] = true;
        ++loadedEver;
      }
  };
  see();
  // Ends at the bottom of the scroll bar; the limit of 2,000 pages stops the test if Page Down
  // ever ceases to move the grid.
  for (; grid.verticalScrollBar()->value() < grid.verticalScrollBar()->maximum() && pages < 2000; ++pages) {
    QTest::keyClick(&grid, Qt::Key_PageDown);
    grid.viewport()->grab();
    // Taken after every page, because the limit below applies to the whole journey and not just to
    // its end. With 4 columns, for example, it allows 12 thumbnails more than the first screen
    // held.
    most = std::max(most, Held(grid));
    see();
  }
  EXPECT_EQ(loadedEver, kProofs) << "every proof was on screen once";
  // On screen plus one row above and one below, whatever the length of the service.
  EXPECT_LE(most, onScreen + 3 * columns) << "after " << pages << " pages";
  // At the bottom the first proof must have given its bitmap back while the last one holds its
  // own.
  EXPECT_EQ(grid.Loader().Item(0)->Bitmap(), nullptr);
  EXPECT_NE(grid.Loader().Item(kProofs - 1)->Bitmap(), nullptr);
  std::printf("[          ] %d proofs, %d columns, %d pages: at most %d thumbnails held (%d on the first screen)\n",
              kProofs, columns, pages, most, onScreen);
}
