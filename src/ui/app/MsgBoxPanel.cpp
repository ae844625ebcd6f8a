#include "ui/app/MsgBoxPanel.h"

#include "ui/app/FontFinder.h"
#include "ui/app/ImageLists.h"

#include <QPainter>

namespace quorvi::ui {

TMsgBoxPanel::TMsgBoxPanel(QWidget* parent) : QWidget(parent) {
  setFont(FindFont("Tahoma,Arial,Liberation Sans", 13));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(240, 242, 245));
  colours.setColor(QPalette::WindowText, QColor(20, 20, 20));
  setPalette(colours);
}

void TMsgBoxPanel::SetIcon(int index) {
  Icon_ = index;
  update();
}

void TMsgBoxPanel::SetText(const QString& text) {
  Text_ = text;
  update();
}

int TMsgBoxPanel::MeasureText(const QString& text, int width) const {
  const QString measured = text.isEmpty() ? QStringLiteral("A") : text;
  return fontMetrics().boundingRect(QRect(0, 0, qMax(1, width), 1 << 20), kTextFlags, measured).height();
}

void TMsgBoxPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap icon = MsgBoxIcons().Pixmap(Icon_, devicePixelRatioF());
  if (!icon.isNull())
    painter.drawPixmap(kIconLeft, kIconTop, icon);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect().adjusted(kTextLeft, kTextTop, -kTextRight, -kTextBottom), kTextFlags, Text_);
}

} // namespace quorvi::ui
