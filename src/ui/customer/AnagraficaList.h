#pragma once
// The registry's list of customers: one read-only column "Cognome" showing surname and
// name of each row of the registry's data set, without a copy of the rows, drawn in the
// registry's colours.
//
// Threading: GUI thread only.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>

namespace quorvi::db {
class RowSet;
}

namespace quorvi::ui {

class TCustomerListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // Follows the set's change notices until it is destroyed; the set must outlive it.
  explicit TCustomerListModel(db::RowSet& rows, QObject* parent = nullptr);
  ~TCustomerListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  db::RowSet& Rows_;
  int Listener_;
  int Surname_ = -1, Name_ = -1;
};

// A selected or focused row on (254, 205, 60) in black, the others in (241, 205, 1) on
// the list's colour; a (75, 75, 75) line under every row.
class TCustomerListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  static QColor SelectedBackground() { return {254, 205, 60}; }
  static QColor TextColour() { return {241, 205, 1}; }
  static QColor LineColour() { return {75, 75, 75}; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quorvi::ui
