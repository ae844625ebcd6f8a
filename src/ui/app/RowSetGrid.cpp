#include "ui/app/RowSetGrid.h"
#include "ui/app/RowKeys.h"

#include "ui/app/MsgBox.h"

#include <QHeaderView>

#include <algorithm>
#include <exception>

namespace quorvi::ui {

TRowSetGrid::TRowSetGrid(std::vector<RowSetColumn> columns, QWidget* parent)
    : QTableView(parent), Model_(new TRowSetModel(std::move(columns), this)) {
  setModel(Model_);
  HomeAndEndGoToRows(*this);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setAlternatingRowColors(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(true);
  FitColumns();
  connect(Model_, &QAbstractItemModel::modelReset, this, &TRowSetGrid::FitColumns);
  connect(Model_, &QAbstractItemModel::rowsInserted, this, &TRowSetGrid::FitColumns);
  connect(Model_, &QAbstractItemModel::dataChanged, this, &TRowSetGrid::FitColumns);
  connect(Model_, &TRowSetModel::CurrentMoved, this, [this] {
    ShowCursor();
    emit CurrentMoved();
  });
}

TRowSetGrid::~TRowSetGrid() {
  // The listener must leave the set before the grid is gone, and the half-destroyed page
  // around the grid must hear nothing.
  blockSignals(true);
  Model_->SetRowSet(nullptr);
}

void TRowSetGrid::SetRowSet(db::RowSet* data) {
  Model_->SetRowSet(data);
}

void TRowSetGrid::FitColumns() {
  // The given widths, wider where a title or a shown cell asks for more (a larger font,
  // another language); the last column already stretches to the grid's end.
  const int last = Model_->columnCount() - 1;
  for (int i = 0; i <= last; ++i) {
    const int cells = i < last && !isColumnHidden(i) ? sizeHintForColumn(i) : 0;
    setColumnWidth(i, std::max({Model_->Column(i).Width, horizontalHeader()->sectionSizeHint(i), cells}));
  }
}

void TRowSetGrid::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  FitColumns();
}

void TRowSetGrid::ShowCursor() {
  Syncing_ = true;
  const db::RowSet* data = Model_->RowSet();
  const int row = data && data->Active() ? data->CurrentIndex() : -1;
  if (row >= 0 && row < Model_->rowCount()) {
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(Model_->index(row, column));
    scrollTo(currentIndex());
  } else {
    selectionModel()->clear();
  }
  Syncing_ = false;
}

void TRowSetGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  db::RowSet* data = Model_->RowSet();
  if (Syncing_ || Model_->Following() || !data || !data->Active() || !current.isValid() ||
      current.row() == data->CurrentIndex())
    return;
  // A row the cursor cannot reach (a pending edit refused or failed to post) puts the
  // selection back.
  bool moved = false;
  try {
    moved = data->MoveTo(current.row());
  } catch (const std::exception& error) {
    MsgBox({.Caption = QStringLiteral("Quorvi"), .Text = QString::fromUtf8(error.what()), .DefaultResult = mrOk});
  }
  if (!moved)
    ShowCursor();
}

} // namespace quorvi::ui
