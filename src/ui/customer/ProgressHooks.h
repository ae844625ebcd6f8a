#pragma once
// The download progress of the activation windows on a bar of 0..1000, shown through the
// window's transfer run: the run keeps the window painted and answers the cancel check.
//
// Threading: GUI thread only.
#include "core/customer/Transfers.h"

class QProgressBar;

namespace quorvi::ui {

class TTransferRun;

customer::TransferHooks ProgressBarHooks(TTransferRun& run, QProgressBar* bar);

} // namespace quorvi::ui
