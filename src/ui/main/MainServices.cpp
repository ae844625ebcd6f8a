// The main window's service and identity changes: opening the chosen service, putting
// a re-downloaded open service in place with a restart, and switching identity.
#include "ui/main/MainWindow.h"

#include "core/app/AppContext.h"
#include "core/customer/BulkDownload.h"
#include "core/customer/CodeRequest.h"
#include "core/customer/IdentitySession.h"
#include "core/customer/ServiceDownload.h"
#include "ui/app/CoreText.h"
#include "ui/app/MsgBox.h"
#include "ui/app/WaitCursor.h"
#include "ui/customer/RichiestaCodeIS.h"
#include "ui/customer/SelectIdentita.h"
#include "ui/main/BulkRun.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ProofPage.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/NKScrollLabel.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include <QApplication>

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>

namespace quorvi::ui {

namespace {

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

} // namespace

void TForm_Main::btnSelectServizioClick() {
  const auto deleteFavourites = [this](const std::string& serviceNumber) {
    Session_.DeleteServiceFavourites(serviceNumber);
  };
  const auto openCodeRequest = [this] { ShowRichiestaCodeIS(this, Context_, customer::CodeRequestKind::Service); };
  const int result = SelectServizio(this, Context_, Context_.CurrentServiceIndex, !FirstActivation_, deleteFavourites,
                                    openCodeRequest);
  if (result == customer::kServiceChosen)
    OpenChosenService();
  else if (result == customer::kServiceRestart)
    FinishReplacedService();
}

void TForm_Main::OpenChosenService() {
  if (!Session_.CurrentService())
    return;
  StopBulk();
  if (const auto problem = Session_.OpenService()) {
    ClearProofViews();
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = CoreText(*problem),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Width = 300});
    return;
  }
  const files::ServiceRecord* service = Session_.CurrentService();
  TWaitCursor wait;
  // The proof list is read while the grid lists its previews: both mostly wait on the system.
  ProofPage_->ViewProvino()->PrefetchProviniFile(PathText(Context_.ProofsFolder / service->PhotoPackage));
  TC_->SetDirectory(PathText(Context_.ProofsFolder / service->ThumbPackage));
  if (TC_->Loader().Count() > 0)
    TC_->Loader().SetActiveIndex(0);
  // The previous service's scroll position would leave the first proof out of view.
  TC_->ScrollToActive();
  TC_->update();
  if (Toolbar_->ViewToggle()->isChecked()) {
    Toolbar_->ShowViewState(false);
    Notebook_->setCurrentIndex(0);
  }
  // Nothing current, so the first proof shown of this service is fetched and counted.
  ProofPage_->ShowNoProof();
  ProofPage_->ViewProvino()->SetProviniFile(PathText(Context_.ProofsFolder / service->PhotoPackage));
  Toolbar_->StatusLine()->setText(QString::fromStdString(service->Description) + QStringLiteral("              ") +
                                  QCoreApplication::translate("MainWindow", "Numero Provini: ") +
                                  QString::number(TC_->Loader().Count()));
  TitleBar_->Ticker()->SetText(QString::fromStdString(service->TickerText));
  TitleBar_->Ticker()->SetActive(true);
  Favourites_->Reattach();
  SetServiceControls(true);
  // A run this service did not finish goes on where it stopped.
  if (customer::BulkPending(Context_.ProofsFolder / service->PhotoPackage))
    StartBulk();
}

void TForm_Main::FinishReplacedService() {
  StopBulk();
  // The new package starts without images: fetching them all again is the customer's call.
  const int replaced = Context_.ReplacedServiceIndex;
  if (Context_.Services && replaced >= 0 && replaced < static_cast<int>(Context_.Services->size()))
    customer::ForgetBulkRun(Context_.ProofsFolder /
                            (*Context_.Services)[static_cast<size_t>(replaced)].second.PhotoPackage);
  TC_->SetDirectory(QStringLiteral("none"));
  ProofPage_->ViewProvino()->SetProviniFile(QStringLiteral("none"));
  Session_.FinishReplacedService();
  Restart();
}

void TForm_Main::SetServiceControls(bool serviceOpen) {
  Toolbar_->ViewToggle()->setEnabled(serviceOpen);
  Toolbar_->DownloadAll()->setEnabled(serviceOpen && !Bulk_->Running());
  ProofPage_->setEnabled(serviceOpen);
}

void TForm_Main::ClearProofViews() {
  StopBulk();
  SetServiceControls(false);
  if (Toolbar_->ViewToggle()->isChecked()) {
    Toolbar_->ShowViewState(false);
    Notebook_->setCurrentIndex(0);
  }
  TC_->SetDirectory(QStringLiteral("none"));
  TC_->Loader().Clear();
  TC_->Arrange();
  TC_->viewport()->update();
  ProofPage_->ShowNoProof();
  Favourites_->ClearPreview();
  Toolbar_->StatusLine()->clear();
  TitleBar_->Ticker()->SetActive(false);
  TitleBar_->Ticker()->SetText({});
}

void TForm_Main::btnSelectIdentitaClick() {
  const std::string previous = Context_.ActiveIdentityCode;
  std::string code = previous;
  const int result = SelectIdentita(this, Context_, code, [this] { Session_.CloseDatabase(); });
  if (result == kIdentitaNoneLeft) {
    close();
    return;
  }
  if (result != mrOk || code == previous) {
    if (const auto reopened = Session_.ReopenDatabase())
      ShowDatabaseOpening(*reopened);
    return;
  }
  // An erased identity cannot be gone back to: then the switch goes on without the server.
  const auto& left = Context_.Identities.value_or(std::vector<std::string>{});
  const bool previousErased = std::find(left.begin(), left.end(), previous) == left.end();
  SwitchIdentity(code, previousErased);
}

void TForm_Main::SwitchIdentity(const std::string& code, bool evenWithoutServer) {
  const customer::IdentitySwitch change = Session_.SwitchIdentity(code, evenWithoutServer);
  ShowDatabaseOpening(change.Database);
  if (!change.Switched)
    return;
  ShowIdentity();
  if (change.Server.LoggedIn)
    Toolbar_->FtpStatus()->setText(QString::fromStdString(change.Server.StatusText));
  UpdateOrderState();
  btnSelectServizioClick();
  if (!change.Remembered)
    qWarning("L'identità attiva non è stata memorizzata per il prossimo avvio.");
}

} // namespace quorvi::ui
