#pragma once
// The program's file dialogs: Qt's own dialog (the same on every desktop, in the
// program's language), in the detail view and wide enough for every column, the date
// of change included.
//
// Threading: GUI thread only.
class QFileDialog;

namespace quorvi::ui {

void FitFileDialog(QFileDialog& dialog);

} // namespace quorvi::ui
