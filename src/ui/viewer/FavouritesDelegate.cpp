/*
 * Draws a favourites cell by the kind its column has in TFavouritesModel: an icon for a check mark
 * or flag, otherwise text. Two facts about the row pick the colours, whether it is selected and
 * whether the favourite is checked. The outline goes on last, after the painter is restored.
 */
#include "ui/viewer/FavouritesDelegate.h"

#include "ui/app/ImageLists.h"
#include "ui/app/RowOutline.h"
#include "ui/viewer/FavouritesModel.h"

#include <QPainter>

namespace quorvi::ui {

void TFavouritesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const TFavouritesModel*>(index.model());
  // Column(), Checked() and FieldSet() are TFavouritesModel's own, so an index from another model,
  // a proxy included, gets the standard painting.
  if (!model)
    return QStyledItemDelegate::paint(painter, option, index);

  const bool selected = option.state & QStyle::State_Selected;
  const bool checked = model->Checked(index.row());
  QFont font = option.font;
  font.setBold(checked);
  QColor text;
  if (selected)
    text = checked ? FavouriteCellColours::SelectedChecked : FavouriteCellColours::SelectedText;
  else
    text = checked ? FavouriteCellColours::Checked : FavouriteCellColours::Text;

  painter->save();
  const QRect cell = option.rect;
  painter->fillRect(cell, selected ? FavouriteCellColours::Selected : FavouriteCellColours::Grid);
  painter->setPen(FavouriteCellColours::Line);
  // QRect::bottom() is the last pixel row inside the cell: with top 0 and height 18 the line lies
  // at 17.
  painter->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());

  const QRect content = cell.adjusted(2, 0, -2, 0);
  const FavouriteColumn& column = model->Column(index.column());
  switch (column.Kind) {
  case FavouriteCell::Check:
    img_16().DrawCentred(*painter, content, model->FieldSet(index.row(), index.column()) ? 33 : 32);
    break;
  case FavouriteCell::Flag:
    // A clear flag leaves the cell blank, whereas a clear check mark has its own icon, 32.
    if (model->FieldSet(index.row(), index.column()))
      Image_8().DrawCentred(*painter, content, column.Icon);
    break;
  case FavouriteCell::Text: {
    painter->setFont(font);
    painter->setPen(text);
    const auto alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    painter->drawText(content, static_cast<int>(alignment), index.data(Qt::DisplayRole).toString());
    break;
  }
  }
  painter->restore();
  OutlineFocusedRow(*painter, option, index, FavouriteCellColours::SelectedText);
}

} // namespace quorvi::ui
