/*
 * Paints the message box's icon and text itself, and measures text for the box beforehand.
 * MeasureText and paintEvent share the font and kTextFlags, so the lines wrap alike in both. As
 * painted text is invisible to assistive technology, the panel also sets an accessible name and a
 * text role.
 */
#include "ui/app/MsgBoxPanel.h"

#include "ui/app/AreaColours.h"
#include "ui/app/FontFinder.h"
#include "ui/app/ImageLists.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace quorvi::ui {

namespace {

// The painted message is a text to a screen reader.
QAccessibleInterface* PanelAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TMsgBoxPanel::staticMetaObject.className()) && object && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
  // A null result lets Qt go on to its other factories.
  return nullptr;
}

} // namespace

TMsgBoxPanel::TMsgBoxPanel(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(PanelAccessible);
    return true;
  }();
  (void)installed;
  setFont(FindFont("Tahoma,Arial,Liberation Sans", 13));
  SetAreaColours(*this, {.Text = QColor(20, 20, 20), .Background = QColor(240, 242, 245)});
}

void TMsgBoxPanel::SetIcon(int index) {
  Icon_ = index;
  update();
}

void TMsgBoxPanel::SetText(const QString& text) {
  Text_ = text;
  setAccessibleName(text);
  update();
}

int TMsgBoxPanel::MeasureText(const QString& text, int width) const {
  // Gives an empty message the height of one line.
  const QString measured = text.isEmpty() ? QStringLiteral("A") : text;
  // The height of 1 << 20 leaves room for long texts, so only the width limits the layout; qMax
  // keeps that width positive.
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
