#pragma once
// One way to run a blocking transfer from a window. For its lifetime the window takes no
// input except through `keep` (its "Annulla", or the view whose Escape gives up) and
// cannot be closed, neither by its close box nor by Escape, yet stays painted and
// responsive; its texts and bars, which show the transfer, are not greyed. The transfer
// sees the run as its progress. Runs nest: an inner one leaves alone what an outer one
// locked.
//
// Threading: made and destroyed on the GUI thread. A transfer run there lets pending
// events run from its progress calls, at short intervals. RunOnWorker runs it on a
// thread of its own while the GUI thread waits in an event loop; its progress calls
// reach the On* hooks on the GUI thread, the latest values first, and CancelAsked only
// reads a flag. What such a transfer touches must not be touched by the GUI meanwhile.
#include "core/net/TransferProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
  // Told of each close of the window, or Escape on it, refused while the run lasts.
  std::function<void()> OnCloseRefused;
  // Told of Escape on the window instead, where Escape gives the transfer up.
  std::function<void()> OnEscape;

  void Cancel() { Cancelled_ = true; }
  bool Cancelled() const { return Cancelled_; }
  // Runs `transfer` on a worker thread and waits for it with events running; what it
  // throws is thrown here.
  void RunOnWorker(const std::function<void()>& transfer);
  // Lets pending events run: the first time at once, then when the last time is long
  // enough ago.
  void KeepResponsive();
  // Lets pending events run at once, for what must be seen however fast it passes: the
  // next step, a full bar.
  void ShowNow();

  void Size(int64_t bytes) override;
  void Bytes(int64_t done) override;
  void Status(const std::string& text) override;
  bool CancelAsked() override;

private:
  void Lock(QWidget* parent, QWidget* keep);
  bool OnWorker() const;
  // Hands the worker's latest figures to the hooks on the GUI thread, once per batch.
  void Post();
  void Deliver();

  // The key of this run among the window's runs; never dereferenced.
  const QWidget* Window_;
  // Disabling the focused widget moves the focus; it comes back afterwards.
  QPointer<QWidget> Focus_;
  std::vector<QPointer<QWidget>> Locked_;
  QMetaObject::Connection CancelClick_;
  std::unique_ptr<QObject> CloseGuard_;
  QElapsedTimer SincePump_;
  std::atomic<bool> Cancelled_ = false;
  // What the worker reported and the GUI thread has not shown yet.
  std::unique_ptr<QObject> Receiver_;
  std::atomic<bool> Working_ = false;
  std::atomic<bool> Posted_ = false;
  std::atomic<int64_t> WorkerSize_ = -1, WorkerBytes_ = -1;
  std::mutex StatusMutex_;
  std::optional<std::string> WorkerStatus_;
};

} // namespace quorvi::ui
