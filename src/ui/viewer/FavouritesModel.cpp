/*
 * Presents a data set's rows to Qt views and turns its change notices into model signals.
 * SetDataSet registers a listener; from then on OnChange translates resets, row edits, inserts and
 * removals, and passes cursor moves on as CurrentMoved. Cells are looked up through Fields_, which
 * maps layout columns to field indexes and is rebuilt at each reset. Rows_ changes only between
 * the matching begin and end calls, so the views and the model agree on the count.
 */
#include "ui/viewer/FavouritesModel.h"

#include "core/db/Columns.h"
#include "core/db/FavouriteColumns.h"
#include <QCoreApplication>

#include <array>

namespace quorvi::ui {

namespace {

// Titles of flag columns are never displayed, so the field name is enough there. QT_TRANSLATE_NOOP
// only marks a text for translation; data() and headerData() translate it when asked, with the
// same context.
constexpr std::array<FavouriteColumn, 6> kPanelColumns = {{
    {db::col::kServizio, QT_TRANSLATE_NOOP("FavouritesModel", "Servizio"), 58, FavouriteCell::Text},
    {db::col::kFoto, QT_TRANSLATE_NOOP("FavouritesModel", "Foto"), 45, FavouriteCell::Text},
    {db::col::kStampaIn, "O", 12, FavouriteCell::Flag, 0,
     QT_TRANSLATE_NOOP("FavouritesModel", "In ordine per la stampa")},
    {db::col::kFotoLibroIn, db::col::kFotoLibroIn, 12, FavouriteCell::Flag, 1,
     QT_TRANSLATE_NOOP("FavouritesModel", "Aggiunta al foto libro")},
    {db::col::kListaIn, db::col::kListaIn, 12, FavouriteCell::Flag, 2,
     QT_TRANSLATE_NOOP("FavouritesModel", "Aggiunta alla lista per la stampa")},
    {db::col::kSpecialeIn, db::col::kSpecialeIn, 12, FavouriteCell::Flag, 3,
     QT_TRANSLATE_NOOP("FavouritesModel", "Aggiunta a stampe speciali")},
}};

// Reuses the panel's entries behind the check mark, so their positions shift by one: Foto is
// column 1 in the panel and column 2 here.
constexpr std::array<FavouriteColumn, 7> kZoomColumns = {{
    {db::col::kChecked, db::col::kChecked, 20, FavouriteCell::Check},
    kPanelColumns[0],
    kPanelColumns[1],
    kPanelColumns[2],
    kPanelColumns[3],
    kPanelColumns[4],
    kPanelColumns[5],
}};

} // namespace

// The spans point at constants that live as long as the program, so the model can keep one without
// owning it.
std::span<const FavouriteColumn> FavouriteColumnsOf(FavouritesColumns layout) {
  if (layout == FavouritesColumns::Zoom)
    return kZoomColumns;
  return kPanelColumns;
}

TFavouritesModel::TFavouritesModel(FavouritesColumns layout, QObject* parent)
    : QAbstractTableModel(parent), Columns_(FavouriteColumnsOf(layout)) {}

TFavouritesModel::~TFavouritesModel() {
  // The listener captures this, so it must be removed before the model is gone.
  SetDataSet(nullptr);
}

// The listener leaves the old set before Data_ is overwritten. Set, field indexes and row count
// change together inside one model reset, and RowsReset follows it, so receivers already see the
// new rows. A set that is not open counts as zero rows.
void TFavouritesModel::SetDataSet(db::RowSet* data) {
  if (Data_ == data)
    return;
  beginResetModel();
  if (Data_)
    Data_->RemoveListener(Listener_);
  Data_ = data;
  Listener_ = Data_ ? Data_->AddListener([this](const db::Change& change) { OnChange(change); }) : 0;
  ReadFieldIndexes();
  Rows_ = Data_ && Data_->Active() ? Data_->RecordCount() : 0;
  endResetModel();
  emit RowsReset();
}

void TFavouritesModel::ReadFieldIndexes() {
  // An index of -1 makes data() return nothing and FieldSet() return false, so a column whose
  // field is absent shows as blank or not set.
  Fields_.assign(Columns_.size(), -1);
  CheckedField_ = -1;
  if (!Data_ || !Data_->Active())
    return;
  for (size_t i = 0; i < Columns_.size(); ++i)
    Fields_[i] = Data_->FieldIndex(Columns_[i].Field);
  // Looked up apart from the columns, because the panel layout has no check column but still
  // colours its rows by this field.
  CheckedField_ = Data_->FieldIndex(db::col::kChecked);
}

void TFavouritesModel::OnChange(const db::Change& change) {
  switch (change.Kind) {
  case db::ChangeKind::Reset:
    beginResetModel();
    ReadFieldIndexes();
    Rows_ = Data_->Active() ? Data_->RecordCount() : 0;
    endResetModel();
    emit RowsReset();
    break;
  // The whole row is reported, since a change of the check mark alters the colours of its other
  // cells too.
  case db::ChangeKind::RowChanged: emit dataChanged(index(change.Row, 0), index(change.Row, columnCount() - 1)); break;
  case db::ChangeKind::RowInserted:
    // Qt needs the begin call before the count changes and the end call after it. With 5 rows and
    // an insert at 2, views are told of new row 2 and then find 6 rows.
    beginInsertRows({}, change.Row, change.Row);
    ++Rows_;
    endInsertRows();
    break;
  case db::ChangeKind::RowRemoved:
    beginRemoveRows({}, change.Row, change.Row);
    --Rows_;
    endRemoveRows();
    break;
  case db::ChangeKind::CurrentChanged: emit CurrentMoved(change.Row); break;
  }
}

// A position outside the table, or a column without a field, counts as not set, so callers need no
// checks of their own.
bool TFavouritesModel::FieldSet(int row, int column) const {
  if (!Data_ || row < 0 || row >= Rows_ || column < 0 || column >= columnCount())
    return false;
  const int field = Fields_[static_cast<size_t>(column)];
  return field >= 0 && Data_->At(row, field).AsBoolean();
}

bool TFavouritesModel::Checked(int row) const {
  return Data_ && CheckedField_ >= 0 && row >= 0 && row < Rows_ && Data_->At(row, CheckedField_).AsBoolean();
}

int TFavouritesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Rows_;
}

int TFavouritesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Columns_.size());
}

QVariant TFavouritesModel::data(const QModelIndex& index, int role) const {
  if (!Data_ || !index.isValid() || index.row() >= Rows_)
    return {};
  const FavouriteColumn& column = Column(index.column());
  switch (role) {
  case Qt::DisplayRole: {
    const int field = Fields_[static_cast<size_t>(index.column())];
    // Check and flag cells have no display text; the delegate draws their icons from FieldSet().
    if (column.Kind != FavouriteCell::Text || field < 0)
      return {};
    return QString::fromStdString(Data_->At(index.row(), field).AsString());
  }
  case Qt::ToolTipRole:
    if (column.Kind == FavouriteCell::Flag && FieldSet(index.row(), index.column()))
      return QCoreApplication::translate("FavouritesModel", column.Hint);
    return {};
  case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  default: return {};
  }
}

QVariant TFavouritesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return {};
  const FavouriteColumn& column = Column(section);
  if (role == Qt::DisplayRole && column.Kind == FavouriteCell::Text)
    return QCoreApplication::translate("FavouritesModel", column.Title);
  // The header gives the hint regardless of any row, while a cell gives it only when its flag is
  // set.
  if (role == Qt::ToolTipRole && column.Hint)
    return QCoreApplication::translate("FavouritesModel", column.Hint);
  return {};
}

Qt::ItemFlags TFavouritesModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace quorvi::ui
