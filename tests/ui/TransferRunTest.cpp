// A window while a transfer runs in it: only "Annulla" takes clicks, texts and bars are
// not greyed, what was disabled before stays so, nested runs undo only their own locks, the focus comes back, and the
// window is painted and stays open while the transfer blocks.
#include "ui/app/TransferRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

using namespace quorvi;

namespace {

// A window whose widgets are nested on purpose. Status and Bar share a box with Option, and
// Annulla shares a row with Start. Disabling a parent disables its children in Qt, so a run that
// locked the box or the row as a whole would grey the bar or make Annulla dead.
class Window : public QWidget {
public:
  Window() {
    auto* column = new QVBoxLayout(this);
    auto* row = new QWidget(this);
    auto* rowLayout = new QVBoxLayout(row);
    auto* box = new QWidget(this);
    auto* boxLayout = new QVBoxLayout(box);
    column->addWidget(Edit = new QLineEdit(this));
    column->addWidget(box);
    boxLayout->addWidget(Status = new QLabel(QStringLiteral("Stato: 1K di 4K"), box));
    boxLayout->addWidget(Bar = new QProgressBar(box));
    boxLayout->addWidget(Option = new QCheckBox(QStringLiteral("Opzione"), box));
    column->addWidget(Off = new QPushButton(QStringLiteral("Spento"), this));
    column->addWidget(row);
    rowLayout->addWidget(Start = new QPushButton(QStringLiteral("Avvia"), row));
    rowLayout->addWidget(Annulla = new QPushButton(QStringLiteral("Annulla"), row));
    // Disabled before any run, to tell a lock that restores the earlier state from one that simply
    // enables everything at the end.
    Off->setEnabled(false);
  }
  // Counts the paints, so a test can tell whether the window was drawn during a blocking transfer.
  void paintEvent(QPaintEvent*) override { ++Paints; }

  QLineEdit* Edit;
  QLabel* Status;
  QProgressBar* Bar;
  QCheckBox* Option;
  QPushButton* Off;
  QPushButton* Start;
  QPushButton* Annulla;
  int Paints = 0;
};

// A transfer of some seconds that reports progress until it is cancelled.
int RunUntilCancelled(ui::TTransferRun& run) {
  QElapsedTimer clock;
  clock.start();
  int blocks = 0;
  // The 10 second limit ends the loop if the cancel never arrives; the tests then fail on
  // Cancelled() instead of hanging.
  while (!run.CancelAsked() && clock.elapsed() < 10000) {
    run.Bytes(++blocks * 1024);
    // qSleep handles no events, so when this loop runs on the window's thread, painting and clicks
    // can only get through inside the calls to the run.
    QTest::qSleep(5);
  }
  return blocks;
}

TEST(TransferRun, OnlyAnnullaTakesClicksAndEverythingComesBackAsItWas) {
  Window window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The run disables Edit, which costs it the focus; the last check expects it back.
  window.Edit->setFocus();
  int startsWhileRunning = 0;
  QObject::connect(window.Start, &QPushButton::clicked, [&] { ++startsWhileRunning; });
  {
    ui::TTransferRun run(&window, window.Annulla);
    int closesRefused = 0;
    run.OnCloseRefused = [&] { ++closesRefused; };
    EXPECT_TRUE(ui::TTransferRun::Running(&window));
    for (QWidget* locked : std::initializer_list<QWidget*>{window.Edit, window.Option, window.Off, window.Start})
      EXPECT_FALSE(locked->isEnabled());
    EXPECT_TRUE(window.Annulla->isEnabled());
    EXPECT_TRUE(window.Status->isEnabled() && window.Bar->isEnabled()) << "what shows the transfer is not greyed";
    // Fires while the loop below blocks. Annulla comes last because its click ends the transfer,
    // and the attempts before it must meet a running one.
    QTimer::singleShot(200, [&] {
      QTest::mouseClick(window.Start, Qt::LeftButton);
      QTest::keyClicks(window.Edit, QStringLiteral("x"));
      window.close();
      QTest::keyClick(&window, Qt::Key_Escape);
      QTest::mouseClick(window.Annulla, Qt::LeftButton);
    });
    const int paintsBefore = window.Paints;
    // Only schedules a paint, so the higher count below proves that events were handled during the
    // transfer.
    window.update();
    EXPECT_GT(RunUntilCancelled(run), 0);
    EXPECT_TRUE(run.Cancelled());
    EXPECT_GT(window.Paints, paintsBefore) << "painted while the transfer blocked";
    // A plain QWidget does not close on Escape by itself, so the second refusal shows that the run
    // treats the key as an attempt to close.
    EXPECT_EQ(closesRefused, 2) << "the close and Escape";
  }
  EXPECT_TRUE(window.isVisible()) << "not closed while running";
  EXPECT_EQ(startsWhileRunning, 0);
  EXPECT_TRUE(window.Edit->text().isEmpty());
  EXPECT_FALSE(ui::TTransferRun::Running(&window));
  EXPECT_TRUE(window.Edit->isEnabled());
  EXPECT_TRUE(window.Start->isEnabled());
  EXPECT_FALSE(window.Off->isEnabled()) << "disabled before the run";
  EXPECT_EQ(QApplication::focusWidget(), window.Edit);
}

TEST(TransferRun, AnInnerRunLeavesTheOuterLocksInPlace) {
  Window window;
  window.show();
  ui::TTransferRun outer(&window, window.Annulla);
  {
    // Without a cancel button the inner run locks Annulla too. When it ends, Annulla is enabled
    // again, but Start stays locked because the outer run had already disabled it.
    ui::TTransferRun inner(&window);
    EXPECT_FALSE(window.Annulla->isEnabled());
  }
  EXPECT_TRUE(ui::TTransferRun::Running(&window));
  EXPECT_TRUE(window.Annulla->isEnabled());
  EXPECT_FALSE(window.Start->isEnabled());
}

} // namespace

namespace {

TEST(TransferRun, AWorkersProgressReachesTheWindowOnItsThreadAndAnnullaStopsIt) {
  Window window;
  window.show();
  ui::TTransferRun run(&window, window.Annulla);
  std::vector<int64_t> shown;
  bool everOnGuiThread = true;
  run.OnBytes = [&](int64_t done) {
    everOnGuiThread = everOnGuiThread && QThread::currentThread() == window.thread();
    shown.push_back(done);
  };
  // The click needs the window's thread to keep handling events while RunOnWorker waits for the
  // worker.
  QTimer::singleShot(300, [&] { QTest::mouseClick(window.Annulla, Qt::LeftButton); });
  int blocks = 0;
  run.RunOnWorker([&] { blocks = RunUntilCancelled(run); });
  EXPECT_TRUE(run.Cancelled());
  EXPECT_GT(blocks, 0);
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(everOnGuiThread);
  EXPECT_EQ(shown.back(), blocks * 1024) << "the last figure is shown before the run returns";

  // An exception thrown in the work comes out of RunOnWorker in the caller with its type kept,
  // even on a run that was already cancelled.
  EXPECT_THROW(run.RunOnWorker([] { throw std::runtime_error("server gone"); }), std::runtime_error);
}

} // namespace
