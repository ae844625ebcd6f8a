/*
 * Paints grid cells entirely by itself, without the style's own selection or focus drawing, and
 * sizes columns to match that painting.
 */
#include "ui/customer/IdentityGridDelegate.h"

#include <QPainter>

namespace quorvi::ui {

void TIdentityGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  painter->save();
  painter->fillRect(option.rect, QColor(selected ? kSelectedBackground : kBackground));
  QColor text(selected ? kSelectedText : kText);
  // Comes after the selection colours, so column 0 keeps its own in both states.
  if (index.column() == 0)
    text = QColor(kNumberText);
  painter->setPen(text);
  painter->setFont(option.font);
  // Centred on the height of a line with ascenders and descenders.
  const int lineHeight = option.fontMetrics.boundingRect(QStringLiteral("PWpLl!")).height();
  // In a row 24 pixels high with a line height of 16, the text starts 4 pixels below the row's
  // top.
  const int top = option.rect.top() + (option.rect.height() - lineHeight) / 2;
  const QRect textRect(option.rect.left() + kTextLeft, top, option.rect.width() - kTextLeft, lineHeight);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
  painter->restore();
}

QSize TIdentityGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QSize base = QStyledItemDelegate::sizeHint(option, index);
  // Text 50 pixels wide asks for 54; paint takes 2 off for the left margin, so 52 remain and
  // nothing is elided.
  return {option.fontMetrics.horizontalAdvance(index.data().toString()) + 2 * kTextLeft, base.height()};
}

} // namespace quorvi::ui
