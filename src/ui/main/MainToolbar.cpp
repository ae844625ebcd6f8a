/*
 * Builds the toolbar as two stacked strips, a row of buttons over a status line that also holds
 * the two progress displays. The window reaches the buttons through accessors and connects them
 * itself; the one request raised here is the bulk download gesture. FitButtons chooses between
 * text and bare icons, and runs again whenever the width, the font or the style changes.
 * ShowViewState keeps the view button and the size buttons in step with the view on screen.
 */
#include "ui/main/MainToolbar.h"

#include "ui/app/AreaColours.h"
#include "ui/app/ImageLists.h"
#include "ui/main/BulkStatus.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// Shared by the button height, the painted gradient and the status line, which gets the rest of
// kHeight; changing it moves all three together.
constexpr int kButtonRowHeight = 38;

// Text and hint stand in for each other: without a hint the text is the tooltip and description,
// without a text the hint is the accessible name. A button given neither would have no name at
// all.
QToolButton* ToolButton(QWidget* parent, int icon, const QString& text, const QString& hint = {}) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setIcon(ToolbarIcons().Icon(icon));
  button->setIconSize({24, 24});
  button->setText(text);
  button->setToolTip(hint.isEmpty() ? text : hint);
  button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  button->setFixedHeight(kButtonRowHeight - 4);
  // Reached with Tab; a click leaves the focus where it was.
  button->setFocusPolicy(Qt::TabFocus);
  button->setAccessibleName(text.isEmpty() ? hint : text);
  button->setAccessibleDescription(hint.isEmpty() ? text : hint);
  return button;
}

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

} // namespace

// Needs the right button with Shift and Ctrl both held; further modifiers do not matter. The
// bounds are exclusive, so x runs from 2 to 171 and y from 2 to 55, in the toolbar's own
// coordinates.
bool IsBulkDownloadGesture(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at) {
  const bool keys = modifiers.testFlag(Qt::ShiftModifier) && modifiers.testFlag(Qt::ControlModifier);
  return button == Qt::RightButton && keys && at.x() > 1 && at.x() < 172 && at.y() > 1 && at.y() < 56;
}

// Progress_ and BulkStatus_ are created as children of Status_, so the class has to declare
// Status_ before them: members are initialised in declaration order, not in the order of this
// list.
TMainToolbar::TMainToolbar(QWidget* parent)
    : QWidget(parent),
      btnViewImage_(ToolButton(this, tiPhoto, {}, QCoreApplication::translate("MainToolbar", "Visualizza foto"))),
      SizeButtons_{ToolButton(this, tiLarge, QCoreApplication::translate("MainToolbar", "Miniature grandi")),
                   ToolButton(this, tiMedium, QCoreApplication::translate("MainToolbar", "Miniature medie")),
                   ToolButton(this, tiSmall, QCoreApplication::translate("MainToolbar", "Miniature piccole"))},
      SizeGroup_(new QButtonGroup(this)),
      btnSelectServizio_(ToolButton(this, tiService, QCoreApplication::translate("MainToolbar", "Apri servizio"))),
      btnGestioneOrdini_(ToolButton(this, tiHistory, QCoreApplication::translate("MainToolbar", "Storico ordini"))),
      btnSelectIdentita_(ToolButton(this, tiIdentity, QCoreApplication::translate("MainToolbar", "Cambia identità"))),
      btnConfermaPagamento_(
          ToolButton(this, tiPayment, QCoreApplication::translate("MainToolbar", "Conferma pagamento"))),
      btnScaricaTutte_(ToolButton(
          this, tiDownload, QCoreApplication::translate("MainToolbar", "Scarica tutte le foto"),
          QCoreApplication::translate("MainToolbar", "Scarica tutte le foto del servizio mentre si guarda"))),
      btnMailNumeroOrdini_(
          ToolButton(this, tiOrderNew, QCoreApplication::translate("MainToolbar", "Mail Numero Ordini"))),
      FtpStatus_(new QLabel(this)), DebuggerMode_(new QLabel(QStringLiteral("Debugger Mode"), this)),
      Status_(new QLabel(this)), Progress_(new QProgressBar(Status_)), BulkStatus_(new TBulkStatus(Status_)) {
  setFixedHeight(kHeight);
  // On a narrow screen the last buttons are cut off rather than the window growing
  // past the screen.
  setMinimumWidth(1);
  btnViewImage_->setCheckable(true);
  for (int tag = 0; tag < 3; ++tag) {
    SizeButtons_[tag]->setCheckable(true);
    // The group id equals the array index: 0 for large, 1 for medium, 2 for small. The shortcuts
    // count the same way, Ctrl+1 being index 0.
    SizeGroup_->addButton(SizeButtons_[tag], tag);
  }
  SizeGroup_->setExclusive(true);
  SizeButtons_[0]->setChecked(true);
  // A hidden widget takes no room in a layout, so this button does not count in the width
  // FitButtons measures.
  btnMailNumeroOrdini_->hide();
  FtpStatus_->hide();
  DebuggerMode_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  DebuggerMode_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 2, 6, 0);
  buttons->setSpacing(4);
  buttons->addWidget(btnViewImage_);
  buttons->addWidget(Separator(this));
  for (auto* size : SizeButtons_)
    buttons->addWidget(size);
  buttons->addWidget(Separator(this));
  for (auto* button : {btnSelectServizio_, btnGestioneOrdini_, btnSelectIdentita_, btnConfermaPagamento_,
                       btnScaricaTutte_, btnMailNumeroOrdini_})
    buttons->addWidget(button);
  // The stretch takes the spare width and pushes the two labels after it to the right edge.
  buttons->addStretch(1);
  buttons->addWidget(FtpStatus_);
  buttons->addWidget(DebuggerMode_);
  // Kept so that FitButtons can measure this row alone, without the status line.
  Buttons_ = buttons;
  // The bar paints its own light gradient: its captions are the style's dark ones on
  // any desktop, not a dark theme's light text.
  const QPalette light = QApplication::style()->standardPalette();
  SetAreaColours(*this, {.Text = light.color(QPalette::ButtonText),
                         .Background = light.color(QPalette::Button),
                         .DisabledText = light.color(QPalette::Disabled, QPalette::ButtonText)});

  Status_->setFixedHeight(kHeight - kButtonRowHeight);
  Status_->setContentsMargins(8, 0, 8, 0);
  Status_->setStyleSheet(QStringLiteral("background: rgb(26, 30, 44); color: rgb(230, 232, 238);"));
  // Just a starting range: a proof fetch sets its own from the proof's size, or 0 to 0 when the
  // size is unknown.
  Progress_->setRange(0, 100);
  Progress_->setTextVisible(true);
  Progress_->setFixedWidth(260);
  Progress_->hide();
  // Status_ shows its own text and is also the parent of this row. The stretch comes first, so
  // both progress displays sit at the right and the text keeps the left.
  auto* statusRow = new QHBoxLayout(Status_);
  statusRow->setContentsMargins(0, 2, 4, 2);
  statusRow->addStretch(1);
  statusRow->addWidget(BulkStatus_);
  statusRow->addWidget(Progress_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addLayout(buttons, 1);
  column->addWidget(Status_);
}

