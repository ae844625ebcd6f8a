#include "ui/main/ProgramEntry.h"

#include "core/app/AppContext.h"
#include "core/app/PrivateFiles.h"
#include "core/app/StudioSettings.h"
#include "core/customer/IdentitySession.h"
#include "core/net/Startup.h"
#include "ui/app/MsgBox.h"
#include "ui/app/SingleInstance.h"
#include "ui/customer/RichiestaCode.h"
#include "ui/main/MainWindow.h"
#include "ui/net/UpdateWindow.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <filesystem>

namespace quorvi::ui {

namespace {

// A damaged settings file or database must not end the program without a word.
constexpr int kAlreadyOpenNoticeMs = 6000;
// How long a restarted program waits for the one that started it to end.
constexpr int kRestartWaitMs = 30000;

int ReportStartFailure(const std::exception& error) {
  std::fprintf(stderr, "quorvi: %s\n", error.what());
  MsgBox({.Caption = QStringLiteral("Quorvi"),
          .Text = QCoreApplication::translate("ProgramEntry", "Impossibile avviare Quorvi:\n\n") +
                  QString::fromLocal8Bit(error.what()),
          .Icon = MsgIcon::Error,
          .DefaultResult = mrOk,
          .Width = 400});
  return 1;
}

// The running program came to the front; this notice closes by itself, as nothing
// waits for an answer.
int TellAlreadyOpen() {
  std::fprintf(stderr, "quorvi: %s\n", kAlreadyOpen);
  TForm_MsgBox box;
  TMsgBoxOptions options;
  options.Caption = QStringLiteral("Quorvi");
  options.Text = QCoreApplication::translate("SingleInstance", kAlreadyOpen);
  options.Icon = MsgIcon::Attention;
  options.DefaultResult = mrOk;
  options.Width = 320;
  box.Setup(options);
  QTimer::singleShot(kAlreadyOpenNoticeMs, &box, &QDialog::accept);
  box.exec();
  return 0;
}

} // namespace

int RunProgram(const QString& dataFolder, bool restarted) {
  app::KeepNewFilesPrivate();
  app::AppContext context;
  TSingleInstance instance(dataFolder);
  try {
    const std::filesystem::path folder = dataFolder.toStdString();
    std::error_code error;
    if (!app::MakePrivateFolder(folder, error))
      throw std::filesystem::filesystem_error("cannot create the data folder", folder, error);
    QDir::setCurrent(dataFolder);
    if (!instance.Acquire(restarted ? kRestartWaitMs : 0))
      return TellAlreadyOpen();
    app::InitContext(context, folder, app::LoadStudioSettings(folder, app::ConfigSettingsFiles()));
    const auto exitNow = net::RunStartupChecks(context, {[&context] { return ShowUpdate(nullptr, context); },
                                                         [&context] { return ShowRichiestaCode(context); }});
    if (exitNow) {
      app::ReleaseContext(context);
      return *exitNow;
    }
  } catch (const std::exception& error) {
    return ReportStartFailure(error);
  }

  int exitCode = 0;
  try {
    customer::TIdentitySession session(context);
    TForm_Main window(session);
    instance.SetWindow(&window);
    // Without a window manager, or with one that ignores frameless windows, maximising
    // alone would leave the window at its design size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    exitCode = QApplication::exec();
  } catch (const std::exception& error) {
    exitCode = ReportStartFailure(error);
  }
  app::ReleaseContext(context);
  return exitCode;
}

} // namespace quorvi::ui
