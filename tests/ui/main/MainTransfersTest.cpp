// The main window while its own FTP client transfers and lets events run: real clicks
// on what would start another transfer, or change what the running one works on, do
// nothing until it ends; then everything works again.
#include "core/viewer/InfoProvino.h"
#include "ui/app/MsgBox.h"
#include "ui/main/BulkRun.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProofPage.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include "MainWindowFixture.h"
#include "ui/Screenshot.h"

#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quorvi;

namespace {

class MainTransfersTest : public test::MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Watcher.On<QDialog>([this](QDialog& dialog) {
      if (!qobject_cast<ui::TForm_MsgBox*>(&dialog))
        ++DialogsOpened;
    });
  }

  // Everything that could start a transfer or change the service, the identity or the
  // proof shown.
  std::vector<QAbstractButton*> Starters() const {
    auto* toolbar = Window->Toolbar();
    auto* page = Window->ProofPage();
    return {page->NextButton(),    page->PriorButton(),    page->SearchButton(),      page->AddToFavourites(),
            toolbar->ViewToggle(), toolbar->OpenService(), toolbar->ChangeIdentity(), Window->TitleBar()->ExitButton()};
  }

  // Once a transfer of the window runs: clicks each of them, double-clicks the grid and
  // the single view, presses the arrow keys and asks the window to close. Counts the
  // buttons that were enabled then.
  void ClickEverythingWhileRunning() {
    auto* poll = new QTimer(Window.get());
    QObject::connect(poll, &QTimer::timeout, [this, poll] {
      if (!Window->TransferRunning())
        return;
      poll->stop();
      poll->deleteLater();
      test::SaveScreenshot(*Window, "main_window_transfer_running");
      EnabledWhileRunning = 0;
      for (QAbstractButton* button : Starters()) {
        EnabledWhileRunning += button->isEnabled();
        QTest::mouseClick(button, Qt::LeftButton);
      }
      auto* view = Window->ProofPage()->ViewProvino();
      QTest::keyClick(view, Qt::Key_Right);
      QTest::keyClick(view, Qt::Key_Left);
      QTest::mouseDClick(view, Qt::LeftButton);
      QTest::mouseDClick(Window->Grid()->viewport(), Qt::LeftButton, {}, {60, 60});
      Window->close();
    });
    poll->start(10);
  }

  int DialogsOpened = 0;
  int EnabledWhileRunning = -1; // -1: the clicks never came
};

TEST_F(MainTransfersTest, ClicksDuringASlowProofFetchStartNothing) {
  // About three seconds for a proof of some 480 KB.
  Servers->SetSwitches({{"ftp_throttle_bytes_per_second", 160000}});
  Watcher.AnswerMessages({});
  ClickEverythingWhileRunning();
  QTest::mouseClick(Window->Toolbar()->ViewToggle(), Qt::LeftButton);

  EXPECT_EQ(EnabledWhileRunning, 0);
  EXPECT_FALSE(Window->TransferRunning());
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(DialogsOpened, 0);
  EXPECT_TRUE(Watcher.Messages.empty());
  EXPECT_EQ(Window->Pages()->currentIndex(), 1);
  EXPECT_TRUE(Window->Toolbar()->ViewToggle()->isChecked());
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00001  - (1 di 24)"));
  auto& manager = Window->ProofPage()->ViewProvino()->Manager();
  EXPECT_TRUE(manager.Current()->ImageOn());
  EXPECT_FALSE(manager.Item(1)->ImageOn()) << "no second fetch ran";

  Servers->ResetSwitches();
  for (QAbstractButton* button : Starters())
    EXPECT_TRUE(button->isEnabled()) << button->toolTip().toStdString();
  QTest::mouseClick(Window->ProofPage()->NextButton(), Qt::LeftButton);
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00002  - (2 di 24)"));
  EXPECT_TRUE(manager.Current()->ImageOn());
}

// The old toolbar gesture asks the same question as "Scarica tutte le foto" and starts the
// same background run: the window stays open to the customer meanwhile.
TEST_F(MainTransfersTest, TheWholeServiceDownloadLeavesTheWindowToTheCustomer) {
  auto* grid = Window->Grid();
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Right);
  ASSERT_EQ(grid->Loader().ActiveIndex(), 2);
  Watcher.AnswerMessages({ui::mrOk});
  QTest::mouseDClick(Window->Toolbar(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, {60, 20});
  ASSERT_TRUE(Window->Bulk()->Running());
  EXPECT_FALSE(Window->TransferRunning());
  for (QAbstractButton* button : Starters())
    EXPECT_TRUE(button->isEnabled()) << button->toolTip().toStdString();
  EXPECT_FALSE(Window->Toolbar()->DownloadAll()->isEnabled());
  // A second gesture starts nothing and asks nothing.
  QTest::mouseDClick(Window->Toolbar(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, {60, 20});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->Bulk()->Running(); }, 180000));
  EXPECT_EQ(Watcher.Messages.size(), 1u) << "the question only";
  EXPECT_EQ(DialogsOpened, 0);
  auto& manager = Window->ProofPage()->ViewProvino()->Manager();
  for (int i = 0; i < manager.Count(); ++i)
    EXPECT_TRUE(manager.Item(i)->ImageOn()) << i;

  // The proof that was active stays active.
  EXPECT_EQ(grid->Loader().ActiveIndex(), 2);
  QTest::mouseClick(Window->Toolbar()->ViewToggle(), Qt::LeftButton);
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00003  - (3 di 24)"));
}

} // namespace
