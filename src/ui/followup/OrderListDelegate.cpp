/*
 * Draws an order row from two item data roles: the decoration gives the icon, and the display text
 * is cut at its first semicolon into a bold upper line and a plain lower line. Painting and size
 * calculation share the same font helpers and spacing constants, so a row given its hinted size
 * shows both lines without shortening. If a font, a margin or the way the text is split changes in
 * one of them, the other must follow.
 */
#include "ui/followup/OrderListDelegate.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace quorvi::ui {
namespace {

// The selection's gradient: a light upper half over a warmer lower half.
void PaintSelection(QPainter& painter, const QRect& rect) {
  painter.fillRect(rect, QColor(TOrderListDelegate::kSelectedBackground));
  // The right and bottom edges come in by one pixel more because drawRect with a thin pen paints
  // one pixel past the rectangle's size. In a row 100 pixels wide the frame covers columns 1 to
  // 98, leaving one background column on either side.
  const QRect inner = rect.adjusted(1, 1, -2, -2);
  QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
  gradient.setColorAt(0.0, QColor(255, 255, 255));
  gradient.setColorAt(0.5, QColor(255, 254, 244));
  // Two stops this close together give a hard edge at mid-height instead of a smooth blend.
  gradient.setColorAt(0.5001, QColor(255, 239, 154));
  gradient.setColorAt(1.0, QColor(255, 247, 209));
  painter.fillRect(inner, gradient);
  painter.setPen(QColor(TOrderListDelegate::kSelectedFrame));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(inner);
}

// Data that is neither an icon nor a pixmap gives a null pixmap. The caller then draws no image,
// but the text keeps its indent, so rows stay aligned.
QPixmap DecorationPixmap(const QVariant& decoration, qreal devicePixelRatio) {
  const int size = TOrderListDelegate::kIconSize;
  switch (decoration.userType()) {
  case QMetaType::QIcon: return decoration.value<QIcon>().pixmap(QSize(size, size), devicePixelRatio);
  case QMetaType::QPixmap: return decoration.value<QPixmap>();
  default: return {};
  }
}

} // namespace

TOrderListDelegate::TOrderListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QFont TOrderListDelegate::NumberFont(const QFont& base) {
  QFont font(base);
  font.setPointSize(kNumberPointSize);
  font.setBold(true);
  return font;
}

QFont TOrderListDelegate::DateFont(const QFont& base) {
  QFont font(base);
  font.setPointSize(kDatePointSize);
  font.setBold(false);
  return font;
}

void TOrderListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QRect rect = option.rect;
  painter->save();
  painter->setClipRect(rect);
  if (option.state & QStyle::State_Selected)
    PaintSelection(*painter, rect);
  else
    painter->fillRect(rect, QColor(kBackground));

  const QPixmap icon = DecorationPixmap(index.data(Qt::DecorationRole), painter->device()->devicePixelRatioF());
  if (!icon.isNull()) {
    // Centres the icon vertically: a 50-pixel row puts it 9 pixels down. A row lower than the icon
    // starts it at the top edge, and the clip cuts off the rest.
    const int top = rect.top() + std::max(0, (rect.height() - kIconSize) / 2);
    painter->drawPixmap(QRect(rect.left() + kIconLeft, top, kIconSize, kIconSize), icon);
  }

  const QString text = index.data(Qt::DisplayRole).toString();
  // Text without a semicolon becomes the number and leaves the date empty. Further semicolons stay
  // in the date part.
  const qsizetype split = text.indexOf(QLatin1Char(';'));
  const QString number = split < 0 ? text : text.left(split);
  const QString date = split < 0 ? QString() : text.mid(split + 1);

  painter->setPen(Qt::black);
  const QFont numberFont = NumberFont(option.font);
  const QFontMetrics numberMetrics(numberFont);
  const int left = rect.left() + kTextLeft;
  // A row narrower than the text indent would give a negative width, so it is held at zero.
  const int width = std::max(0, rect.right() - left);
  painter->setFont(numberFont);
  painter->drawText(QRect(left, rect.top() + kTextTop, width, numberMetrics.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    numberMetrics.elidedText(number, Qt::ElideRight, width));
  const QFont dateFont = DateFont(option.font);
  const QFontMetrics dateMetrics(dateFont);
  painter->setFont(dateFont);
  painter->drawText(QRect(left, rect.top() + kTextTop + numberMetrics.height(), width, dateMetrics.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    dateMetrics.elidedText(date, Qt::ElideRight, width));
  painter->restore();
}

QSize TOrderListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  const QFontMetrics numberMetrics(NumberFont(option.font));
  const QFontMetrics dateMetrics(DateFont(option.font));
  // The sections match the split made in paint: the second takes everything after the first
  // semicolon.
  const int textWidth = std::max(numberMetrics.horizontalAdvance(text.section(QLatin1Char(';'), 0, 0)),
                                 dateMetrics.horizontalAdvance(text.section(QLatin1Char(';'), 1)));
  // The icon sets a minimum of 32 + 2 * 2 = 36 pixels. Text lines of 19 and 16 pixels need 6 + 35
  // = 41 and win.
  const int height = std::max(kIconSize + 2 * kIconLeft, 2 * kTextTop + numberMetrics.height() + dateMetrics.height());
  return {kTextLeft + textWidth + kTextTop, height};
}

} // namespace quorvi::ui
