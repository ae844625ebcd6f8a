#pragma once
// The identity-code edits: at most 11 characters, forced to upper case as typed or
// pasted.
//
// Threading: GUI thread only.
class QLineEdit;

namespace quorvi::ui {

void MakeCodeEdit(QLineEdit* edit);

} // namespace quorvi::ui
