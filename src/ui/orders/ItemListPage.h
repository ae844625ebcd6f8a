#pragma once
// The shape the video and accessory pages share: the offered items at the left with
// "Aggiungi"; the order's rows at the right with their totals, "Rimuovi" and the copies
// stepped by one. A page adds its own parts below either side.
//
// The order editor must outlive the page. Threading: GUI thread only.
#include "ui/app/RowSetModel.h"
#include "ui/orders/OrderPage.h"

#include <QPushButton>
#include <QString>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace quorvi::db {
class DataSet;
class MemTable;
} // namespace quorvi::db

namespace quorvi::ui {

class TRowSetGrid;

struct ItemListSetup {
  std::vector<RowSetColumn> OfferedColumns, RowColumns;
  QString OfferedName, RowsName;
  // Tool tips of "Decrementa" and "Incrementa"; empty for none.
  QString LessHint, MoreHint;
  // The order's fields that hold the total copies and amount of these rows.
  const char* TotalCopiesField;
  const char* TotalAmountField;
};

class TItemListPage : public TOrderPage {
  Q_OBJECT
public:
  ~TItemListPage() override;

  TRowSetGrid* Offered() const { return Offered_; }
  TRowSetGrid* Rows() const { return Rows_; }

protected:
  // rows: the order's data set of these items.
  TItemListPage(orders::OrderEditor& editor, int tag, db::DataSet& rows, const ItemListSetup& setup, QWidget* parent);

  void AddBelowOffered(QWidget* widget);
  void AddBelowRows(QWidget* widget);

  // The four buttons run the editor's actions; the grids show its offered table and the
  // order's rows, and the page refreshes whenever the rows or the order change.
  template <class Items> void Attach(Items& items) {
    connect(btnAggiungi_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.AddHighlighted(); }); });
    connect(btnRimuovi_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.Remove(); }); });
    connect(btnDecrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(-1); }); });
    connect(btnIncrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(1); }); });
    ShowRows(items.Table());
  }
  void Act(const std::function<void()>& action);
  // The buttons, the current row's copies and the order's totals; true when there is a
  // current row.
  bool RefreshItems(bool canAdd);

  QPushButton *btnAggiungi_, *btnRimuovi_, *btnDecrementa_, *btnIncrementa_;

private:
  void ShowRows(db::MemTable& offered);

  db::DataSet& RowSet_;
  const char* TotalCopiesField_;
  const char* TotalAmountField_;
  TRowSetGrid *Offered_, *Rows_;
  QLabel *lblCopie_, *lblTotCopie_, *lblTotImporto_;
  QVBoxLayout *OfferedColumn_, *OrderedColumn_;
  int RowsListener_ = 0, OrderListener_ = 0;
};

} // namespace quorvi::ui
