#pragma once
// "Conferma pagamento Ordine": the confirmed orders on the left; the chosen order's
// number, date, amount and customer on the right, the bank receipt to attach, and
// "Invia", which mails the payment confirmation to the studio. The window stays open
// after a send, whatever its outcome, with the attachment kept.
//
// Threading: GUI thread only; sending blocks under the hourglass without letting events
// run, so nothing else starts meanwhile.
#include "core/orders/PaymentConfirmation.h"
#include "ui/app/LocalizedForms.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvi::db {
class Tdm_Main;
}

namespace quorvi::ui {

class TForm_ConfirmPayment : public TLocalizedForm {
  Q_OBJECT
public:
  // The order list's icon: "order" of the 32-pixel list.
  static constexpr int kOrderIcon = 9;

  // Reads the confirmed orders; database errors propagate (SQLite::Exception).
  TForm_ConfirmPayment(db::Tdm_Main& dm, const app::AppContext& context, QWidget* parent = nullptr);

  QListWidget* SG() const { return SG_; }
  QLabel* NumeroOrdine() const { return Values_[0]; }
  QLabel* Data() const { return Values_[1]; }
  QLabel* Importo() const { return Values_[2]; }
  QLabel* Nome() const { return Values_[3]; }
  QLabel* Cognome() const { return Values_[4]; }
  QLineEdit* ReceiptEdit() const { return ReceiptEdit_; }
  QPushButton* AllegaButton() const { return btnAllega_; }
  QPushButton* RimuoviButton() const { return btnDelAllegato_; }
  QPushButton* InviaButton() const { return btnInvia_; }
  QPushButton* ChiudiButton() const { return btnAnnulla_; }

public slots:
  void reject() override;

private:
  QWidget* NewOrderPanel();
  QWidget* NewMailPanel();
  void FormCreate();
  void ConnectKeys();
  void SGSelection(int row);
  void dsHistoryDataChange();
  void btnAllegaClick();
  void btnDelAllegatoClick();
  void Edit1Change();
  void btnInviaClick();

  orders::PaymentConfirmation Payment_;
  QListWidget* SG_ = nullptr;
  QLabel* Values_[5] = {};
  QLineEdit* ReceiptEdit_ = nullptr;
  QPushButton* btnAllega_ = nullptr;
  QPushButton* btnDelAllegato_ = nullptr;
  QPushButton* btnInvia_ = nullptr;
  QPushButton* btnAnnulla_ = nullptr;
  const app::AppContext& Context_;
};

// Shows the window modally; returns its result (2 once closed). Errors are shown to the
// user, never thrown.
int ShowConfirmPayment(db::Tdm_Main& dm, const app::AppContext& context, QWidget* parent);

} // namespace quorvi::ui
