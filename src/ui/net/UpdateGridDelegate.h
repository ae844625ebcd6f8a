#pragma once
// How the update grid paints its cells: grey rows with white text; the first column
// shows the row's state as an icon (downloading, done) and no text.
//
// Threading: GUI thread only.
#include <QStyledItemDelegate>

namespace quorvi::ui {

class TImageList;

inline constexpr int kUpdateCellGrey = 106;

// The window's 16-pixel list: 0 done, 1 downloading.
const TImageList& UpdateStateIcons();
// The icon of a state text ("0" waiting, "1" downloading, "2" done); -1 for none.
int UpdateStateIcon(const QString& state);

class TUpdateGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quorvi::ui
