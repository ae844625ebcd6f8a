// The main window's proofs: switching between grid and single view, fetching a proof's
// full image the first time it is shown, and the search.
#include "ui/main/MainWindow.h"

#include "core/app/AppContext.h"
#include "core/customer/IdentitySession.h"
#include "core/customer/ProofOnDemand.h"
#include "core/net/FtpClient.h"
#include "core/viewer/InfoProvino.h"
#include "ui/app/CoreText.h"
#include "ui/app/MsgBox.h"
#include "ui/app/SearchProvino.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WaitCursor.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ProofPage.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>

namespace quorvi::ui {

// The single view itself keeps the keyboard: Escape gives up a fetch.
bool TForm_Main::TransferRunning() const {
  return TTransferRun::Running(this);
}

void TForm_Main::btnViewImageClick() {
  TWaitCursor wait;
  const bool single = Toolbar_->ViewToggle()->isChecked();
  Toolbar_->ShowViewState(single);
  if (!single) {
    Notebook_->setCurrentIndex(0);
    TC_->setFocus();
    return;
  }
  if (const auto* item = TC_->Loader().ActiveItem())
    ProofPage_->ViewProvino()->GotoNumero(QString::fromStdString(item->Caption()));
  Notebook_->setCurrentIndex(1);
  ProofPage_->ViewProvino()->setFocus();
}

void TForm_Main::ViewProvinoSelectItem(viewer::TInfoProvino* proof) {
  if (!proof)
    return;
  auto& manager = ProofPage_->ViewProvino()->Manager();
  if (!manager.CurrentImageStored()) {
    // Escape in the single view gives up the fetch; asked also while the server is silent.
    TTransferRun run(this, ProofPage_->ViewProvino());
    QProgressBar* bar = Toolbar_->Progress();
    // Without a size the bar only shows that bytes arrive.
    bar->setRange(0, proof->Size() > 0 ? static_cast<int>(std::min<int64_t>(proof->Size(), INT32_MAX)) : 0);
    bar->setValue(0);
    bar->setFormat(ProofProgressText(0, bar->maximum()));
    bar->show();
    ProofPage_->ShowFetching(QString::fromStdString(proof->Numero()), bar->format());
    const auto escape =
        connect(ProofPage_->ViewProvino(), &TProvinoControl::CancelRequested, this, [&run] { run.Cancel(); });
    run.OnSize = [bar](int64_t bytes) {
      if (bytes > 0)
        bar->setMaximum(static_cast<int>(std::min<int64_t>(bytes, INT32_MAX)));
    };
    run.OnBytes = [this](int64_t done) { ShowProofBytes(done); };
    net::FtpProgressHooks hooks(run);
    customer::Outcome fetched;
    {
      const net::FtpCancelScope cancel(Session_.Ftp(), hooks);
      // The fetch runs on a worker: the window paints and the escape arrives at once,
      // however the server answers. Only the client and the context are read there.
      fetched = customer::FetchCurrentProof(
          Session_.Ftp(), Context_, manager, hooks.StatusHook(),
          [&run](const std::function<void()>& fetch) { run.RunOnWorker(fetch); }, [&run] { return run.Cancelled(); });
    }
    disconnect(escape);
    bar->hide();
    ProofPage_->ShowFetching({});
    if (!fetched.Error.empty())
      MsgBox({.Caption = QStringLiteral("Quorvi"),
              .Text = CoreText(fetched.Error),
              .Icon = MsgIcon::Error,
              .DefaultResult = mrOk,
              .Width = 300});
  }
  ShowProofCounter();
}

void TForm_Main::ShowProofBytes(int64_t done) {
  QProgressBar* bar = Toolbar_->Progress();
  bar->setValue(static_cast<int>(std::min<int64_t>(done, bar->maximum())));
  bar->setFormat(ProofProgressText(done, bar->maximum()));
  if (const auto* proof = ProofPage_->ViewProvino()->Manager().Current())
    ProofPage_->ShowFetching(QString::fromStdString(proof->Numero()), bar->format());
}

void TForm_Main::ShowProofCounter() {
  auto& manager = ProofPage_->ViewProvino()->Manager();
  const auto* proof = manager.Current();
  if (!proof)
    return;
  ProofPage_->Counter()->setText(QCoreApplication::translate("MainWindow", "Foto: %1  - (%2 di %3)")
                                     .arg(QString::fromStdString(proof->Numero()))
                                     .arg(manager.CurrentIndex() + 1)
                                     .arg(manager.Count()));
}

void TForm_Main::btnSearchClick() {
  QString text;
  if (!SearchDialog(text, this))
    return;
  bool valid = false;
  const int number = text.toInt(&valid);
  if (!valid)
    return;
  const QString numero = QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
  if (!ProofPage_->ViewProvino()->GotoNumero(numero))
    MsgBox({.Caption = QCoreApplication::translate("MainWindow", "Trova"),
            .Text = QCoreApplication::translate("MainWindow", "Il provino n. %1 non esiste!").arg(numero),
            .DefaultResult = mrOk});
}

} // namespace quorvi::ui
