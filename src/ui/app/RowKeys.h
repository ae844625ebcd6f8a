#pragma once
// In a list whose rows are its items, Home and End go to the first and the last row, as
// in every list of the desktop; a table alone would only go to the row's first and last
// cell.
//
// Threading: GUI thread only.
class QAbstractItemView;

namespace quorvi::ui {

void HomeAndEndGoToRows(QAbstractItemView& view);

} // namespace quorvi::ui
