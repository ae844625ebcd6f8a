/*
 * Centres cell text on the height of a fixed sample string, so the baseline does not depend on the
 * text drawn.
 */
#include "ui/net/GridCellText.h"

#include <QPainter>

namespace quorvi::ui {

int GridCellTextTop(const QPainter& painter, const QRect& cell) {
  const int textHeight = painter.fontMetrics().size(Qt::TextSingleLine, QStringLiteral("PWpLl!")).height();
  return cell.top() + (cell.height() - textHeight) / 2;
}

void DrawGridCellText(QPainter& painter, const QRect& cell, const QString& text) {
  // drawText at a point expects the baseline, hence the ascent.
  painter.drawText(QPoint(cell.left() + kGridTextLeft, GridCellTextTop(painter, cell) + painter.fontMetrics().ascent()),
                   text);
}

} // namespace quorvi::ui
