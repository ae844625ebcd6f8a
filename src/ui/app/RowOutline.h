#pragma once
// The keyboard's row of a list that paints its own cells, outlined while the list has
// the focus: a custom cell colour leaves the style no room for its focus frame.
//
// Threading: GUI thread only.
#include <QAbstractItemModel>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace quorvi::ui {

inline void OutlineFocusedRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                              const QColor& colour) {
  if (!(option.state & QStyle::State_Selected) || !option.widget || !option.widget->hasFocus())
    return;
  const QRect cell = option.rect.adjusted(0, 0, -1, -1);
  painter.save();
  painter.setPen(colour);
  painter.drawLine(cell.topLeft(), cell.topRight());
  painter.drawLine(cell.bottomLeft(), cell.bottomRight());
  if (index.column() == 0)
    painter.drawLine(cell.topLeft(), cell.bottomLeft());
  if (index.column() == index.model()->columnCount() - 1)
    painter.drawLine(cell.topRight(), cell.bottomRight());
  painter.restore();
}

} // namespace quorvi::ui
