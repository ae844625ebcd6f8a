#pragma once
// The program's run from a data folder: the context, the first-run dialog or the
// daily refresh and update check, the database module and the main window.
#include <QString>

namespace quorvi::ui {

// Returns the process's exit code; 1 when the program ends before its main window
// (first-run dialog cancelled, an update's setup started, a start-up error shown), 0
// when another Quorvi already runs on the folder. `restarted`: started again by the
// program itself, which may still hold the folder for a moment.
int RunProgram(const QString& dataFolder, bool restarted = false);

} // namespace quorvi::ui
