// One program per data folder, and no exception ever reaching the event loop.
#include "ui/app/GuardedApplication.h"
#include "ui/app/SingleInstance.h"

#include "../WindowWatcher.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvi::test {
namespace {

TEST(OneProgramTest, ASecondStartOnTheFolderBringsTheFirstToTheFrontAndEnds) {
  TempDir data;
  const QString folder = QString::fromStdString(data.Path().string());
  QWidget window;
  window.show();
  ui::TSingleInstance first(folder);
  ASSERT_TRUE(first.Acquire());
  first.SetWindow(&window);
  QSignalSpy activated(&first, &ui::TSingleInstance::Activated);

  QProcess second;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  second.setProcessEnvironment(environment);
  second.start(QStringLiteral(QUORVI_BINARY_DIR "/src/app/quorvi"), {QStringLiteral("--data-dir"), folder});
  ASSERT_TRUE(second.waitForStarted());
  EXPECT_TRUE(activated.wait(15000));
  // The second one's notice closes by itself; the event loop of this one keeps running.
  QElapsedTimer waited;
  waited.start();
  while (second.state() != QProcess::NotRunning && waited.elapsed() < 20000)
    QTest::qWait(100);
  ASSERT_EQ(second.state(), QProcess::NotRunning);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QString::fromUtf8(ui::kAlreadyOpen)));
  EXPECT_EQ(activated.count(), 1);
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "qvIdentita")) << "the second start touched nothing";
}

TEST(OneProgramTest, TheLockOfAProgramThatDiedIsTakenOver) {
  TempDir data;
  const QString folder = QString::fromStdString(data.Path().string());
  // A program that took the lock and died without releasing it.
  const pid_t child = fork();
  if (child == 0) {
    QLockFile lock(QString::fromStdString((data.Path() / "quorvi.lock").string()));
    ::_exit(lock.tryLock(0) ? 0 : 1);
  }
  int status = 1;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(std::filesystem::exists(data.Path() / "quorvi.lock"));
  ui::TSingleInstance instance(folder);
  EXPECT_TRUE(instance.Acquire());
  ui::TSingleInstance other(folder);
  EXPECT_FALSE(other.Acquire());
}

TEST(OneProgramTest, AnExceptionFromASlotIsShownAndTheProgramGoesOn) {
  WindowWatcher watcher;
  watcher.AnswerMessages({ui::mrOk});
  QPushButton button(QStringLiteral("Prova"));
  int clicks = 0;
  // Queued, so the throw unwinds only through the event delivery, not through the
  // button's mouse handling (Qt's widgets are not exception-safe).
  QObject::connect(
      &button, &QPushButton::clicked, &button,
      [&clicks] {
        if (++clicks == 1)
          throw std::runtime_error("disco pieno");
      },
      Qt::QueuedConnection);
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::qWait(50);
  ASSERT_EQ(watcher.Messages.size(), 1u);
  EXPECT_TRUE(watcher.Messages[0].contains(QStringLiteral("disco pieno")));
  EXPECT_TRUE(watcher.Messages[0].startsWith(QStringLiteral("Si è verificato un errore imprevisto")));
  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_EQ(clicks, 2) << "still running and answering clicks";
}

} // namespace
} // namespace quorvi::test
