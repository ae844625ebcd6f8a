#pragma once
// "Riepilogo ordine": per kind the quantity, the amount and whether it is ready, with a
// link to the kind's page; the order's totals with shipping and cash on delivery for the
// delivery modes; delivery and payment; the customer and the delivery address; the
// customer's note; what confirming will send and save; "Conferma ordine" and, on a
// closed order, "Paga".
//
// Threading: GUI thread only.
#include "core/orders/ConfirmOrder.h"
#include "ui/orders/OrderPage.h"

#include <array>

class QLabel;
class QPushButton;
class QWidget;

namespace quorvi::ui {

class TSummaryPage : public TOrderPage {
  Q_OBJECT
public:
  static constexpr int kKinds = 6; // pages 0-5

  TSummaryPage(orders::OrderEditor& editor, QWidget* parent = nullptr);

  void Refresh() override;
  // The school-mode choices of the general-data page ("Stampa", "Invia una mail").
  void SetSchoolChoices(bool print, bool mail);
  orders::SchoolReceipt SchoolChoices() const { return {SchoolPrint_, SchoolMail_}; }

  QLabel* StatusIcon(int kind) const { return Rows_[static_cast<size_t>(kind)].Icon; }
  QLabel* StatusText(int kind) const { return Rows_[static_cast<size_t>(kind)].Status; }
  QLabel* CountLabel(int kind) const { return Rows_[static_cast<size_t>(kind)].Count; }
  QLabel* AmountLabel(int kind) const { return Rows_[static_cast<size_t>(kind)].Amount; }
  QPushButton* DetailsButton(int kind) const { return Rows_[static_cast<size_t>(kind)].Details; }
  bool RowShown(int kind) const { return Rows_[static_cast<size_t>(kind)].Shown; }
  QLabel* GoodsTotal() const { return GoodsTotal_; }
  QLabel* ShippingCost() const { return Shipping_; }
  QLabel* CashFee() const { return Cash_; }
  QLabel* OrderTotal() const { return Total_; }
  QWidget* CostRows() const { return CostRows_; }
  QLabel* DeliveryText() const { return Delivery_; }
  QLabel* PaymentText() const { return Payment_; }
  QWidget* ModePanel() const { return ModePanel_; }
  QWidget* DeliveryPanel() const { return DeliveryPanel_; }
  QLabel* CustomerName() const { return Name_; }
  QLabel* PersonalData() const { return PersonalData_; }
  QLabel* Note() const { return Note_; }
  QWidget* NotePanel() const { return NotePanel_; }
  QPushButton* NoteButton() const { return btnNote_; }
  QLabel* MailNotice() const { return MailNotice_; }
  QPushButton* GeneralDataButton() const { return btnGeneralData_; }
  QPushButton* ConfirmButton() const { return btnConfirm_; }
  QPushButton* PayButton() const { return btnPay_; }

signals:
  // A "Dettagli" link or "Dati generali": the window shows that page.
  void ShowPageRequested(int page);
  void ConfirmRequested();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct KindRow {
    QLabel* Icon{};
    QLabel* Caption{};
    QLabel* Count{};
    QLabel* Amount{};
    QLabel* Status{};
    QPushButton* Details{};
    bool Shown = false;
  };

  QWidget* BuildKinds();
  QWidget* BuildTotals();
  QWidget* BuildCustomer();
  QWidget* BuildNotes();
  QWidget* BuildButtons();
  void ShowKinds();
  void ShowTotals();
  void ShowMailNotice();
  void EditNote();
  void Pay();

  std::array<KindRow, kKinds> Rows_{};
  QLabel* GoodsTotal_{};
  QLabel* Shipping_{};
  QLabel* Cash_{};
  QLabel* Total_{};
  QWidget* CostRows_{};
  QLabel* Delivery_{};
  QLabel* Payment_{};
  QWidget* ModePanel_{};
  QWidget* DeliveryPanel_{};
  QLabel* DeliveryName_{};
  QLabel* DeliveryAddress_{};
  QLabel* Name_{};
  QLabel* PersonalData_{};
  QWidget* NotePanel_{};
  QLabel* Note_{};
  QPushButton* btnNote_{};
  QLabel* MailNotice_{};
  QPushButton* btnGeneralData_{};
  QPushButton* btnConfirm_{};
  QPushButton* btnPay_{};
  bool SchoolPrint_ = false;
  bool SchoolMail_ = true;
};

} // namespace quorvi::ui
