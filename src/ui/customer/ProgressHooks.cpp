#include "ui/customer/ProgressHooks.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace quorvi::ui {

customer::TransferHooks ProgressBarHooks(QProgressBar* bar) {
  customer::TransferHooks hooks;
  hooks.OnProgressShown = [bar](bool visible) {
    bar->setValue(0);
    bar->setVisible(visible);
  };
  hooks.OnProgress = [bar](int permille, const std::string&) {
    bar->setValue(permille);
    QCoreApplication::processEvents();
  };
  return hooks;
}

} // namespace quorvi::ui
