#pragma once
// Page "Video" (tag 4): the videos the services offer, added to the order once each; the
// order's video rows with copies and totals; the personalisation note of the current
// row (for the DVD), saved or undone.
//
// The order editor must outlive the page. Threading: GUI thread only.
#include "ui/orders/ItemListPage.h"

class QGroupBox;
class QLineEdit;

namespace quorvi::ui {

class TVideoPage : public TItemListPage {
  Q_OBJECT
public:
  explicit TVideoPage(orders::OrderEditor& editor, QWidget* parent = nullptr);

  void Refresh() override;

  QLineEdit* NoteField() const { return edNote_; }

private:
  QPushButton *btnSalva_, *btnAnnulla_;
  QGroupBox* NotePanel_;
  QLineEdit* edNote_;
};

} // namespace quorvi::ui
