#include "ui/orders/OrderPage.h"

#include "ui/app/MsgBox.h"

#include <exception>

namespace quorvi::ui {

TOrderPage::TOrderPage(orders::OrderEditor& editor, int tag, QWidget* parent)
    : QWidget(parent), Editor_(editor), Tag_(tag) {}

void TOrderPage::RunAction(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    MsgBox(QStringLiteral("Quorvi"), QString::fromUtf8(error.what()), 0, mrOk, 120, 250, false, true, false, false,
           false);
    Refresh();
  }
  emit OrderChanged();
}

} // namespace quorvi::ui
