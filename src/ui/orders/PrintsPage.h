#pragma once
// Pages "Stampe" (tag 0) and "Stampe speciali" (tag 3): the order's rows of one kind in
// a grid, the buttons that add favourites, choose formats, set copies, save, undo and
// remove, the kind's totals and the panel of the selected row with its format picture.
// The big preview shows the photo of the current row.
//
// The order editor must outlive the page. Threading: GUI thread only.
#include "core/orders/PrintsEditor.h"
#include "ui/orders/OrderPage.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvi::ui {

class TRowSetGrid;
class TZoomPicture;

class TPrintsPage : public TOrderPage {
  Q_OBJECT
public:
  TPrintsPage(orders::OrderEditor& editor, orders::PrintKind kind, QWidget* parent = nullptr);
  ~TPrintsPage() override;

  void Refresh() override;
  bool HasUnsavedRow() const override;
  bool SaveUnsavedRow() override;
  void DiscardUnsavedRow() override;
  QImage Preview() const override;

  orders::PrintKind Kind() const { return Kind_; }
  TRowSetGrid* Grid() const { return Grid_; }

private:
  db::DataSet& Rows() const;
  void Act(const std::function<void()>& action);
  void TakeTypedCopies();
  void ShowFormatPicture(const std::string& code);

  orders::PrintKind Kind_;
  TRowSetGrid* Grid_;
  QPushButton *btnAggiungi_, *btnAggiungiTutte_ = nullptr, *btnAltroFormato_, *btnRimuovi_;
  QPushButton *btnSelezionaFormato_, *btnDecrementa_, *btnIncrementa_, *btnSalva_, *btnAnnulla_;
  QLabel *lblFoto_, *lblFormato_, *lblTotCopie_, *lblTotImporto_;
  QLineEdit* edCopie_;
  TZoomPicture* FormatPicture_;
  std::string FormatShown_ = "-";
  std::string PreviewKeyShown_;
  int RowsListener_ = 0, OrderListener_ = 0;
  mutable std::string PreviewKey_ = "-";
  mutable QImage PreviewImage_;
};

} // namespace quorvi::ui
