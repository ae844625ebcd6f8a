#pragma once
// Page "Video" (tag 4): the videos the services offer, added to the order once each; the
// order's video rows with copies and totals; the personalisation note of the current
// row (for the DVD), saved or undone.
//
// The order editor must outlive the page. Threading: GUI thread only.
#include "ui/orders/OrderPage.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvi::ui {

class TRowSetGrid;

class TVideoPage : public TOrderPage {
  Q_OBJECT
public:
  explicit TVideoPage(orders::OrderEditor& editor, QWidget* parent = nullptr);
  ~TVideoPage() override;

  void Refresh() override;

  TRowSetGrid* Offered() const { return Offered_; }
  TRowSetGrid* Rows() const { return Rows_; }
  QLineEdit* NoteField() const { return edNote_; }

private:
  void Act(const std::function<void()>& action);

  TRowSetGrid *Offered_, *Rows_;
  QPushButton *btnAggiungi_, *btnRimuovi_, *btnDecrementa_, *btnIncrementa_, *btnSalva_, *btnAnnulla_;
  QLabel *lblTotCopie_, *lblTotImporto_, *lblCopie_;
  QGroupBox* NotePanel_;
  QLineEdit* edNote_;
  int RowsListener_ = 0, OrderListener_ = 0;
};

} // namespace quorvi::ui
