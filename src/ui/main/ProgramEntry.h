#pragma once
// The program's run from a data folder: the context, the first-run dialog or the
// daily refresh and update check, the database module and the main window.
#include <QString>

namespace quorvi::ui {

// Returns the process's exit code; 1 when the program ends before its main window
// (first-run dialog cancelled, an update's setup started, a start-up error shown).
int RunProgram(const QString& dataFolder);

} // namespace quorvi::ui
