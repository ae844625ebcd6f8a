/*
 * Paints a service grid cell in layers: background by selection, text in a colour chosen by
 * column, then the row outline. The two colour functions are plain lookups without a painter.
 * Column 0 stays orange on a selected row, while column 1 brightens from grey to white.
 */
#include "ui/services/ServiceGridDelegate.h"

#include "ui/app/RowOutline.h"
#include "ui/net/GridCellText.h"

#include <QPainter>

namespace quorvi::ui {

QColor ServiceCellBackground(bool selected) {
  return selected ? QColor(106, 106, 106) : QColor(10, 15, 32);
}

QColor ServiceCellText(int column, bool selected, bool previewDownloaded) {
  switch (column) {
  case 0: return QColor(255, 156, 0);
  case 1: return selected ? QColor(255, 255, 255) : QColor(192, 192, 192);
  default: return previewDownloaded ? QColor(174, 223, 97) : QColor(255, 66, 0);
  }
}

void TServiceGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const int column = index.column();
  // The flag is read from column 2 of the row whichever cell is painted; a missing value reads as
  // false and gives orange-red.
  const bool downloaded = index.sibling(index.row(), 2).data(kPreviewDownloadedRole).toBool();
  painter->save();
  painter->setClipRect(option.rect);
  painter->fillRect(option.rect, ServiceCellBackground(selected));
  painter->setFont(option.font);
  painter->setPen(ServiceCellText(column, selected, downloaded));
  DrawGridCellText(*painter, option.rect, index.data().toString());
  painter->restore();
  OutlineFocusedRow(*painter, option, index, QColor(230, 230, 230));
}

} // namespace quorvi::ui
