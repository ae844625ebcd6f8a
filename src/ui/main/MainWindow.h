#pragma once
// The program's main window: the proofs of the open service as a grid or one at a
// time, the favourites beside them, and the hub to the service, identity, order and
// follow-up windows. The identity's session (its context, database and server account)
// lives behind it; the window shows what the session reports.
//
// Threading: GUI thread only. A proof's download blocks in a transfer run
// (ui/app/TransferRun.h); the whole-service download runs in the background (TBulkRun).
#include "ui/app/LocalizedForms.h"

#include <functional>

class QLabel;
class QStackedWidget;

namespace quorvi::app {
struct AppContext;
}
namespace quorvi::customer {
class TIdentitySession;
struct BulkResult;
struct DatabaseOpening;
} // namespace quorvi::customer
namespace quorvi::db {
class Tdm_Main;
}
namespace quorvi::viewer {
class TInfoProvino;
}

namespace quorvi::ui {

class TBulkRun;
class TFavouritesPanel;
class TMainTitleBar;
class TMainToolbar;
class TProofPage;
class TThumbControl;

class TForm_Main : public TLocalizedForm {
  Q_OBJECT
public:
  static constexpr int kFavouritesWidth = 272;
  static constexpr int kFooterHeight = 22;
  static constexpr int kFooterCentredWidth = 1008;

  // Starts the session (the active identity's database and services); the session must
  // outlive the window.
  explicit TForm_Main(customer::TIdentitySession& session, QWidget* parent = nullptr);
  ~TForm_Main() override;

  // Starts a fresh instance of the program; by default the program's own executable in
  // the data folder, then this one quits.
  std::function<void()> Restart;
  // Ends the program with exit code 1 after the update window started a setup program.
  std::function<void()> EndForUpdate;

  TMainTitleBar* TitleBar() const { return TitleBar_; }
  TMainToolbar* Toolbar() const { return Toolbar_; }
  TThumbControl* Grid() const { return TC_; }
  TProofPage* ProofPage() const { return ProofPage_; }
  TFavouritesPanel* Favourites() const { return Favourites_; }
  QStackedWidget* Pages() const { return Notebook_; }
  QLabel* FooterLabel() const { return Footer_; }
  int CurrentOrderId() const { return CurrentOrderId_; }
  TBulkRun* Bulk() const { return Bulk_; }
  // True while a proof fetch runs; what could start another transfer is disabled
  // meanwhile, and the window does not close.
  bool TransferRunning() const;

  // The handlers the buttons run, for the program and its tests.
  void btnSelectServizioClick();
  void btnSelectIdentitaClick();
  void btnViewImageClick();
  void btnSearchClick();
  void btnAddToPreferiteClick();
  void btnVistaPreferiteClick();
  void btnDelPreferitaClick();
  void btnDelTuttoPreferiteClick();
  void btnCheckUnCheckClick();
  void btnOrdineClick();
  void btnGestioneOrdiniClick();
  void btnConfermaPagamentoClick();
  void btnAiutoClick();
  // The information window; on its "Aggiornamenti" page when the price lists are missing.
  void ShowInformation(bool updatesPage);
  // "Scarica tutte le foto": asks, then fetches every proof of the open service in the
  // background.
  void BulkDownload();
  bool ConnectServer();

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

private:
  void BuildLayout();
  void ConnectSignals();
  void ConnectFavourites();
  void ConnectKeys();
  void dsPreferiteDataChange();
  void Image1Click();
  void FormActivate();
  void OnDatabase(bool opened);
  // The messages of an opening: the database could not be made, orders closed.
  void ShowDatabaseOpening(const customer::DatabaseOpening& opening);
  void ShowIdentity();
  void UpdateOrderState();
  // The order window on this order (-1: a new one); the favourites and the order state
  // are read again afterwards, whatever the window did to them.
  void RunOrderWindow(int64_t order);
  // The order window asked for the price-list update, or the price lists are missing.
  void RunUpdateCheck();
  void OpenChosenService();
  void FinishReplacedService();
  void SwitchIdentity(const std::string& code, bool evenWithoutServer);
  void ClearProofViews();
  // The single view and what works on a proof need an open service.
  void SetServiceControls(bool serviceOpen);
  void SetThumbSize(int tag);
  void ViewProvinoSelectItem(viewer::TInfoProvino* proof);
  void ShowProofCounter();
  void ShowProofBytes(int64_t done);
  void ConnectBulk();
  void StartBulk();
  // Changing service or identity, quitting: the run is taken up at the next opening.
  void StopBulk();
  void ShowBulkEnd(const customer::BulkResult& result);

  customer::TIdentitySession& Session_;
  app::AppContext& Context_;
  db::Tdm_Main& Dm_;
  bool FirstActivation_ = true;
  bool ActivationQueued_ = false;
  int CurrentOrderId_ = -1;

  TMainTitleBar* TitleBar_ = nullptr;
  TMainToolbar* Toolbar_ = nullptr;
  QStackedWidget* Notebook_ = nullptr;
  TThumbControl* TC_ = nullptr;
  TProofPage* ProofPage_ = nullptr;
  TFavouritesPanel* Favourites_ = nullptr;
  QLabel* Footer_ = nullptr;
  QLabel* FooterContact_ = nullptr;
  TBulkRun* Bulk_ = nullptr;
};

} // namespace quorvi::ui
