#pragma once
// Page "Accessori" (tag 5): the accessory price list with the description of the
// highlighted item, added to the order in quantities; the order's accessory rows with
// totals. The big preview shows the highlighted accessory's picture from the list.
//
// The order editor must outlive the page. Threading: GUI thread only.
#include "ui/orders/OrderPage.h"

#include <string>

class QLabel;
class QPushButton;

namespace quorvi::ui {

class TRowSetGrid;

class TAccessoryPage : public TOrderPage {
  Q_OBJECT
public:
  explicit TAccessoryPage(orders::OrderEditor& editor, QWidget* parent = nullptr);
  ~TAccessoryPage() override;

  void Refresh() override;
  QImage Preview() const override;

  TRowSetGrid* Offered() const { return Offered_; }
  TRowSetGrid* Rows() const { return Rows_; }

private:
  void Act(const std::function<void()>& action);
  std::string HighlightedCode() const;

  TRowSetGrid *Offered_, *Rows_;
  QPushButton *btnAggiungi_, *btnRimuovi_, *btnDecrementa_, *btnIncrementa_;
  QLabel *lblDescrizione_, *lblCopie_, *lblTotCopie_, *lblTotImporto_;
  std::string PreviewCodeShown_ = "-";
  int RowsListener_ = 0, OrderListener_ = 0, TableListener_ = 0;
  mutable std::string PreviewCode_ = "-";
  mutable QImage PreviewImage_;
};

} // namespace quorvi::ui
