/*
 * Builds the bar's parts once and places them in two stages. The constructor sets what does not
 * depend on the width, and PlaceTicker, run on each resize, sets the widths of title and ticker
 * and moves the two right-hand buttons. Mouse presses on the title label go through the event
 * filter back to the bar, so dragging and double-clicking work over the text as they do beside it.
 */
#include "ui/main/MainTitleBar.h"

#include "ui/app/FontFinder.h"
#include "ui/app/ImageLists.h"
#include "ui/viewer/NKScrollLabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QToolButton>

namespace quorvi::ui {

namespace {

// Both the ticker's left edge and the limit of the title: PlaceTicker leaves the title 360 - 36 -
// 8 = 316 pixels.
constexpr int kTickerLeft = 360;
constexpr int kTitleLeft = 36;

// With an empty text the button shows its icon alone, and the hint becomes its accessible name, so
// a screen reader still has something to say. The height of 31 - 4 = 27 leaves 2 pixels above and
// below when the button is moved to y = 2.
QToolButton* TitleButton(QWidget* parent, int icon, const QString& text, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setIcon(ToolbarIcons().Icon(icon));
  button->setIconSize({20, 20});
  button->setText(text);
  button->setToolTip(hint);
  button->setAccessibleName(text.isEmpty() ? hint : text);
  button->setAccessibleDescription(hint);
  button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  button->setFixedHeight(TMainTitleBar::kHeight - 4);
  // Captions stand on the bar's dark gradient.
  QPalette colours = button->palette();
  colours.setColor(QPalette::ButtonText, Qt::white);
  button->setPalette(colours);
  return button;
}

} // namespace

TMainTitleBar::TMainTitleBar(QWidget* parent)
    : TTitleStrip(parent),
      ExitButton_(TitleButton(this, tiExit, {}, QCoreApplication::translate("MainTitleBar", "Esci da Quorvi"))),
      Title_(new QLabel(this)), Scrollb_(new TNKScrollLabel(this)),
      btnAiuto_(TitleButton(this, tiHelp, QCoreApplication::translate("MainTitleBar", "Aiuto"),
                            QCoreApplication::translate("MainTitleBar", "Aiuto"))),
      btnInfo_(TitleButton(this, tiInfo, {}, QCoreApplication::translate("MainTitleBar", "Informazioni su Quorvi"))) {
  setFixedHeight(kHeight);
  setAutoFillBackground(false);
  ExitButton_->setObjectName("btnViewImage1");
  ExitButton_->move(4, 2);
  QFont font = Title_->font();
  font.setBold(true);
  font.setPixelSize(14);
  Title_->setFont(font);
  Title_->setStyleSheet(QStringLiteral("color: white;"));
  Title_->move(kTitleLeft, 0);
  Title_->setFixedHeight(kHeight);
  Title_->installEventFilter(this);

  Scrollb_->SetSpeed(32);
  Scrollb_->SetJump(1);
  Scrollb_->SetDirection(TScrollDirection::sdRightToLeft);
  Scrollb_->SetBackGround(QColor(14, 20, 36));
  Scrollb_->SetFillStyle(TBGFillStyle::bfFull);
  Scrollb_->SetText({});
  Scrollb_->setFont(FindFont("Arial,Liberation Sans", 15));
  QPalette tickerColours = Scrollb_->palette();
  tickerColours.setColor(QPalette::WindowText, QColor(255, 238, 5));
  Scrollb_->setPalette(tickerColours);
  // The width of 100 holds until the first resize; the height, 31 - 12 = 19, stays, since
  // PlaceTicker passes it on unchanged.
  Scrollb_->setGeometry(kTickerLeft, 6, 100, kHeight - 12);
}

void TMainTitleBar::PlaceTicker() {
  Title_->resize(std::max(0, kTickerLeft - kTitleLeft - 8), kHeight);
  // At a width of 1000 the ticker gets 1000 - 360 - 140 = 500 pixels; below 500 the result would
  // be negative and is held at 0.
  Scrollb_->resize(std::max(0, width() - Scrollb_->x() - kTickerRightGap), Scrollb_->height());
  btnInfo_->move(width() - btnInfo_->sizeHint().width() - 4, 2);
  // Measured from the information button's new x, so that button has to be moved first.
  btnAiuto_->move(btnInfo_->x() - btnAiuto_->sizeHint().width() - 4, 2);
}

void TMainTitleBar::resizeEvent(QResizeEvent* event) {
  TTitleStrip::resizeEvent(event);
  PlaceTicker();
}

void TMainTitleBar::paintEvent(QPaintEvent* event) {
  TTitleStrip::paintEvent(event);
  QPainter painter(this);
  // A thin raised frame: light top and left, darker bottom and right.
  painter.setPen(QColor(200, 200, 200));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
  // Drawn after the light lines, so the two corners they share come out dark.
  painter.setPen(QColor(168, 168, 168));
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

bool TMainTitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Title_ &&
      (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress)) {
    // The title label acts as the bar itself.
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The label's own coordinates start at its left edge, so the position is mapped anew to the
    // bar. sendEvent delivers before it returns, which lets the event live on the stack.
    QMouseEvent forwarded(event->type(), mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(),
                          mouse->button(), mouse->buttons(), mouse->modifiers());
    QCoreApplication::sendEvent(this, &forwarded);
    return true;
  }
  return TTitleStrip::eventFilter(watched, event);
}

void TMainTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return TTitleStrip::mouseDoubleClickEvent(event);
  QWidget* frame = window();
  if (frame->isMaximized())
    frame->showNormal();
  else
    frame->showMaximized();
}

} // namespace quorvi::ui
