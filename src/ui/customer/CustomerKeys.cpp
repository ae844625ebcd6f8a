/*
 * Clicks the push button holding the keyboard focus and tells the caller whether there was one.
 */
#include "ui/customer/CustomerKeys.h"

#include <QApplication>
#include <QPushButton>

namespace quorvi::ui {

bool PressFocusedButton() {
  auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
  if (!button || !button->isEnabled())
    return false;
  button->click();
  return true;
}

} // namespace quorvi::ui
