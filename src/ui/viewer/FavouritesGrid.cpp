/*
 * Keeps a table view's current row and a data set's cursor on the same favourite. A click or key
 * arrives in currentChanged, which moves the cursor; the data set's notice then comes back through
 * the model to OnCurrentMoved, which shows the cursor and sends RecordChanged. Moves made in code
 * enter at that second step. Syncing_ marks selection changes made by the grid itself, so they are
 * not taken for the user's.
 */
#include "ui/viewer/FavouritesGrid.h"
#include "ui/app/RowKeys.h"

#include "core/db/DataSet.h"
#include "core/db/Refresh.h"
#include "ui/app/FontFinder.h"
#include "ui/app/ImageLists.h"
#include "ui/viewer/FavouritesDelegate.h"

#include <QHeaderView>
#include <QPainter>

namespace quorvi::ui {

namespace {

// Listeners hear one reset at the end instead of every step, also when a step throws.
class ControlsDisabled {
public:
  explicit ControlsDisabled(db::RowSet& data) : Data_(data) { Data_.DisableControls(); }
  ~ControlsDisabled() { Data_.EnableControls(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
  db::RowSet& Data_;
};

// The check and flag columns are too narrow for a title: their headers show the icon
// their cells show when set.
class TFavouritesHeader : public QHeaderView {
public:
  TFavouritesHeader(const TFavouritesModel& model, QWidget* parent)
      : QHeaderView(Qt::Horizontal, parent), Model_(model) {}

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    // The style leaves the painter clipped to the title's room.
    painter->save();
    // The base class paints the section background first and the icon goes on top. The model
    // returns no title for icon columns, so no text lies under it.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex < 0 || logicalIndex >= Model_.columnCount())
      return;
    const FavouriteColumn& column = Model_.Column(logicalIndex);
    if (column.Kind == FavouriteCell::Flag)
      Image_8().DrawCentred(*painter, rect, column.Icon);
    else if (column.Kind == FavouriteCell::Check)
      img_16().DrawCentred(*painter, rect, 33);
  }

private:
  const TFavouritesModel& Model_;
};

} // namespace

TFavouritesGrid::TFavouritesGrid(FavouritesColumns layout, QWidget* parent)
    : QTableView(parent), Model_(new TFavouritesModel(layout, this)) {
  setObjectName("DBGrid1");
  HomeAndEndGoToRows(*this);
  // The header goes in before setModel, so that it is the one attached to the model; the column
  // widths further down need the sections that the model brings.
  setHorizontalHeader(new TFavouritesHeader(*Model_, this));
  setModel(Model_);
  setItemDelegate(new TFavouritesDelegate(this));
  setFont(FindFont("Tahoma,Arial,Liberation Sans", 11));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);

  QPalette colours = palette();
  colours.setColor(QPalette::Base, FavouriteCellColours::Grid);
  colours.setColor(QPalette::Window, FavouriteCellColours::Grid);
  setPalette(colours);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  // The flag columns are 12 pixels wide, so the minimum is set well below that.
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setFixedHeight(kRowHeight);
  QPalette titles = horizontalHeader()->palette();
  titles.setColor(QPalette::Button, FavouriteCellColours::Title);
  titles.setColor(QPalette::ButtonText, Qt::white);
  horizontalHeader()->setPalette(titles);
  for (int i = 0; i < Model_->columnCount(); ++i)
    setColumnWidth(i, Model_->Column(i).Width);

  connect(Model_, &TFavouritesModel::CurrentMoved, this, &TFavouritesGrid::OnCurrentMoved);
  connect(Model_, &TFavouritesModel::RowsReset, this, &TFavouritesGrid::OnRowsReset);
}

TFavouritesGrid::~TFavouritesGrid() {
  // The model's listener must leave the data set before the grid is gone; the window
  // around the grid is already half destroyed and must hear nothing.
  blockSignals(true);
  Model_->SetDataSet(nullptr);
}

void TFavouritesGrid::SetDataSet(db::DataSet* data) {
  // Data_ is set before the model is bound, because the model emits RowsReset during the call and
  // OnRowsReset already reads Data_. Binding the same set again changes nothing and sends nothing.
  Data_ = data;
  Model_->SetDataSet(data);
}

void TFavouritesGrid::RefreshKeepPosition() {
  if (!Data_)
    return;
  // The guard lives until the function returns, so the reset reaches the model only after the
  // cursor is back on its favourite.
  ControlsDisabled quiet(*Data_);
  db::RefreshKeepPosition(*Data_);
}

// Makes the selection follow the data set's cursor, or clears it when there is no current row.
// setCurrentIndex and clear call currentChanged before they return, and Syncing_ makes it leave at
// once. The row is also checked against the model's count, which is what the view knows. The
// current column is kept: from column 3 of row 2, a cursor move to row 5 selects row 5, column 3.
void TFavouritesGrid::ShowCursor() {
  Syncing_ = true;
  const int row = Data_ && Data_->Active() ? Data_->CurrentIndex() : -1;
  if (row >= 0 && row < Model_->rowCount()) {
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(Model_->index(row, column));
    scrollTo(currentIndex());
  } else {
    selectionModel()->clear();
  }
  Syncing_ = false;
}

void TFavouritesGrid::OnCurrentMoved() {
  ShowCursor();
  if (Data_ && !Data_->Editing())
    emit RecordChanged();
}

// Unlike OnCurrentMoved, this also sends RecordChanged without a data set, so detaching tells the
// window that there is no favourite any more. The destructor blocks signals for that reason.
void TFavouritesGrid::OnRowsReset() {
  ShowCursor();
  if (!Data_ || !Data_->Editing())
    emit RecordChanged();
}

void TFavouritesGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // A move to another column of the same row ends here too, since the cursor is already on that
  // row.
  if (Syncing_ || !Data_ || !Data_->Active() || !current.isValid() || current.row() == Data_->CurrentIndex())
    return;
  // A row the cursor cannot reach (a pending edit refused to post) puts the selection back.
  if (!Data_->MoveTo(current.row()))
    ShowCursor();
}

} // namespace quorvi::ui
