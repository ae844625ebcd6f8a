/*
 * Serves a one-column table straight from a data set: data() joins two fields of the asked row at
 * the moment the view wants them, and the model itself keeps just the two field positions. The
 * set's change notices drive it, turned into Qt's dataChanged or reset signals. The delegate then
 * paints the string that data() returns.
 */
#include "ui/customer/AnagraficaList.h"

#include "core/db/CustomerColumns.h"
#include "core/db/RowSet.h"

#include <QCoreApplication>
#include <QPainter>

namespace quorvi::ui {

TCustomerListModel::TCustomerListModel(db::RowSet& rows, QObject* parent) : QAbstractTableModel(parent), Rows_(rows) {
  Listener_ = Rows_.AddListener([this](const db::Change& change) {
    // A changed row repaints alone. One whose number is outside the present count falls through to
    // the full reset below.
    if (change.Kind == db::ChangeKind::RowChanged && change.Row >= 0 && change.Row < rowCount()) {
      emit dataChanged(index(change.Row, 0), index(change.Row, 0));
      return;
    }
    // Moving to another row alters no cell, and a reset here would make the view drop its
    // selection.
    if (change.Kind == db::ChangeKind::CurrentChanged)
      return;
    // Rows came, went or were read again: the notice arrives after the change.
    beginResetModel();
    // Positions are looked up again inside the reset, before a view can ask for cells with the old
    // ones.
    Surname_ = Rows_.FieldIndex(db::col::kCognome);
    Name_ = Rows_.FieldIndex(db::col::kNome);
    endResetModel();
  });
  Surname_ = Rows_.FieldIndex(db::col::kCognome);
  Name_ = Rows_.FieldIndex(db::col::kNome);
}

TCustomerListModel::~TCustomerListModel() {
  // The callback captures this, so it must be gone before the model is.
  Rows_.RemoveListener(Listener_);
}

int TCustomerListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !Rows_.Active() ? 0 : Rows_.RecordCount();
}

int TCustomerListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 1;
}

QVariant TCustomerListModel::data(const QModelIndex& index, int role) const {
  // A position below 0 leaves the cell blank instead of being passed to At().
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() || Surname_ < 0 || Name_ < 0)
    return {};
  return QString::fromStdString(Rows_.At(index.row(), Surname_).AsString() + " " +
                                Rows_.At(index.row(), Name_).AsString());
}

QVariant TCustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0)
    return QCoreApplication::translate("Anagrafica", "Cognome");
  return {};
}

void TCustomerListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const bool marked = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
  painter->save();
  painter->fillRect(option.rect, marked ? SelectedBackground() : option.palette.color(QPalette::Base));
  painter->setPen(marked ? QColor(Qt::black) : index.column() == 0 ? TextColour() : QColor(Qt::white));
  painter->setFont(option.font);
  // A cell 200 pixels wide leaves 194 for the text; longer names end in an ellipsis. The bottom
  // pixel row is left to the line.
  const QRect text = option.rect.adjusted(4, 0, -2, -1);
  painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
  painter->setPen(LineColour());
  painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  painter->restore();
}

} // namespace quorvi::ui
