#pragma once
// Paints the cells of the identity list: dark rows with grey text, the selected row
// mid grey with white text, the number column always orange.
//
// Threading: GUI thread only.
#include <QStyledItemDelegate>

namespace quorvi::ui {

class TIdentityGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr QRgb kBackground = qRgb(10, 15, 32);
  static constexpr QRgb kText = qRgb(192, 192, 192);
  static constexpr QRgb kSelectedBackground = qRgb(106, 106, 106);
  static constexpr QRgb kSelectedText = qRgb(255, 255, 255);
  static constexpr QRgb kNumberText = qRgb(255, 156, 0);
  static constexpr int kTextLeft = 2;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quorvi::ui
