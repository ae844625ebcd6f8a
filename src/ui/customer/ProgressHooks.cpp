/*
 * Ties a transfer's callbacks to a bar and a run. The hooks keep references to both, which must
 * outlive them.
 */
#include "ui/customer/ProgressHooks.h"

#include "ui/app/TransferRun.h"

#include <QProgressBar>

namespace quorvi::ui {

customer::TransferHooks ProgressBarHooks(TTransferRun& run, QProgressBar* bar) {
  customer::TransferHooks hooks;
  hooks.OnProgressShown = [bar](bool visible) {
    // Reset before showing, so a bar used again does not flash its last value.
    bar->setValue(0);
    bar->setVisible(visible);
  };
  hooks.OnProgress = [&run, bar](int permille, const std::string&) {
    bar->setValue(permille);
    // A full bar is seen, however fast the file came.
    if (permille >= 1000)
      run.ShowNow();
    else
      run.KeepResponsive();
  };
  hooks.CancelRequested = [&run] { return run.CancelAsked(); };
  return hooks;
}

} // namespace quorvi::ui
