// The main window's proofs: switching between grid and single view, fetching a proof's
// full image the first time it is shown, the search and the whole-service download.
#include "ui/main/MainWindow.h"

#include "core/app/AppContext.h"
#include "core/customer/ProofOnDemand.h"
#include "core/net/FtpClient.h"
#include "core/viewer/InfoProvino.h"
#include "ui/app/MsgBox.h"
#include "ui/app/SearchProvino.h"
#include "ui/app/WaitCursor.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ProofPage.h"
#include "ui/main/TransferLock.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>

namespace quorvi::ui {

// The single view itself keeps the keyboard: Escape gives up a fetch.
TTransferLock TForm_Main::LockForTransfer() {
  return TTransferLock(TransfersRunning_,
                       {TitleBar_, Toolbar_, Favourites_, ProofPage_->NextButton(), ProofPage_->PriorButton(),
                        ProofPage_->SearchButton(), ProofPage_->AddToFavourites()});
}

void TForm_Main::btnViewImageClick() {
  TWaitCursor wait;
  const bool single = Toolbar_->ViewToggle()->isChecked();
  Toolbar_->ShowViewState(single);
  if (!single) {
    Notebook_->setCurrentIndex(0);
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
    const TTransferLock lock = LockForTransfer();
    QProgressBar* bar = Toolbar_->Progress();
    // Without a size the bar only shows that bytes arrive.
    bar->setRange(0, proof->Size() > 0 ? static_cast<int>(std::min<int64_t>(proof->Size(), INT32_MAX)) : 0);
    bar->setValue(0);
    bar->setFormat(ProofProgressText(0, bar->maximum()));
    bar->show();
    ProofPage_->ShowFetching(QString::fromStdString(proof->Numero()), bar->format());
    ReceivedBytes_ = 0;
    // Escape in the single view gives up the fetch; asked also while the server is silent.
    bool cancelled = false;
    const auto escape =
        connect(ProofPage_->ViewProvino(), &TProvinoControl::CancelRequested, this, [&cancelled] { cancelled = true; });
    FtpClient_->SetCancelCheck([&cancelled] {
      QApplication::processEvents();
      return cancelled;
    });
    const customer::Outcome fetched = customer::FetchCurrentProof(
        *FtpClient_, Context_, manager, [this](net::FtpStatus reason, const std::string& value) {
          // The server's SIZE when the transfer starts: a listed link gave its own length.
          if (reason == net::FtpStatus::Connected && !value.empty())
            Toolbar_->Progress()->setMaximum(static_cast<int>(std::clamp<int64_t>(std::stoll(value), 1, INT32_MAX)));
          if (reason == net::FtpStatus::ReadCount)
            OnProofBytes(std::stod(value));
        });
    FtpClient_->SetCancelCheck({});
    disconnect(escape);
    bar->hide();
    ProofPage_->ShowFetching({});
    if (!fetched.Error.empty())
      MsgBox({.Caption = QStringLiteral("Quorvi"),
              .Text = QString::fromStdString(fetched.Error),
              .Icon = MsgIcon::Error,
              .DefaultResult = mrOk,
              .Width = 300});
  }
  ShowProofCounter();
}

void TForm_Main::OnProofBytes(double bytes) {
  ReceivedBytes_ += bytes;
  QProgressBar* bar = Toolbar_->Progress();
  bar->setValue(static_cast<int>(std::min<double>(ReceivedBytes_, bar->maximum())));
  bar->setFormat(ProofProgressText(static_cast<int64_t>(ReceivedBytes_), bar->maximum()));
  if (const auto* proof = ProofPage_->ViewProvino()->Manager().Current())
    ProofPage_->ShowFetching(QString::fromStdString(proof->Numero()), bar->format());
  QApplication::processEvents();
}

void TForm_Main::ShowProofCounter() {
  auto& manager = ProofPage_->ViewProvino()->Manager();
  const auto* proof = manager.Current();
  if (!proof)
    return;
  ProofPage_->Counter()->setText(
      QString::fromStdString(customer::ProofCounterText(proof->Numero(), manager.CurrentIndex() + 1, manager.Count())));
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
    MsgBox({.Caption = QStringLiteral("Trova"),
            .Text = QStringLiteral("Il provino n. ") + numero + QStringLiteral(" non esiste!"),
            .DefaultResult = mrOk});
}

void TForm_Main::BulkDownload() {
  const int answer = MsgBox({.Caption = QStringLiteral("Quorvi"),
                             .Text = QStringLiteral("Si è scelto di scaricare tutte le foto del servizio attivo!\n\n"
                                                    "Per completare il download del servizio servirà parecchio tempo!"),
                             .Icon = MsgIcon::Question,
                             .DefaultResult = mrOk,
                             .Width = 300,
                             .ShowAnnulla = true});
  if (answer != mrOk)
    return;
  TWaitCursor wait;
  const TTransferLock lock = LockForTransfer();
  auto& items = TC_->Loader();
  const int active = items.ActiveIndex();
  for (int i = 0; i < items.Count(); ++i) {
    items.SetActiveIndex(i);
    TC_->update();
    QApplication::processEvents();
    ProofPage_->ViewProvino()->GotoNumero(QString::fromStdString(items.Item(i)->Caption()));
  }
  // The customer comes back to the proof that was active, now stored.
  items.SetActiveIndex(active);
  TC_->ScrollToActive();
  TC_->update();
  if (const auto* item = items.ActiveItem())
    ProofPage_->ViewProvino()->GotoNumero(QString::fromStdString(item->Caption()));
}

} // namespace quorvi::ui
