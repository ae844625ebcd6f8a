/*
 * Moves a line of text a step at each timer timeout and paints it at its new place. Tick passes
 * the text and control sizes to TickerStep, which updates State_; paintEvent then draws the text
 * at that position. Sizes are measured afresh each time, so a new text or font counts from the
 * next step.
 */
#include "ui/viewer/NKScrollLabel.h"

#include <QPainter>

#include <limits>

namespace quorvi::ui {

TNKScrollLabel::TNKScrollLabel(QWidget* parent) : QWidget(parent) {
  // The colour is taken once, here; a later palette change does not alter it.
  BackGround_ = parent ? parent->palette().color(QPalette::Window) : palette().color(QPalette::Window);
  resize(72, 18);
  Timer_.setInterval(static_cast<int>(Speed_));
  connect(&Timer_, &QTimer::timeout, this, &TNKScrollLabel::Tick);
}

void TNKScrollLabel::SetText(const QString& text) {
  Text_ = text;
  repaint();
}

void TNKScrollLabel::SetActive(bool active) {
  if (active)
    Timer_.start();
  else
    Timer_.stop();
}

void TNKScrollLabel::SetSpeed(quint32 milliseconds) {
  Speed_ = milliseconds;
  // QTimer takes an int, so 3000000000 runs as 2147483647, while Speed() still returns the value
  // given.
  Timer_.setInterval(static_cast<int>(qMin<quint32>(milliseconds, std::numeric_limits<int>::max())));
}

void TNKScrollLabel::SetBackGround(const QColor& colour) {
  BackGround_ = colour;
  update();
}

void TNKScrollLabel::SetFillStyle(TBGFillStyle style) {
  FillStyle_ = style;
  update();
}

void TNKScrollLabel::Tick() {
  const QFontMetrics metrics(font());
  // Capping the step at a quarter of the int range, 536870911, leaves room to add it to a
  // position.
  const int jump = static_cast<int>(qMin<quint32>(Jump_, std::numeric_limits<int>::max() / 4));
  TickerStep(State_, Direction_, jump, width(), height(), metrics.horizontalAdvance(Text_), metrics.height());
  repaint();
  emit OnScroll(State_.X, State_.Y);
}

void TNKScrollLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (FillStyle_ == TBGFillStyle::bfFull)
    painter.fillRect(rect(), BackGround_);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const QRect textRect(State_.X, State_.Y, metrics.horizontalAdvance(Text_), metrics.height());
  painter.fillRect(textRect, BackGround_);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text_);
}

} // namespace quorvi::ui
