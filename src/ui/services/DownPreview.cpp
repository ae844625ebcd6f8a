/*
 * Runs one blocking download behind a small modal window and reports its outcome through the
 * dialog's result code. The first show queues FormActivate, which opens a transfer run, hands the
 * download its progress and cancel hooks, and closes the window when the download returns.
 * Progress passes through a pending value and status that are painted at intervals, so a fast
 * download does not spend its time repainting.
 */
#include "ui/services/DownPreview.h"

#include "ui/app/TransferRun.h"
#include "ui/app/WizardHeader.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvi::ui {

TForm_DownPreview::TForm_DownPreview(TServiceDownload download, QWidget* parent)
    : TLocalizedForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Download_(std::move(download)), ProgressBar_(new QProgressBar(this)), StatusLabel_(new QLabel(this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("DownPreview", "Annulla"), this)) {
  setObjectName("TForm_DownPreview");
  setWindowTitle("Quorvi");
  auto* header = new TWizardHeader(
      QCoreApplication::translate("DownPreview", "Download del servizio selezionato"),
      QCoreApplication::translate(
          "DownPreview", "Attendere che il servizio venga scaricato, potrebbero essere necessari alcuni minuti"),
      this);
  ProgressBar_->setObjectName("ProgressBar");
  // The bar counts in thousandths, the unit of the progress hook: 455 stands for 45.5 percent.
  ProgressBar_->setRange(0, kProgressMax);
  ProgressBar_->setValue(0);
  ProgressBar_->setTextVisible(false);
  StatusLabel_->setObjectName("Label2");
  btnAnnulla_->setObjectName("btnAnnulla");
  btnAnnulla_->setAutoDefault(false);
  // Stays disabled until FormActivate starts, as there is nothing to cancel before that.
  btnAnnulla_->setEnabled(false);
  connect(btnAnnulla_, &QPushButton::clicked, this, &TForm_DownPreview::CancelDownload);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(btnAnnulla_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 14, 16, 16);
  body->setSpacing(8);
  body->addWidget(ProgressBar_);
  body->addWidget(StatusLabel_);
  body->addLayout(buttonRow);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header);
  column->addLayout(body);
  column->addStretch();
  // FitSize measures the layout, so it can run only once the layout is filled.
  FitSize();
}

void TForm_DownPreview::FitSize() {
  // A larger font makes the window larger; the default one keeps its size.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Drops the cached size hints, so that the measures below are taken with the current font.
  layout()->invalidate();
  // 440 by 190 is the smallest size. A layout that needs 520 by 170 gives a window of 520 by 190.
  const int width = std::max(440, layout()->minimumSize().width());
  setFixedSize(width, std::max(190, layout()->totalMinimumSize().height()));
}

void TForm_DownPreview::changeEvent(QEvent* event) {
  TLocalizedForm::changeEvent(event);
  // Once the children have the new font too.
  if (event->type() == QEvent::FontChange)
    QMetaObject::invokeMethod(this, &TForm_DownPreview::FitSize, Qt::QueuedConnection);
}

void TForm_DownPreview::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // A window hidden and shown again gets a second show event, which must not start the download
  // again.
  if (!FirstActivation_)
    return;
  FirstActivation_ = false;
  // Once the window is on screen, so that the first progress paints into it.
  QTimer::singleShot(0, this, &TForm_DownPreview::FormActivate);
}

// Returns only when the download has ended. If the window was hidden before the timer fired, the
// download is not started at all.
void TForm_DownPreview::FormActivate() {
  if (!isVisible())
    return;
  btnAnnulla_->setEnabled(true);
  bool ok = false;
  {
    // The inner block ends the run before done closes the window. The hooks hold a reference to
    // `run`, so they must not be used after this block.
    TTransferRun run(this, btnAnnulla_);
    // Escape is "Annulla"; closing the window is refused.
    run.OnEscape = [this] {
      if (btnAnnulla_->isEnabled())
        btnAnnulla_->click();
    };
    ShowProgress(0, {});
    run.KeepResponsive();
    customer::TransferHooks hooks;
    hooks.OnProgress = [this, &run](int permille, const std::string& status) {
      ShowProgress(permille, status);
      if (permille >= kProgressMax)
        run.ShowNow();
      else
        run.KeepResponsive();
    };
    hooks.CancelRequested = [this, &run] {
      // A server gone silent still gets the last progress it sent shown.
      if (Pending_ && Painted_.elapsed() >= kRepaintMs)
        ShowPending();
      return run.CancelAsked();
    };
    // An empty download function counts as a failure.
    ok = Download_ && Download_(hooks);
  }
  btnAnnulla_->setEnabled(false);
  done(ok ? kDownloadSucceeded : kDownloadFailed);
}

// Keeps the newest progress and paints it if the interval has passed. With calls at 0, 20, 40 and
// 60 ms, the first and the last are painted; the two between are overwritten while pending. Values
// outside the range are clamped, so 1200 shows as 1000. A bar that is already full no longer
// counts as finished, so repeated full reports go back to the interval.
void TForm_DownPreview::ShowProgress(int permille, const std::string& status) {
  PendingValue_ = qBound(0, permille, kProgressMax);
  PendingStatus_ = status;
  Pending_ = true;
  // A full bar shows at once; anything else waits for the next interval.
  const bool finished = PendingValue_ == kProgressMax && ProgressBar_->value() != kProgressMax;
  if (finished || !Painted_.isValid() || Painted_.elapsed() >= kRepaintMs)
    ShowPending();
}

void TForm_DownPreview::ShowPending() {
  if (!Pending_)
    return;
  Pending_ = false;
  // Restarts the interval from this paint, which also makes the timer valid after the first one.
  Painted_.start();
  StatusLabel_->setText(QString::fromStdString(PendingStatus_));
  ProgressBar_->setValue(PendingValue_);
}

bool TForm_DownPreview::Running() const {
  return TTransferRun::Running(this);
}

// The run itself takes the click as its cancel.
void TForm_DownPreview::CancelDownload() {
  if (Running())
    btnAnnulla_->setEnabled(false);
}

// Ignored while the download runs. At other times it closes with the failure code instead of
// QDialog's own 0, so the caller sees one of the two results of this window.
void TForm_DownPreview::reject() {
  if (!Running())
    done(kDownloadFailed);
}

void TForm_DownPreview::keyPressEvent(QKeyEvent* event) {
  // The window closes itself when the download ends; only "Annulla" ends it sooner.
  if (event->key() == Qt::Key_Escape)
    return;
  TLocalizedForm::keyPressEvent(event);
}

// Blocks until the window closes, so `download` may capture the caller's locals by reference.
bool DownloadInWindow(QWidget* parent, TServiceDownload download) {
  TForm_DownPreview form(std::move(download), parent);
  return form.exec() == kDownloadSucceeded;
}

} // namespace quorvi::ui
