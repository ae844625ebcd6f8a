/*
 * Runs a page's action so that a std::exception ends as a message box and a Refresh, and emits
 * OrderChanged after success and failure alike, as a failed action may have changed rows before it
 * stopped.
 */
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
    MsgBox({.Caption = QStringLiteral("Quorvi"), .Text = QString::fromUtf8(error.what()), .DefaultResult = mrOk});
    Refresh();
  }
  emit OrderChanged();
}

} // namespace quorvi::ui
