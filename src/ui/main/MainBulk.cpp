// The main window's whole-service download: started from "Scarica tutte le foto" (or the
// old toolbar gesture), shown in the status line while the customer keeps browsing,
// paused, stopped, and taken up again when the service is opened after a restart.
#include "ui/main/MainWindow.h"

#include "core/app/AppContext.h"
#include "core/customer/BulkDownload.h"
#include "core/customer/IdentitySession.h"
#include "core/viewer/InfoProvino.h"
#include "ui/app/CoreText.h"
#include "ui/app/MsgBox.h"
#include "ui/main/BulkRun.h"
#include "ui/main/BulkStatus.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ProofPage.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QToolButton>

namespace quorvi::ui {

// Creates the run object and ties it to the status line, so it has to come before the other
// methods here, which use Bulk_ without a test. Signals of the run lead to the status line and the
// proof list; clicks in the status line lead back to the run.
void TForm_Main::ConnectBulk() {
  Bulk_ = new TBulkRun(this);
  TBulkStatus* status = Toolbar_->BulkStatus();
  connect(Toolbar_->DownloadAll(), &QToolButton::clicked, this, [this] { BulkDownload(); });
  // The signal carries counts only; whether the run is paused is asked when it arrives, so a
  // report that comes after a click on pause keeps the paused text.
  connect(Bulk_, &TBulkRun::Progress, this,
          [this, status](int stored, int total) { status->ShowProgress(stored, total, Bulk_->Paused()); });
  connect(Bulk_, &TBulkRun::Retrying, status, &TBulkStatus::ShowRetry);
  connect(Bulk_, &TBulkRun::Stored, this, [this](const QString& numero) {
    // The single view's list learns what the run stored, so it does not fetch it again.
    auto& manager = ProofPage_->ViewProvino()->Manager();
    // The customer may have another package open than the one being downloaded, and the same
    // number there would be a different photo.
    if (manager.Path() != Bulk_->Package())
      return;
    if (viewer::TInfoProvino* proof = manager.Item(manager.IndexOfNumero(numero.toStdString())))
      proof->SetImageOn(true);
  });
  connect(Bulk_, &TBulkRun::Finished, this, [this](const customer::BulkResult& result) { ShowBulkEnd(result); });
  connect(status, &TBulkStatus::PauseClicked, this, [this, status] {
    const bool paused = !Bulk_->Paused();
    Bulk_->SetPaused(paused);
    // Pausing is shown at once, with the numbers the bar already holds, instead of waiting for the
    // next progress report.
    status->ShowProgress(status->Bar()->value(), status->Bar()->maximum(), paused);
  });
  connect(status, &TBulkStatus::StopClicked, this, [this, status] {
    // This only asks: the run goes on until Finished arrives, and ShowBulkEnd then replaces the
    // stopping text and frees the download button.
    Bulk_->RequestStop();
    status->ShowStopping();
  });
}

void TForm_Main::BulkDownload() {
  // With a run going, no service open or no photos listed there is nothing to ask, so the question
  // is not shown at all.
  if (Bulk_->Running() || !Session_.CurrentService() || TC_->Loader().Count() == 0)
    return;
  const int answer = MsgBox({.Caption = QStringLiteral("Quorvi"),
                             .Text = QCoreApplication::translate(
                                 "MainWindow", "Si è scelto di scaricare tutte le foto del servizio attivo!\n\n"
                                               "Per completare il download del servizio servirà parecchio tempo!"),
                             .Icon = MsgIcon::Question,
                             .DefaultResult = mrOk,
                             .Width = 300,
                             .ShowAnnulla = true});
  if (answer == mrOk)
    StartBulk();
}

void TForm_Main::StartBulk() {
  // The service is looked up here rather than handed over by BulkDownload, and both conditions are
  // tested again, as the question has been open in between.
  const files::ServiceRecord* service = Session_.CurrentService();
  if (!service || Bulk_->Running())
    return;
  Bulk_->Start(Context_, Context_.ProofsFolder / service->PhotoPackage);
  // The line appears immediately with the count of the loaded list, for instance 0 of 240; later
  // progress reports bring the run's own total.
  Toolbar_->BulkStatus()->ShowProgress(0, TC_->Loader().Count(), false);
  Toolbar_->DownloadAll()->setEnabled(false);
}

// Ends the run at once but marks it to be resumed, unlike the stop button, whose run is not taken
// up again. The status line is emptied without an ending text, and the download button is set here
// because this path does not go through ShowBulkEnd.
void TForm_Main::StopBulk() {
  Bulk_->Stop(true);
  Toolbar_->BulkStatus()->Clear();
  Toolbar_->DownloadAll()->setEnabled(Session_.CurrentService() != nullptr);
}

// Turns the way a run ended into one sentence for the status line. Only the text depends on the
// case; the tooltip and the download button are handled alike for all of them after the switch.
void TForm_Main::ShowBulkEnd(const customer::BulkResult& r) {
  QString text;
  switch (r.End) {
  case customer::BulkEnd::Complete:
    // Complete means the run went through the whole list, not that each photo arrived: with Total
    // 240, Stored 237 and Failed 3 the second text is chosen and names all three numbers.
    text = r.Failed == 0
               ? QCoreApplication::translate("MainWindow", "Scaricate tutte le %1 foto del servizio").arg(r.Total)
               : QCoreApplication::translate("MainWindow", "Scaricate %1 di %2 foto: %3 non si sono potute scaricare")
                     .arg(r.Stored)
                     .arg(r.Total)
                     .arg(r.Failed);
    break;
  case customer::BulkEnd::Stopped:
    text = QCoreApplication::translate("MainWindow", "Download interrotto: scaricate %1 di %2 foto")
               .arg(r.Stored)
               .arg(r.Total);
    break;
  case customer::BulkEnd::ServerLost:
    text =
        QCoreApplication::translate("MainWindow", "Server non raggiungibile: download sospeso, scaricate %1 di %2 foto")
            .arg(r.Stored)
            .arg(r.Total);
    break;
  case customer::BulkEnd::DiskFull:
    text = QCoreApplication::translate("MainWindow",
                                       "Spazio su disco insufficiente: download fermato, scaricate %1 di %2 foto")
               .arg(r.Stored)
               .arg(r.Total);
    break;
  case customer::BulkEnd::Failed:
    // This text gives no counts, as the package itself could not be read.
    text = QCoreApplication::translate("MainWindow", "Il pacchetto dei provini non si può leggere: download fermato");
    break;
  }
  Toolbar_->BulkStatus()->ShowEnd(text, r.Detail.empty() ? QString() : CoreText(r.Detail));
  // StartBulk disabled the button; it comes back only while a service is open, since BulkDownload
  // would do nothing without one.
  Toolbar_->DownloadAll()->setEnabled(Session_.CurrentService() != nullptr);
}

} // namespace quorvi::ui
