#pragma once
// The drawing of the order-number mailing window's two lists: the entry list (bold
// numbers in black on alternating light rows) and the grid of numbers already sent (dark grey
// current row, the "sent" icon in the "Stato" column, the send date with its time).
//
// Threading: GUI thread only.
#include <QStyledItemDelegate>

namespace quorvi::ui {

class TRowSetGrid;

class TOrderEntryDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr QRgb kOddBackground = qRgb(240, 241, 242);
  static constexpr QRgb kEvenBackground = qRgb(245, 252, 244);
  static constexpr int kTextLeft = 16;

  explicit TOrderEntryDelegate(QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TSentOrdersDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr QRgb kCurrentBackground = qRgb(106, 106, 106);
  static constexpr int kTextLeft = 2;
  static constexpr int kDateColumn = 1;
  static constexpr int kStateColumn = 2;
  static constexpr int kSentIcon = 6;

  // The grid's row set gives the send date and the sent flag.
  explicit TSentOrdersDelegate(TRowSetGrid& grid);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // What a cell shows as text ("Stato" shows only its icon).
  QString CellText(const QModelIndex& index) const;
  bool Sent(int row) const;

private:
  TRowSetGrid& Grid_;
};

} // namespace quorvi::ui
