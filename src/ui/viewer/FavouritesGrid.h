#pragma once
// The favourites grid, bound to the favourites query of the database module. The main
// window shows it in its side panel (FavouritesColumns::Panel), the favourites viewer
// with the check mark in front (FavouritesColumns::Zoom).
//
// The grid's current row and the data set's cursor move together both ways: a click or
// a key moves the cursor, and moving the cursor in code (First, Locate, a refresh)
// moves the selection. Opening, refreshing or closing the data set re-reads the grid on
// its own. Whole rows are selected, the selection shows without focus, nothing is
// edited from the grid; the flag columns have hints.
//
// Threading: GUI thread only, like the data set.
#include "ui/viewer/FavouritesModel.h"

#include <QTableView>

namespace quorvi::db {
class DataSet;
}

namespace quorvi::ui {

class TFavouritesGrid : public QTableView {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 18;

  explicit TFavouritesGrid(FavouritesColumns layout, QWidget* parent = nullptr);
  ~TFavouritesGrid() override;

  // Binds the grid to a data set; nullptr detaches it (the grid then shows no rows and
  // sends nothing). The data set must stay alive while it is bound. Binding sends
  // RecordChanged, so a window can show the current favourite at once.
  void SetDataSet(db::DataSet* data);
  db::DataSet* DataSet() const { return Data_; }

  // Runs the query again and goes back to the favourite with the same CODICE, sending
  // RecordChanged once.
  void RefreshKeepPosition();

  TFavouritesModel& Model() const { return *Model_; }

signals:
  // The current favourite changed as a whole: the cursor moved, or the rows were read
  // again (also when the set became empty or closed). Not sent for a field edit nor
  // while a row is being edited or inserted.
  void RecordChanged();

protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  void ShowCursor();
  void OnCurrentMoved();
  void OnRowsReset();

  TFavouritesModel* Model_;
  db::DataSet* Data_ = nullptr;
  bool Syncing_ = false; // the selection is following the cursor, not the user
};

} // namespace quorvi::ui
