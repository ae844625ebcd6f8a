#include "ui/customer/CustomerKeys.h"

#include "ui/app/Aiuto.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>

namespace quorvi::ui {

void AddGuideKey(QWidget* window, const app::AppContext& context, std::function<bool()> busy) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
  QObject::connect(shortcut, &QShortcut::activated, window, [window, &context, busy] {
    if (!busy || !busy())
      ShowAiuto(context, window);
  });
}

bool PressFocusedButton() {
  auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
  if (!button || !button->isEnabled())
    return false;
  button->click();
  return true;
}

} // namespace quorvi::ui
