#pragma once
// Paints a row of an order list (order history, payment confirmation): a light grey row,
// the selected row with a light orange gradient in an orange frame; the item's 32-pixel
// icon (Qt::DecorationRole) at the left and its text "NUMORDINE;DATAORD" (Qt::DisplayRole)
// as the order number in bold with the date below it.
//
// Threading: GUI thread only.
#include <QStyledItemDelegate>

namespace quorvi::ui {

class TOrderListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr QRgb kBackground = qRgb(245, 245, 245);
  static constexpr QRgb kSelectedBackground = qRgb(224, 224, 224);
  static constexpr QRgb kSelectedFrame = qRgb(255, 183, 0);
  static constexpr int kIconLeft = 2;
  static constexpr int kIconSize = 32;
  static constexpr int kTextLeft = 39;
  static constexpr int kTextTop = 3;
  static constexpr int kNumberPointSize = 12;
  static constexpr int kDatePointSize = 10;

  explicit TOrderListDelegate(QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Room for the icon and the two lines of text.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static QFont NumberFont(const QFont& base);
  static QFont DateFont(const QFont& base);
};

} // namespace quorvi::ui
