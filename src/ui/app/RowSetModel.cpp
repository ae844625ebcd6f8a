/*
 * Turns the bound set's change notices into Qt model signals and formats cells on request.
 * SetRowSet subscribes OnChange; from then on inserts, removals and resets adjust Rows_ as they
 * are announced, while data() reads values from the set through the field indexes cached in
 * Fields_. Those indexes are looked up again only when a set is bound or reports a reset.
 * SetRowSet and OnChange both hold a FollowingScope, so Following() is true while the views react.
 */
#include "ui/app/RowSetModel.h"

#include "core/files/DateTime.h"
#include "ui/app/WindowFormats.h"

#include <QCoreApplication>

namespace quorvi::ui {

namespace {

// Marks the time the model passes on a notice, also when a view's slot throws.
class FollowingScope {
public:
  // A depth rather than a flag: when a notice raised inside another ends, the count falls to 1,
  // not 0, and Following() stays true until the outer one is done.
  explicit FollowingScope(int& depth) : Depth_(depth) { ++Depth_; }
  ~FollowingScope() { --Depth_; }
  FollowingScope(const FollowingScope&) = delete;
  FollowingScope& operator=(const FollowingScope&) = delete;

private:
  int& Depth_;
};

} // namespace

QString CellText(const db::Value& value, ColumnKind kind) {
  if (value.IsNull())
    return {};
  switch (kind) {
  case ColumnKind::Integer: return QString::number(value.AsInteger());
  case ColumnKind::Money: return MoneyText(value.AsFloat());
  case ColumnKind::Boolean:
    return value.AsBoolean() ? QCoreApplication::translate("RowSetModel", "Sì")
                             : QCoreApplication::translate("RowSetModel", "No");
  case ColumnKind::Date: {
    const files::LocalDateTime t = files::DecodeDateTime(value.AsDateTime());
    return DateText(t.Year, t.Month, t.Day);
  }
  case ColumnKind::Text: break;
  }
  return QString::fromStdString(value.AsString());
}

TRowSetModel::TRowSetModel(std::vector<RowSetColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), Columns_(std::move(columns)) {}

TRowSetModel::~TRowSetModel() {
  // The listener captures this model, so the set must drop it before the model goes.
  if (Data_)
    Data_->RemoveListener(Listener_);
}

void TRowSetModel::SetRowSet(db::RowSet* data) {
  if (Data_ == data)
    return;
  FollowingScope guard(Following_);
  beginResetModel();
  if (Data_)
    Data_->RemoveListener(Listener_);
  Data_ = data;
  Listener_ = Data_ ? Data_->AddListener([this](const db::Change& change) { OnChange(change); }) : 0;
  // Field indexes and row count are set before endResetModel(), because the views read the model
  // again as soon as the reset ends.
  ReadFieldIndexes();
  Rows_ = Data_ && Data_->Active() ? Data_->RecordCount() : 0;
  endResetModel();
  emit CurrentMoved(CurrentRow());
}

void TRowSetModel::ReadFieldIndexes() {
  Fields_.assign(Columns_.size(), -1);
  if (!Data_ || !Data_->Active())
    return;
  for (size_t i = 0; i < Columns_.size(); ++i)
    Fields_[i] = Data_->FieldIndex(Columns_[i].Field);
}

int TRowSetModel::CurrentRow() const {
  // No set, an inactive set and an empty one all give -1, without asking the set for its cursor.
  return Data_ && Data_->Active() && Rows_ > 0 ? Data_->CurrentIndex() : -1;
}

void TRowSetModel::OnChange(const db::Change& change) {
  FollowingScope guard(Following_);
  switch (change.Kind) {
  case db::ChangeKind::Reset:
    beginResetModel();
    ReadFieldIndexes();
    Rows_ = Data_->Active() ? Data_->RecordCount() : 0;
    endResetModel();
    emit CurrentMoved(CurrentRow());
    break;
  case db::ChangeKind::RowChanged:
    // Rows the views were not told of are not announced: with Rows_ at 3, only rows 0 to 2 pass.
    if (change.Row >= 0 && change.Row < Rows_)
      emit dataChanged(index(change.Row, 0), index(change.Row, columnCount() - 1));
    break;
  case db::ChangeKind::RowInserted:
    // Rows_ changes between the begin and end calls: Qt expects the old count at the first and the
    // new one at the second.
    beginInsertRows({}, change.Row, change.Row);
    ++Rows_;
    endInsertRows();
    break;
  case db::ChangeKind::RowRemoved:
    beginRemoveRows({}, change.Row, change.Row);
    --Rows_;
    endRemoveRows();
    break;
  case db::ChangeKind::CurrentChanged: emit CurrentMoved(CurrentRow()); break;
  }
}

int TRowSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Rows_;
}

int TRowSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Columns_.size());
}

QVariant TRowSetModel::data(const QModelIndex& index, int role) const {
  if (!Data_ || !index.isValid() || index.row() >= Rows_ || index.column() >= columnCount())
    return {};
  const RowSetColumn& column = Column(index.column());
  const int field = Fields_[static_cast<size_t>(index.column())];
  switch (role) {
  case Qt::DisplayRole:
  // A column whose field the set lacks (-1) shows empty cells, and the set is not asked for it.
  case Qt::AccessibleTextRole: return field < 0 ? QString() : CellText(Data_->At(index.row(), field), column.Kind);
  case Qt::TextAlignmentRole: {
    const bool number = column.Kind == ColumnKind::Integer || column.Kind == ColumnKind::Money;
    return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  case Qt::DecorationRole:
    if (index.column() == 0 && Decoration_)
      return Decoration_(index.row());
    return {};
  default: return {};
  }
}

QVariant TRowSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return {};
  if (role == Qt::DisplayRole)
    return Column(section).Title;
  return {};
}

Qt::ItemFlags TRowSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace quorvi::ui
