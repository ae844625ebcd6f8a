// Program entry: options, then the program on its data folder.
#include "core/app/AppContext.h"
#include "ui/app/CommandLine.h"
#include "ui/app/GuardedApplication.h"
#include "ui/app/ImageLists.h"
#include "ui/app/Translations.h"
#include "ui/main/ProgramEntry.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  quorvi::ui::TGuardedApplication application(argc, argv);
  QApplication::setApplicationName("Quorvi");
  QApplication::setApplicationVersion(QString::fromLatin1(quorvi::app::ProgramVersionText()));
  QApplication::setDesktopFileName("quorvi");
  QApplication::setWindowIcon(quorvi::ui::ProgramIcon());
  // The options are explained in the windows' language, which the data folder's
  // settings may choose.
  const QString dataFolder = quorvi::ui::DataFolderArgument(QApplication::arguments());
  quorvi::ui::LoadTranslations(application, quorvi::ui::ChosenLanguage(dataFolder));
  quorvi::ui::CommandLine options;
  int exitCode = 0;
  if (!quorvi::ui::ParseCommandLine(QApplication::arguments(), options, exitCode))
    return exitCode;
  return quorvi::ui::RunProgram(options.DataFolder, options.Restarted);
}
