#pragma once
// "Invio Numeri di ordine": the customer collects order numbers in a list and mails
// them to the studio in one mail; the numbers sent before are listed beside it and
// refused from then on.
//
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvi::app {
struct AppContext;
}
namespace quorvi::db {
class Tdm_Main;
}
namespace quorvi::orders {
class TOrderNumberMailing;
}

namespace quorvi::ui {

class TRowSetGrid;

class TForm_NumOrdSend : public TLocalizedForm {
  Q_OBJECT
public:
  TForm_NumOrdSend(db::Tdm_Main& dm, const app::AppContext& context, QWidget* parent = nullptr);
  ~TForm_NumOrdSend() override;

  QLineEdit* Edit1() const { return OrderNumberEdit_; }
  QListWidget* lbListaOrdini() const { return lbListaOrdini_; }
  TRowSetGrid* SentOrdersGrid() const { return SentOrdersGrid_; }
  QPushButton* btnAggiungi() const { return btnAggiungi_; }
  QPushButton* btnSostituisci() const { return btnSostituisci_; }
  QPushButton* btnRimuovi() const { return btnRimuovi_; }
  QPushButton* btnRimuoviTutto() const { return btnRimuoviTutto_; }
  QPushButton* btnInviaMail() const { return btnInviaMail_; }

  // The numbers of the entry list, in order.
  std::vector<std::string> Entries() const;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* NewEntryArea();
  QWidget* NewSentArea();
  void FormCreate();
  void ConnectKeys();
  void Edit1Change();
  void btnAggiungiClick();
  void btnSostituisciClick();
  void btnRimuoviClick();
  void btnRimuoviTuttoClick();
  void btnInviaMailClick();
  void lbListaOrdiniSelectionChange();
  void SetListButtons(bool enabled);
  // The number may join the list; otherwise its message was shown.
  bool CheckNumber(const QString& number);
  void Run(const std::function<void()>& action);

  const app::AppContext& Context_;
  std::unique_ptr<orders::TOrderNumberMailing> Mailing_;
  QLineEdit* OrderNumberEdit_ = nullptr;
  QListWidget* lbListaOrdini_ = nullptr;
  TRowSetGrid* SentOrdersGrid_ = nullptr;
  QPushButton* btnAggiungi_ = nullptr;
  QPushButton* btnSostituisci_ = nullptr;
  QPushButton* btnRimuovi_ = nullptr;
  QPushButton* btnRimuoviTutto_ = nullptr;
  QPushButton* btnInviaMail_ = nullptr;
};

// Creates the window, shows it modally, frees it and returns the modal result.
int ShowNumOrdSend(db::Tdm_Main& dm, const app::AppContext& context, QWidget* parent);

} // namespace quorvi::ui
