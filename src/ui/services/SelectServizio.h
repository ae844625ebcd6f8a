#pragma once
// "Seleziona servizio": the services of the active identity, to open one, activate a
// further one by its code, or download one again.
//
// Threading: GUI thread only. Downloads run in the download window, modal over this one.
#include "ui/app/LocalizedForms.h"

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::ui {

// Drops the favourites of a service, by its service number.
using TDeleteFavourites = std::function<void(const std::string& serviceNumber)>;

class TForm_SelectServizio : public TLocalizedForm {
  Q_OBJECT
public:
  TForm_SelectServizio(app::AppContext& context, bool cancelAllowed, TDeleteFavourites deleteFavourites,
                       std::function<void()> openCodeRequest, QWidget* parent = nullptr);

  // The service of the selected row (-1 without one).
  int SelectedIndex() const;

  QTableWidget* StringGrid() const { return StringGrid_; }
  QLineEdit* Edit1() const { return ServiceCodeEdit_; }
  QPushButton* SelectButton() const { return btnSelectServizio_; }
  QPushButton* AnnullaButton() const { return btnAnnulla_; }
  QPushButton* RedownloadButton() const { return btnReDownServizio_; }
  QPushButton* ActivateButton() const { return btnScaricaServizio_; }
  QPushButton* CodeRequestLink() const { return CodeRequestLink_; }

  void reject() override;

protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void FillGrid();
  void ShowLinkColour();
  void StringGridSelectionChanged();
  void btnSelectServizioClick();
  void btnScaricaServizioClick();
  void btnReDownServizioClick();
  void ShowError(const QString& error);

  app::AppContext& Context_;
  bool CancelAllowed_;
  TDeleteFavourites DeleteFavourites_;
  std::function<void()> OpenCodeRequest_;
  QTableWidget* StringGrid_;
  QLineEdit* ServiceCodeEdit_;
  QPushButton* btnSelectServizio_;
  QPushButton* btnAnnulla_;
  QPushButton* btnReDownServizio_;
  QPushButton* btnScaricaServizio_;
  QPushButton* CodeRequestLink_;
};

// Shows the window modally. 1: another service was chosen and `serviceIndex` names it;
// 2: cancelled, the download failed or the open service was chosen again; 4: the open
// service (context.CurrentServiceIndex) was downloaded again and the program must
// restart after customer::FinishReplacedService.
int SelectServizio(QWidget* parent, app::AppContext& context, int& serviceIndex, bool cancelAllowed,
                   const std::function<void(const std::string& serviceNumber)>& deleteFavourites,
                   const std::function<void()>& openCodeRequest);

} // namespace quorvi::ui