// The icon and tooltip name the view a click would lead to, not the present one. setChecked does
// not emit clicked, so the window can call this from its click handler without starting it again.
// The size buttons are disabled in the single view.
void TMainToolbar::ShowViewState(bool singleView) {
  btnViewImage_->setChecked(singleView);
  btnViewImage_->setIcon(ToolbarIcons().Icon(singleView ? tiGrid : tiPhoto));
  btnViewImage_->setToolTip(singleView ? QCoreApplication::translate("MainToolbar", "Visualizza miniature")
                                       : QCoreApplication::translate("MainToolbar", "Visualizza foto"));
  // Copied from the tooltip, so it has to follow the line that sets it; the button has no text to
  // fall back on.
  btnViewImage_->setAccessibleName(btnViewImage_->toolTip());
  for (auto* size : SizeButtons_)
    size->setEnabled(!singleView);
}

void TMainToolbar::FitButtons() {
  // Texts beside the icons while the row has room; without it (a narrow window, a larger
  // font) the size buttons, then the others, show their icon alone: the text stays
  // their tooltip and their name.
  const QList<QToolButton*> sizes(std::begin(SizeButtons_), std::end(SizeButtons_));
  const QList<QToolButton*> commands{btnSelectServizio_,    btnGestioneOrdini_, btnSelectIdentita_,
                                     btnConfermaPagamento_, btnScaricaTutte_,   btnMailNumeroOrdini_};
  // Pass 0 gives every button its text, pass 1 strips the size buttons, pass 2 strips the commands
  // too. Starting from full text each time is what brings the captions back when the window
  // widens. If pass 2 is still too wide, the icons stay and the row is cut off.
  for (int iconsOnly = 0; iconsOnly <= 2; ++iconsOnly) {
    for (auto* button : sizes)
      button->setToolButtonStyle(iconsOnly >= 1 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    for (auto* button : commands)
      button->setToolButtonStyle(iconsOnly >= 2 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // The layout caches its size hint; dropping it makes the next line measure the styles just set
    // rather than those of the pass before.
    Buttons_->invalidate();
    if (Buttons_->sizeHint().width() <= width())
      return;
  }
}

void TMainToolbar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitButtons();
}

// A new font or style can change the buttons' widths without any resize, so the fit has to be
// asked for here as well. The queued call runs from the event loop, after this change has been
// handled.
void TMainToolbar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Once the buttons have the new font too.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    QMetaObject::invokeMethod(this, &TMainToolbar::FitButtons, Qt::QueuedConnection);
}

// The gesture ends here and is not passed on; any other double-click goes to the base class.
void TMainToolbar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (IsBulkDownloadGesture(event->button(), event->modifiers(), event->position().toPoint())) {
    emit BulkDownloadRequested();
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

// Fills the button row only; the status line below paints its dark background through its own
// style sheet.
void TMainToolbar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, kButtonRowHeight);
  gradient.setColorAt(0, QColor(236, 238, 243));
  gradient.setColorAt(1, QColor(206, 211, 222));
  painter.fillRect(QRect(0, 0, width(), kButtonRowHeight), gradient);
}

} // namespace quorvi::ui
