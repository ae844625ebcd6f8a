#pragma once
// "Informazioni su Quorvi": the program and database versions, the credits, and the
// maintenance commands (update check, the active identity's price lists again, the FTP
// connection mode) plus the order-number mailing.
//
// Threading: GUI thread only. The price-list download blocks and lets pending events
// run through its progress hook; meanwhile no other command of the window can start and
// the window cannot be closed.
#include "ui/app/LocalizedForms.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QUrl;

namespace quorvi::app {
struct AppContext;
}
namespace quorvi::db {
class Tdm_Main;
}

namespace quorvi::ui {

class TTransferRun;

class TForm_About : public TLocalizedForm {
  Q_OBJECT
public:
  // mainWindow receives the connection messages after a change of the connection mode;
  // it may be null. endForUpdate runs after the update window's Yes (6), when a setup
  // program was started and the program must end; left empty, the event loops end with
  // exit code 1.
  TForm_About(app::AppContext& context, db::Tdm_Main& dm, QWidget* mainWindow, QWidget* parent = nullptr,
              std::function<void()> endForUpdate = {});

  // Presses the tab of page 0 "Informazioni", 1 "Ringraziamenti" or 2 "Aggiornamenti".
  void ShowPage(int index);

  QStackedWidget* Notebook() const { return Pages_; }
  QPushButton* Tab(int index) const { return Tabs_[static_cast<size_t>(index)]; }
  QLabel* ProgramVersionLabel() const { return ProgramVersionLabel_; }
  QLabel* DatabaseVersionLabel() const { return DatabaseVersionLabel_; }
  QLabel* AuthorLabel() const { return lblAuthor_; }
  QLabel* DiagnosticLogLabel() const { return lblDiagnosticLog_; }
  QPushButton* UpdateButton() const { return btnUpdate_; }
  QPushButton* DownListiniButton() const { return btnDownListini_; }
  QPushButton* ImpostaFtpButton() const { return btnImpostaFTP_; }
  QPushButton* OrdiniButton() const { return btnOrdini_; }
  QPushButton* ChiudiButton() const { return CloseButton_; }
  QLabel* StepLabel() const { return lblStep_; }
  QProgressBar* ProgressBar() const { return ProgressBar_; }
  // True while a command of the window runs.
  bool Running() const;

  void reject() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QWidget* BuildInfoPage();
  QWidget* BuildCreditsPage();
  QWidget* BuildUpdatesPage();
  void FormCreate();
  void ConnectKeys();
  void btnUpdateClick();
  void btnDownListiniClick();
  void btnImpostaFTPClick();
  void btnSendListaOrdiniClick();
  // Runs a command, unless one runs, inside a transfer run of the window: the window is
  // locked and cannot be closed meanwhile. An error it throws is shown, never passed to
  // the event loop.
  void RunCommand(const std::function<void(TTransferRun& run)>& command);
  void ShowDownloadProgress(bool visible);
  bool SaveServerConfig();

  app::AppContext& Context_;
  db::Tdm_Main& Dm_;
  QWidget* MainWindow_;
  std::function<void()> EndForUpdate_;
  QButtonGroup* TabGroup_;
  std::array<QPushButton*, 3> Tabs_{};
  QStackedWidget* Pages_;
  QLabel* ProgramVersionLabel_;
  QLabel* DatabaseVersionLabel_;
  QLabel* lblAuthor_;
  QLabel* lblDiagnosticLog_; // where the studio's support finds the transfer log
  QPushButton* btnUpdate_;
  QPushButton* btnDownListini_;
  QLabel* lblStep_;
  QProgressBar* ProgressBar_;
  QPushButton* btnOrdini_;
  QPushButton* btnImpostaFTP_;
  QPushButton* CloseButton_;
};

// "Database #: 2.0" for schema version 2.
QString DatabaseVersionText(int version);
// The message after "Scarica listini" when some lists did not arrive (indexes 0..3 in
// the order ST, SP, FL, AC); empty when all did.
QString PriceListFailureText(const std::vector<int>& failed);

// Opens a credit's web address; by default with the desktop's browser.
std::function<void(const QUrl&)>& AboutOpenUrl();

// Shows the window modally, on the page "Aggiornamenti" when updatesPage is set. Returns
// 6 after the update window's Yes (endForUpdate has run, as for the window), otherwise 2.
int ShowAbout(app::AppContext& context, db::Tdm_Main& dm, QWidget* mainWindow, bool updatesPage, QWidget* parent,
              std::function<void()> endForUpdate = {});

} // namespace quorvi::ui
