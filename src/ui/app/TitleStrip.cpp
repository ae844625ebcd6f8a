/*
 * Paints the strip and moves its window in one of two ways: a left press first offers the drag to
 * the window manager, and only when that fails do Dragging_ and GrabOffset_ carry it through the
 * move events until a release.
 */
#include "ui/app/TitleStrip.h"

#include "ui/app/FontFinder.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace quorvi::ui {

TTitleStrip::TTitleStrip(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setFont(FindFont("Tahoma,Arial,Liberation Sans", 13, true));
}

void TTitleStrip::SetText(const QString& text) {
  Text_ = text;
  update();
}

void TTitleStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, QColor(58, 70, 92));
  gradient.setColorAt(1, QColor(14, 20, 36));
  painter.fillRect(rect(), gradient);
  painter.setPen(Qt::white);
  painter.setFont(font());
  painter.drawText(rect().adjusted(kTextLeft, 0, -kTextLeft, 0), Qt::AlignLeft | Qt::AlignVCenter, Text_);
}

void TTitleStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return QWidget::mousePressEvent(event);
  // The window manager moves the window when it can (it also snaps and docks it).
  if (window()->windowHandle() && window()->windowHandle()->startSystemMove())
    return;
  Dragging_ = true;
  // Keeps the grabbed point under the mouse: with the window at (100, 50) and a press at (130, 60)
  // the offset is (30, 10), so a mouse at (200, 90) puts the window at (170, 80).
  GrabOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TTitleStrip::mouseMoveEvent(QMouseEvent* event) {
  if (!Dragging_)
    return QWidget::mouseMoveEvent(event);
  window()->move(event->globalPosition().toPoint() - GrabOffset_);
}

void TTitleStrip::mouseReleaseEvent(QMouseEvent* event) {
  Dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

} // namespace quorvi::ui
