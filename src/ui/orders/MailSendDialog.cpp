/*
 * Sends a mail on a worker thread while a modal window shows progress and offers to cancel.
 * Cancelling is a request: the window marks it in the run, the send polls it through the control,
 * and the window stays until the send returns. Calls from the worker back to the window are passed
 * to the GUI thread.
 */
#include "ui/orders/MailSendDialog.h"

#include "ui/app/CoreText.h"
#include "ui/app/TransferRun.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace quorvi::ui {
namespace {

class TMailSendDialog : public QDialog {
public:
  TMailSendDialog(QWidget* parent, const QString& what) : QDialog(parent) {
    setObjectName(QStringLiteral("MailSendDialog"));
    setWindowTitle(QStringLiteral("Quorvi"));
    setModal(true);
    setAccessibleDescription(what);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(what, this);
    label->setObjectName(QStringLiteral("lblSending"));
    // A larger font on a small screen must not cut what is being sent.
    label->setWordWrap(true);
    auto* bar = new QProgressBar(this);
    // An empty range makes the bar a busy indicator, as no progress is reported.
    bar->setRange(0, 0);
    bar->setAccessibleName(what);
    Cancel_ = new QPushButton(QCoreApplication::translate("MailSendDialog", "Annulla"), this);
    Cancel_->setObjectName(QStringLiteral("btnAnnulla"));
    Cancel_->setAccessibleName(Cancel_->text());
    // Otherwise Enter would press the button and cancel the send.
    Cancel_->setAutoDefault(false);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(Cancel_, 0, Qt::AlignRight);
    setMinimumWidth(360);
    connect(Cancel_, &QPushButton::clicked, this, [this] { RequestCancel(); });
  }

  QPushButton* CancelButton() const { return Cancel_; }
  // Stops the send; "Annulla", Escape and the close box ask for it, once.
  std::function<void()> OnCancel;

  // The message is with the server now, there is nothing left to stop.
  void HandedOver() { Cancel_->setEnabled(false); }
  // The flag must come before accept, which ends in done and would be ignored without it.
  void Finish() {
    Finished_ = true;
    accept();
  }
  // The button's enabled state is also the guard: after one request, or once the message is handed
  // over, further requests do nothing.
  void RequestCancel() {
    if (!Cancel_->isEnabled())
      return;
    Cancel_->setEnabled(false);
    if (OnCancel)
      OnCancel();
  }

protected:
  void done(int result) override {
    // Only the end of the send closes the window.
    if (Finished_)
      QDialog::done(result);
  }

private:
  QPushButton* Cancel_ = nullptr;
  bool Finished_ = false;
};

} // namespace

net::SendOutcome RunMailSend(QWidget* parent, const std::string& what, const orders::MailSend& send,
                             const std::function<void()>& accepted) {
  TMailSendDialog dialog(parent, CoreText(what));
  dialog.show();
  net::SendOutcome outcome = net::SendOutcome::NotSent;
  {
    TTransferRun run(&dialog, dialog.CancelButton());
    dialog.OnCancel = [&run] { run.Cancel(); };
    run.OnCloseRefused = [&dialog] { dialog.RequestCancel(); };
    net::SendControl control;
    control.CancelAsked = [&run] { return run.CancelAsked(); };
    // Queued, so the worker goes on without waiting for the button to change.
    control.HandedOver = [&dialog] {
      QMetaObject::invokeMethod(
          &dialog, [&dialog] { dialog.HandedOver(); }, Qt::QueuedConnection);
    };
    if (accepted)
      control.Accepted = [&dialog, &accepted] {
        // The worker waits here until accepted has run on the GUI thread, so the send doesn't go
        // on before it. It must be called from the worker: on the GUI thread this connection would
        // deadlock.
        QMetaObject::invokeMethod(
            &dialog, [&accepted] { accepted(); }, Qt::BlockingQueuedConnection);
      };
    try {
      // A standard exception that comes out of here becomes NotSent, so the caller has just the
      // outcome to check.
      run.RunOnWorker([&] { outcome = send(control); });
    } catch (const std::exception&) {
      outcome = net::SendOutcome::NotSent;
    }
  }
  dialog.Finish();
  return outcome;
}

} // namespace quorvi::ui
