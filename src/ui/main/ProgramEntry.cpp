#include "ui/main/ProgramEntry.h"

#include "core/app/AppContext.h"
#include "core/app/PrivateFiles.h"
#include "core/app/StudioSettings.h"
#include "core/db/Tdm_Main.h"
#include "core/net/Startup.h"
#include "ui/app/MsgBox.h"
#include "ui/customer/RichiestaCode.h"
#include "ui/main/MainWindow.h"
#include "ui/net/UpdateWindow.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include <cstdio>
#include <exception>
#include <filesystem>

namespace quorvi::ui {

namespace {

// A damaged settings file or database must not end the program without a word.
int ReportStartFailure(const std::exception& error) {
  std::fprintf(stderr, "quorvi: %s\n", error.what());
  MsgBox(QStringLiteral("Quorvi"),
         QStringLiteral("Impossibile avviare Quorvi:\n\n") + QString::fromLocal8Bit(error.what()), 2, mrOk, 120, 400,
         false, true, false, false, false);
  return 1;
}

} // namespace

int RunProgram(const QString& dataFolder) {
  app::KeepNewFilesPrivate();
  app::AppContext context;
  try {
    const std::filesystem::path folder = dataFolder.toStdString();
    std::error_code error;
    if (!app::MakePrivateFolder(folder, error))
      throw std::filesystem::filesystem_error("cannot create the data folder", folder, error);
    QDir::setCurrent(dataFolder);
    app::InitContext(context, folder, app::LoadStudioSettings(folder, app::ExecutableFolder()));
    const auto exitNow = net::RunStartupChecks(
        context, {[&context] { return ShowUpdate(nullptr, context); }, [&context] { return ShowRichiestaCode(context); }});
    if (exitNow) {
      app::ReleaseContext(context);
      return *exitNow;
    }
  } catch (const std::exception& error) {
    return ReportStartFailure(error);
  }

  int exitCode = 0;
  try {
    db::Tdm_Main dm(context);
    TForm_Main window(context, dm);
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
