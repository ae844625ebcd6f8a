#pragma once
// A grid of the order window over a data set or an in-memory table. Its current row and
// the set's cursor move together both ways: a click or an arrow key moves the cursor (a
// pending edit is posted first, as the set does), and moving the cursor in code moves the
// selection. Whole rows are selected, nothing is edited in the grid, Tab leaves it.
//
// Threading: GUI thread only, like the set.
#include "ui/app/RowSetModel.h"

#include <QTableView>

namespace quorvi::ui {

class TRowSetGrid : public QTableView {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 20;

  TRowSetGrid(std::vector<RowSetColumn> columns, QWidget* parent = nullptr);
  ~TRowSetGrid() override;

  // nullptr detaches. The set must stay alive while it is bound.
  void SetRowSet(db::RowSet* data);
  db::RowSet* RowSet() const { return Model_->RowSet(); }
  TRowSetModel& Model() const { return *Model_; }

signals:
  // The set's cursor moved or its rows were read again.
  void CurrentMoved();

protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void showEvent(QShowEvent* event) override;

private:
  void FitColumns();
  void ShowCursor();

  TRowSetModel* Model_;
  bool Syncing_ = false; // the selection is following the cursor, not the user
};

} // namespace quorvi::ui
