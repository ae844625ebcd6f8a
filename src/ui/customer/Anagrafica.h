#pragma once
// "Anagrafica": the customers who order, their personal data and the shipping address.
// The order window opens it to choose or enter the customer of an order. The fields
// write into the current row of the registry as they are typed; a row is saved with
// "Salva", by moving to another customer, or with "Seleziona", and only when every
// required field holds something ("Errore nei dati" lists what is missing).
//
// Errors: database errors while the window runs become a message; those of opening it
// reach the caller.
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quorvi::app {
struct AppContext;
}
namespace quorvi::db {
class Tdm_Main;
}
namespace quorvi::customer {
class CustomerRegistry;
}

namespace quorvi::ui {

class TCustomerListModel;
class TTitleStrip;

class TForm_Anagrafica : public TLocalizedForm {
  Q_OBJECT
public:
  static constexpr int kSchoolHeight = 337;

  TForm_Anagrafica(db::Tdm_Main& module, const app::AppContext& context, QWidget* parent = nullptr);
  ~TForm_Anagrafica() override;

  // Opens on the customer `code`; -1: the first one, or a new row filled from the data
  // given at first start when there is none.
  void Prepare(int64_t code);
  int64_t CurrentCode() const;

  customer::CustomerRegistry& Registry() { return *Registry_; }
  QTableView* List() const { return CustomersTable_; }
  // The edit box of a text column (NOME, CAP, EMAIL, CAPDEST, ...), nullptr for the
  // columns shown in a list.
  QLineEdit* Edit(const char* column) const;
  // The drop-down list of PROVINCIA, NAZIONE, PROVINCIADEST or NAZIONEDEST.
  QComboBox* Combo(const char* column) const;
  QPushButton* NuovoButton() const { return btnNuovo_; }
  QPushButton* SalvaButton() const { return btnSalva_; }
  QPushButton* AnnullaButton() const { return btnAnnulla_; }
  QPushButton* CopiaButton() const { return btnCopiaInDestinazione_; }
  QPushButton* SelezionaButton() const { return btnSalvaDatiPersonali_; }
  QPushButton* ChiudiButton() const { return CloseButton_; }
  QGroupBox* ShippingPanel() const { return pnlDestinazione_; }

  void reject() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QWidget* BuildPersonal();
  QWidget* BuildShipping();
  QLineEdit* AddEdit(const char* column, const QString& accessibleName, QWidget* parent);
  QComboBox* AddCombo(const char* column, const QString& accessibleName, bool provinces, QWidget* parent);
  void WriteField(const char* column, const QString& text);
  void ShowRow();
  void SyncList();
  void UpdateButtons();
  void ListRowChanged(int row);
  // Runs a button's action; a database error becomes a message.
  void Run(const std::function<void()>& action);

  void btnCopiaInDestinazioneClick();
  void btnSalvaDatiPersonaliClick();
  void btnSalvaDatiPersonali1Click();

  const app::AppContext& Context_;
  std::unique_ptr<customer::CustomerRegistry> Registry_;
  int Listener_ = 0;
  bool Loading_ = false, Writing_ = false;
  TTitleStrip* Title_;
  QTableView* CustomersTable_;
  TCustomerListModel* Model_;
  std::vector<std::pair<const char*, QLineEdit*>> Edits_;
  std::vector<std::pair<const char*, QComboBox*>> Combos_;
  QPushButton* btnNuovo_;
  QPushButton* btnSalva_;
  QPushButton* btnAnnulla_;
  QPushButton* btnCopiaInDestinazione_;
  QPushButton* btnSalvaDatiPersonali_;
  QPushButton* CloseButton_;
  QGroupBox* pnlDestinazione_ = nullptr;
};

// Shows the registry on the customer `current` (-1 for none). 1 ("Seleziona"): `chosen`
// is the customer now current; 2 ("Chiudi"): `chosen` is left alone.
int ShowAnagrafica(db::Tdm_Main& module, const app::AppContext& context, int64_t current, int64_t& chosen,
                   QWidget* parent);

} // namespace quorvi::ui
