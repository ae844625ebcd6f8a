#pragma once
// A key the customer windows share: Enter on a button presses that button (the windows'
// buttons leave Enter to them).
//
// Threading: GUI thread only.
namespace quorvi::ui {

// Presses the enabled push button that has the focus; false when none has it.
bool PressFocusedButton();

} // namespace quorvi::ui
