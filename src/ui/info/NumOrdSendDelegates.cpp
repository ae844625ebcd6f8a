/*
 * Paints the cells of two lists and, for the second, also works out their text and width. The
 * first delegate needs nothing but the index and the style option. The second holds a reference to
 * its grid and goes past the model to the grid's row set for the send date and the sent flag, so a
 * view row has to be the row set's row of the same number. CellText serves both paint and
 * sizeHint, which keeps the measured text and the drawn text the same.
 */
#include "ui/info/NumOrdSendDelegates.h"

#include "core/db/OrderColumns.h"
#include "core/orders/OrderNumberMailing.h"
#include "ui/app/ImageLists.h"
#include "ui/app/RowSetGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace quorvi::ui {

TOrderEntryDelegate::TOrderEntryDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TOrderEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  // The rows' own light colours take their own dark text, whatever the desktop's.
  QColor background = index.row() % 2 ? QColor(kOddBackground) : QColor(kEvenBackground);
  QColor text = Qt::black;
  if (selected) {
    // The Active colour group is named outright, so a selected row keeps its full highlight while
    // the window is inactive.
    background = option.palette.color(QPalette::Active, QPalette::Highlight);
    text = option.palette.color(QPalette::Active, QPalette::HighlightedText);
  }
  painter->save();
  painter->fillRect(option.rect, background);
  QFont font = option.font;
  font.setBold(true);
  painter->setFont(font);
  painter->setPen(text);
  painter->drawText(option.rect.adjusted(kTextLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

TSentOrdersDelegate::TSentOrdersDelegate(TRowSetGrid& grid) : QStyledItemDelegate(&grid), Grid_(grid) {}

bool TSentOrdersDelegate::Sent(int row) const {
  const db::RowSet* rows = Grid_.RowSet();
  // A missing or closed row set, or a row outside 0 to RecordCount() - 1, counts as not sent.
  if (!rows || !rows->Active() || row < 0 || row >= rows->RecordCount())
    return false;
  const int field = rows->FieldIndex(db::col::kInviato);
  return field >= 0 && rows->At(row, field).AsBoolean();
}

QString TSentOrdersDelegate::CellText(const QModelIndex& index) const {
  if (index.column() == kStateColumn)
    return {};
  const db::RowSet* rows = Grid_.RowSet();
  // Without a usable row set, row or date field the cell falls back to the model's display text.
  if (index.column() == kDateColumn && rows && rows->Active() && index.row() < rows->RecordCount()) {
    const int field = rows->FieldIndex(db::col::kDataInvio);
    if (field >= 0)
      return QString::fromStdString(orders::SendDateText(rows->At(index.row(), field)));
  }
  return index.data(Qt::DisplayRole).toString();
}

void TSentOrdersDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QAbstractItemView* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // A row counts as current when its cell is selected, or when it holds the view's current index
  // and the view has the focus. The second test darkens the whole row, not just the one current
  // cell.
  const bool current =
      (option.state & QStyle::State_Selected) ||
      (view && view->currentIndex().isValid() && view->currentIndex().row() == index.row() && view->hasFocus());
  painter->save();
  painter->fillRect(option.rect,
                    current ? QColor(kCurrentBackground) : option.palette.color(QPalette::Active, QPalette::Base));
  if (index.column() == kStateColumn) {
    if (index.model()->rowCount() > 0 && Sent(index.row()))
      img_16().DrawCentred(*painter, option.rect, kSentIcon);
  } else {
    // Other rows are the grid's own, in the desktop's colours (black on white by default).
    painter->setPen(current ? QColor(Qt::white) : option.palette.color(QPalette::Active, QPalette::Text));
    painter->drawText(option.rect.adjusted(kTextLeft, 0, -kTextLeft, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, CellText(index));
  }
  painter->restore();
}

QSize TSentOrdersDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QSize base = QStyledItemDelegate::sizeHint(option, index);
  // The two insets are those of paint: text 60 pixels wide asks for 60 + 2 * 2 = 64.
  return {option.fontMetrics.horizontalAdvance(CellText(index)) + 2 * kTextLeft, base.height()};
}

} // namespace quorvi::ui
