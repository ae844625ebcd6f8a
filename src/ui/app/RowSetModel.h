#pragma once
// Any data set or in-memory table as a Qt table model, with the columns a grid of the
// order window asks for. Rows are read straight from the set's cursor (its rows are
// already in memory), so painting never runs a query; the model follows the set's
// change notices and reports its cursor moves. Money reads "1.234,50" whatever the
// system's locale.
//
// Threading: GUI thread only, like the set.
#include "core/db/RowSet.h"

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace quorvi::ui {

enum class ColumnKind { Text, Integer, Money, Date, Boolean };

struct RowSetColumn {
  std::string Field;
  QString Title;
  int Width = 80; // pixels
  ColumnKind Kind = ColumnKind::Text;
};

// The text of a cell as the grids show it; a null value reads as empty.
QString CellText(const db::Value& value, ColumnKind kind);

class TRowSetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TRowSetModel(std::vector<RowSetColumn> columns, QObject* parent = nullptr);
  ~TRowSetModel() override;

  // nullptr detaches. The set must stay alive while it is bound.
  void SetRowSet(db::RowSet* data);
  db::RowSet* RowSet() const { return Data_; }
  const RowSetColumn& Column(int column) const { return Columns_[static_cast<size_t>(column)]; }
  // True while the model passes on a notice of the set: the views' own current-row
  // changes then come from the set and must not move it again.
  bool Following() const { return Following_ > 0; }
  // A picture in front of the first column's text (the photo lists show their photos).
  void SetDecoration(std::function<QVariant(int row)> decoration) { Decoration_ = std::move(decoration); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  // The set's current row moved, or the rows were read again (-1: none).
  void CurrentMoved(int row);

private:
  void OnChange(const db::Change& change);
  void ReadFieldIndexes();
  int CurrentRow() const;

  std::vector<RowSetColumn> Columns_;
  db::RowSet* Data_ = nullptr;
  int Listener_ = 0;
  int Rows_ = 0;            // what the views were told, so inserts and removals stay in step
  std::vector<int> Fields_; // field index of each column, -1 when the set lacks it
  int Following_ = 0;
  std::function<QVariant(int row)> Decoration_;
};

} // namespace quorvi::ui
