#pragma once
// The text of an owner-drawn grid cell as the program's grids place it.
//
// Threading: GUI thread only.
#include <QRect>
#include <QString>

class QPainter;

namespace quorvi::ui {

inline constexpr int kGridTextLeft = 2;

// Top of the text in a cell: centred on the height of "PWpLl!" in the painter's font.
int GridCellTextTop(const QPainter& painter, const QRect& cell);
// The text 2 pixels from the cell's left edge, at GridCellTextTop.
void DrawGridCellText(QPainter& painter, const QRect& cell, const QString& text);

} // namespace quorvi::ui
