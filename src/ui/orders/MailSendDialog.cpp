#include "ui/orders/MailSendDialog.h"

#include "ui/app/CoreText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <thread>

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
    bar->setRange(0, 0);
    bar->setAccessibleName(what);
    Cancel_ = new QPushButton(QCoreApplication::translate("MailSendDialog", "Annulla"), this);
    Cancel_->setObjectName(QStringLiteral("btnAnnulla"));
    Cancel_->setAccessibleName(Cancel_->text());
    Cancel_->setAutoDefault(false);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(Cancel_, 0, Qt::AlignRight);
    setMinimumWidth(360);
    connect(Cancel_, &QPushButton::clicked, this, [this] { RequestCancel(); });
  }

  net::SendControl Control;

  // From the worker: the message is with the server now, there is nothing left to stop.
  void HandedOver() { Cancel_->setEnabled(false); }
  void Finish() {
    Finished_ = true;
    accept();
  }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      RequestCancel();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    RequestCancel();
    event->ignore();
  }
  void done(int result) override {
    // Only the end of the send closes the window.
    if (Finished_)
      QDialog::done(result);
  }

private:
  void RequestCancel() {
    if (!Cancel_->isEnabled())
      return;
    Control.Cancel = true;
    Cancel_->setEnabled(false);
  }

  QPushButton* Cancel_ = nullptr;
  bool Finished_ = false;
};

} // namespace

net::SendOutcome RunMailSend(QWidget* parent, const std::string& what, const orders::MailSend& send,
                             const std::function<void()>& accepted) {
  TMailSendDialog dialog(parent, CoreText(what));
  dialog.Control.HandedOver = [&dialog] {
    QMetaObject::invokeMethod(
        &dialog, [&dialog] { dialog.HandedOver(); }, Qt::QueuedConnection);
  };
  if (accepted)
    dialog.Control.Accepted = [&dialog, &accepted] {
      QMetaObject::invokeMethod(
          &dialog, [&accepted] { accepted(); }, Qt::BlockingQueuedConnection);
    };
  net::SendOutcome outcome = net::SendOutcome::NotSent;
  std::thread worker([&] {
    try {
      outcome = send(dialog.Control);
    } catch (const std::exception&) {
      outcome = net::SendOutcome::NotSent;
    }
    QMetaObject::invokeMethod(
        &dialog, [&dialog] { dialog.Finish(); }, Qt::QueuedConnection);
  });
  dialog.exec();
  worker.join();
  return outcome;
}

} // namespace quorvi::ui
