#pragma once
// The keys the customer windows share: F1 opens the quick guide of the data folder, and
// Enter on a button presses that button (the windows' buttons leave Enter to them).
//
// Threading: GUI thread only.
#include <functional>

class QWidget;

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::ui {

// F1 in `window` shows the guide, unless `busy` says the window is in a transfer.
void AddGuideKey(QWidget* window, const app::AppContext& context, std::function<bool()> busy = {});

// Presses the enabled push button that has the focus; false when none has it.
bool PressFocusedButton();

} // namespace quorvi::ui
