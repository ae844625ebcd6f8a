#pragma once
// One way to run a blocking transfer from a window. For its lifetime the window takes no
// input except through `keep` (its "Annulla", or the view whose Escape gives up) and
// cannot be closed; it stays painted and responsive, as the transfer's progress lets
// pending events run at short intervals. The transfer sees the run as its progress.
// Runs nest: an inner one leaves alone what an outer one locked.
//
// Threading: GUI thread only; the transfer runs on it and calls the progress there.
#include "core/net/TransferProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvi::ui {

class TTransferRun final : public net::TransferProgress {
public:
  // A `keep` that is a button cancels the run when clicked.
  explicit TTransferRun(QWidget* window, QWidget* keep = nullptr);
  ~TTransferRun() override;
  TTransferRun(const TTransferRun&) = delete;
  TTransferRun& operator=(const TTransferRun&) = delete;

  // True while a run locks this window.
  static bool Running(const QWidget* window);

  // What the window shows of the progress.
  std::function<void(int64_t bytes)> OnSize;
  std::function<void(int64_t done)> OnBytes;
  std::function<void(const std::string& text)> OnStatus;

  void Cancel() { Cancelled_ = true; }
  bool Cancelled() const { return Cancelled_; }
  // Lets pending events run: the first time at once, then when the last time is long
  // enough ago.
  void KeepResponsive();

  void Size(int64_t bytes) override;
  void Bytes(int64_t done) override;
  void Status(const std::string& text) override;
  bool CancelAsked() override;

private:
  void Lock(QWidget* parent, QWidget* keep);

  QPointer<QWidget> Window_;
  // Disabling the focused widget moves the focus; it comes back afterwards.
  QPointer<QWidget> Focus_;
  std::vector<QPointer<QWidget>> Locked_;
  QMetaObject::Connection CancelClick_;
  std::unique_ptr<QObject> CloseGuard_;
  QElapsedTimer SincePump_;
  bool Cancelled_ = false;
};

} // namespace quorvi::ui
