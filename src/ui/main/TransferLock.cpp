#include "ui/main/TransferLock.h"

namespace quorvi::ui {

TTransferLock::TTransferLock(int& running, std::initializer_list<QWidget*> widgets) : Running_(running) {
  ++Running_;
  for (QWidget* widget : widgets)
    // Only the widget's own setting counts: a parent's may change meanwhile.
    if (widget && !widget->testAttribute(Qt::WA_ForceDisabled)) {
      widget->setEnabled(false);
      Disabled_.emplace_back(widget);
    }
}

TTransferLock::~TTransferLock() {
  for (const QPointer<QWidget>& widget : Disabled_)
    if (widget)
      widget->setEnabled(true);
  --Running_;
}

} // namespace quorvi::ui
