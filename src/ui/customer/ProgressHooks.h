#pragma once
// The download progress of the activation windows on a bar of 0..1000; pending events
// run after each block so the window stays responsive.
//
// Threading: GUI thread only.
#include "core/customer/Transfers.h"

class QProgressBar;

namespace quorvi::ui {

customer::TransferHooks ProgressBarHooks(QProgressBar* bar);

} // namespace quorvi::ui
