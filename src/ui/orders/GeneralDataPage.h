#pragma once
// "Dati generali": the customer's personal data ("Aggiungi" / "Modifica", or a double
// click on them, opens the customer registry), the delivery address, and the choice of
// delivery and payment (five modes with their costs) or, for a school, how the copy of
// the order is made ("Stampa", "Invia una mail").
//
// Threading: GUI thread only.
#include "ui/orders/OrderPage.h"

#include <array>
#include <cstdint>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace quorvi::ui {

class TWizardHeader;

class TGeneralDataPage : public TOrderPage {
  Q_OBJECT
public:
  TGeneralDataPage(orders::OrderEditor& editor, QWidget* parent = nullptr);

  void Refresh() override;

  // The customer registry: (current customer or -1, chosen) -> modal result, 1 for OK.
  std::function<int(int64_t current, int64_t& chosen)> ChooseCustomer;

  bool SchoolPrint() const;
  bool SchoolMail() const;

  QLabel* CustomerName() const { return Name_; }
  QLabel* PersonalData() const { return PersonalData_; }
  QPushButton* CustomerButton() const { return btnCustomer_; }
  QWidget* CustomerPanel() const { return CustomerPanel_; }
  QWidget* DeliveryPanel() const { return DeliveryPanel_; }
  QLabel* DeliveryName() const { return DeliveryName_; }
  QLabel* DeliveryAddress() const { return DeliveryAddress_; }
  TWizardHeader* WizardHeader() const { return Header_; }
  QWidget* Wizard() const { return Wizard_; }
  // 0 school options, 1 delivery-and-payment modes.
  int WizardPage() const;
  QRadioButton* ModeButton(int mode) const { return Modes_[static_cast<size_t>(mode - 1)]; }
  QLabel* ModeLabel(int mode) const { return ModeLabels_[static_cast<size_t>(mode - 1)]; }
  QCheckBox* PrintBox() const { return Print_; }
  QCheckBox* MailBox() const { return Mail_; }
  QPushButton* SummaryButton() const { return btnSummary_; }

signals:
  void ShowPageRequested(int page);
  void SchoolChoicesChanged(bool print, bool mail);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* BuildCustomer();
  QWidget* BuildWizard();
  void ShowModes();
  void ModeToggled(int mode, bool checked);
  void SchoolBoxToggled();
  void EditCustomer();

  QWidget* CustomerPanel_{};
  QLabel* Name_{};
  QLabel* PersonalData_{};
  QPushButton* btnCustomer_{};
  QWidget* DeliveryPanel_{};
  QLabel* DeliveryName_{};
  QLabel* DeliveryAddress_{};
  QWidget* Wizard_{};
  TWizardHeader* Header_{};
  QStackedWidget* WizardPages_{};
  QButtonGroup* ModeGroup_{};
  std::array<QRadioButton*, 5> Modes_{};
  std::array<QLabel*, 5> ModeLabels_{};
  QLabel* CardMinimum_ = nullptr; // beside the card modes while the goods are below their minimum
  QCheckBox* Print_{};
  QCheckBox* Mail_{};
  QPushButton* btnSummary_{};
  bool Filling_ = false; // the page shows the order's mode: no choice is being made
};

} // namespace quorvi::ui
