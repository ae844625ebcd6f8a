/*
 * Paints the update grid's cells without calling the base delegate: the first column's text is a
 * state code turned into an icon index, the others go through DrawGridCellText.
 */
#include "ui/net/UpdateGridDelegate.h"

#include "ui/app/ImageLists.h"
#include "ui/net/GridCellText.h"

#include <QPainter>

// Resources of a static library must be registered by name.
static void RegisterUpdateIcons() {
  Q_INIT_RESOURCE(update_icons);
}

namespace quorvi::ui {

const TImageList& UpdateStateIcons() {
  // The comma expression registers the icons before the list is built, once, on first use.
  static const TImageList list =
      (RegisterUpdateIcons(), TImageList(16, {{0, "update-done.svg"}, {1, "update-downloading.svg"}}));
  return list;
}

int UpdateStateIcon(const QString& state) {
  if (state == QLatin1String("1"))
    return 1;
  // Codes and icon indices differ: "2" gives 0, while "0" falls through to -1 and leaves the cell
  // plain grey.
  if (state == QLatin1String("2"))
    return 0;
  return -1;
}

void TUpdateGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setClipRect(option.rect);
  painter->fillRect(option.rect, QColor(kUpdateCellGrey, kUpdateCellGrey, kUpdateCellGrey));
  if (index.column() == 0) {
    const int icon = UpdateStateIcon(index.data().toString());
    if (icon >= 0)
      UpdateStateIcons().DrawCentred(*painter, option.rect, icon);
  } else {
    painter->setFont(option.font);
    painter->setPen(Qt::white);
    DrawGridCellText(*painter, option.rect, index.data().toString());
  }
  painter->restore();
}

} // namespace quorvi::ui
