// Program entry: context first, then the GUI.
#include "core/app/AppContext.h"
#include "core/app/StudioSettings.h"
#include "ui/app/CommandLine.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Quorvi");
  QApplication::setApplicationVersion(QString::fromLatin1(quorvi::app::ProgramVersionText()));

  quorvi::ui::CommandLine options;
  int exitCode = 0;
  if (!quorvi::ui::ParseCommandLine(QApplication::arguments(), options, exitCode))
    return exitCode;

  quorvi::app::AppContext context;
  try {
    const std::filesystem::path dataFolder = options.DataFolder.toStdString();
    std::filesystem::create_directories(dataFolder);
    QDir::setCurrent(options.DataFolder);
    quorvi::app::InitContext(context, dataFolder,
                             quorvi::app::LoadStudioSettings(dataFolder, quorvi::app::ExecutableFolder()));
    quorvi::app::RemoveLeftoverSetup(context);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvi: %s\n", e.what());
    return 1;
  }

  QLabel window(QString("Quorvi %1\n%2").arg(QString::fromStdString(context.ProgramVersion), options.DataFolder));
  window.setAlignment(Qt::AlignCenter);
  window.resize(480, 200);
  window.show();
  const int rc = QApplication::exec();
  quorvi::app::ReleaseContext(context);
  return rc;
}
