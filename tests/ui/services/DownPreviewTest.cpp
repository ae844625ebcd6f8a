// The download window's "Annulla": the running download is asked to stop through its
// cancel check, which also lets the click through while the server is silent.
#include "ui/services/DownPreview.h"

#include "ui/Screenshot.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

using namespace quorvi;

// "Annulla" by the mouse, or Escape on whatever has the keyboard.
class DownPreviewCancel : public testing::TestWithParam<bool> {};

TEST_P(DownPreviewCancel, AnnullaCancelsTheRunningDownload) {
  const bool byEscape = GetParam();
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
    if (byEscape)
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_Escape);
    else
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

INSTANTIATE_TEST_SUITE_P(ClickOrEscape, DownPreviewCancel, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Escape" : "Click"; });

// 20.000 blocks of one download: the window paints once per interval, not on every block
// or step of the bar, and still ends on the last figures.
TEST(DownPreviewWindow, ManyBlocksPaintAtMostOncePerInterval) {
  struct PaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      Paints += event->type() == QEvent::Paint;
      return false;
    }
  } counter;
  constexpr int kBlocks = 20000;
  QElapsedTimer took;
  const auto download = [&](const customer::TransferHooks& hooks) {
    took.start();
    for (int block = 1; block <= kBlocks; ++block) {
      hooks.OnProgress(block * 1000 / kBlocks, "Stato: " + std::to_string(block * 16) + "K di 320000K");
      if (hooks.CancelRequested())
        return false;
    }
    return true;
  };
  ui::TForm_DownPreview form(download);
  form.StatusLabel()->installEventFilter(&counter);
  EXPECT_EQ(form.exec(), ui::kDownloadSucceeded);
  EXPECT_EQ(form.ProgressBar()->value(), 1000);
  // One paint per interval of time, and one for the full bar.
  EXPECT_LE(counter.Paints, 10 + took.elapsed() / 50) << took.elapsed() << " ms";
}
