#pragma once
// The favourites query as a Qt table model: one row per favourite, columns as the grid's
// layout says. Rows are read straight from the data set's cursor (its rows are already
// in memory), so painting never runs a query; the model follows the data set's change
// notices and reports its cursor moves.
//
// Threading: GUI thread only, like the data set.
#include "core/db/RowSet.h"

#include <QAbstractTableModel>

#include <span>

namespace quorvi::ui {

// The two layouts of the favourites grid: the main window's side panel, and the
// favourites viewer, which adds the check mark in front.
enum class FavouritesColumns { Panel, Zoom };

enum class FavouriteCell { Check, Text, Flag };

struct FavouriteColumn {
  const char* Field;
  const char* Title; // the header of a text column; the others show their icon
  int Width;
  FavouriteCell Kind;
  int Icon = -1;      // Image_8 icon of a flag column
  const char* Hint{}; // shown when the flag is set
};

std::span<const FavouriteColumn> FavouriteColumnsOf(FavouritesColumns layout);

class TFavouritesModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TFavouritesModel(FavouritesColumns layout, QObject* parent = nullptr);
  ~TFavouritesModel() override;

  // nullptr detaches. The data set must stay alive while it is bound.
  void SetDataSet(db::RowSet* data);
  db::RowSet* DataSet() const { return Data_; }

  const FavouriteColumn& Column(int column) const { return Columns_[static_cast<size_t>(column)]; }
  // CHECKED of a row, which decides the colours of the whole row.
  bool Checked(int row) const;
  // Whether the field under a cell is set (flags and the check mark).
  bool FieldSet(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  // The data set's current row moved (-1: none).
  void CurrentMoved(int row);
  // The rows were read again (open, refresh, close, controls enabled again).
  void RowsReset();

private:
  void OnChange(const db::Change& change);
  void ReadFieldIndexes();

  std::span<const FavouriteColumn> Columns_;
  db::RowSet* Data_ = nullptr;
  int Listener_ = 0;
  int Rows_ = 0;            // what the views were told, so inserts and removals stay in step
  std::vector<int> Fields_; // field index of each column, -1 when the set lacks it
  int CheckedField_ = -1;
};

} // namespace quorvi::ui
