#pragma once
// Paints the cells of the favourites grid: the current row on amber, the others on the
// grid's slate; checked favourites in bold (red on the current row, yellow elsewhere);
// a dark line under every cell; the check mark and the order flags as small icons.
//
// Threading: GUI thread only.
#include <QColor>
#include <QStyledItemDelegate>

namespace quorvi::ui {

struct FavouriteCellColours {
  static inline const QColor Grid{100, 101, 110};
  static inline const QColor Selected{254, 205, 60};
  static inline const QColor SelectedChecked{255, 0, 0};
  static inline const QColor SelectedText{0, 0, 0};
  static inline const QColor Checked{255, 255, 0};
  static inline const QColor Text{241, 205, 1};
  static inline const QColor Line{75, 75, 75};
  static inline const QColor Title{72, 74, 84};
};

class TFavouritesDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quorvi::ui
