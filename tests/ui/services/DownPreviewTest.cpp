// The download window's "Annulla": the running download is asked to stop through its
// cancel check, which also lets the click through while the server is silent.
#include "ui/services/DownPreview.h"

#include "ui/Screenshot.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quorvi;

TEST(DownPreviewWindow, AnnullaCancelsTheRunningDownload) {
  ui::TForm_DownPreview* shown = nullptr;
  bool enabledWhileRunning = false;
  int asked = 0;
  // A download stuck on a silent server: it only asks whether to stop.
  const auto download = [&](const customer::TransferHooks& hooks) {
    QElapsedTimer waited;
    waited.start();
    hooks.OnProgress(250, "Stato: 10K di 40K");
    while (waited.elapsed() < 10000) {
      ++asked;
      if (hooks.CancelRequested())
        return false; // as the core operations end when cancelled
      QTest::qSleep(20);
    }
    return true;
  };
  QTimer::singleShot(300, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<ui::TForm_DownPreview*>(widget); window && window->isVisible())
        shown = window;
    ASSERT_NE(shown, nullptr);
    enabledWhileRunning = shown->AnnullaButton()->isEnabled();
    test::SaveScreenshot(*shown, "download_window_cancel");
    QTest::mouseClick(shown->AnnullaButton(), Qt::LeftButton);
  });
  QElapsedTimer took;
  took.start();
  ui::TForm_DownPreview form(download);
  const int result = form.exec();
  EXPECT_LT(took.elapsed(), 5000);
  EXPECT_TRUE(enabledWhileRunning);
  EXPECT_GT(asked, 1);
  EXPECT_EQ(result, ui::kDownloadFailed);
  EXPECT_FALSE(form.AnnullaButton()->isEnabled());
  EXPECT_EQ(form.ProgressBar()->value(), 250);
}
