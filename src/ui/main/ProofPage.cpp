/*
 * Lays out the single-proof page: the picture above a centred row of buttons and the counter, with
 * a download note floating over the picture. The page connects none of its buttons; the window
 * that holds it does. The note is a child of the view but in no layout, so it is centred by hand,
 * in ShowFetching when its text changes and in the event filter when the view is resized.
 */
#include "ui/main/ProofPage.h"

#include "ui/app/ImageLists.h"
#include "ui/app/WindowFormats.h"
#include "ui/viewer/ProvinoControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvi::ui {

namespace {

// The macro only marks the text for translation; each use translates it under the same "ProofPage"
// context, which must match for the lookup to succeed.
const char* const kNoProofCounter = QT_TRANSLATE_NOOP("ProofPage", "Foto: 00000   -  (0 di 0)");

QToolButton* PageButton(QWidget* parent, int icon, const QString& hint, const QString& text = {}) {
  auto* button = new QToolButton(parent);
  button->setIcon(ToolbarIcons().Icon(icon));
  button->setIconSize({28, 28});
  button->setToolTip(hint);
  button->setText(text);
  button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  // Reached with Tab; a click leaves the focus on the picture.
  button->setFocusPolicy(Qt::TabFocus);
  // An icon-only button has no text for a screen reader to announce, so its hint serves as the
  // name.
  button->setAccessibleName(text.isEmpty() ? hint : text);
  button->setAccessibleDescription(hint);
  // Light captions: the page is dark.
  QPalette colours = button->palette();
  colours.setColor(QPalette::ButtonText, QColor(230, 232, 238));
  button->setPalette(colours);
  return button;
}

} // namespace

QString ProofProgressText(int64_t received, int64_t size) {
  // This also keeps the division below from dividing by zero.
  if (size <= 0)
    return QCoreApplication::translate("ProofPage", "%1 byte").arg(CountText(received));
  // The division rounds down, so 999 of 1000 bytes shows 99% and 100% appears only when everything
  // has arrived. More bytes than announced, say 1100 of 1000, would give 110 and is held at 100.
  const int64_t percent = std::clamp<int64_t>(received * 100 / size, 0, 100);
  return QString::number(percent) + QStringLiteral("%");
}

TProofPage::TProofPage(QWidget* parent)
    : QWidget(parent), ViewProvino_(new TProvinoControl(this)),
      btnPrior_(PageButton(this, tiPrior, QCoreApplication::translate("ProofPage", "Visualizza la foto precedente"))),
      btnAddToPreferite_(
          PageButton(this, tiFavourite, QCoreApplication::translate("ProofPage", "Aggiungi la foto alle preferite"))),
      btnNext_(PageButton(this, tiNext, QCoreApplication::translate("ProofPage", "Visualizza la foto successiva"))),
      btnSearch_(PageButton(this, tiSearch, QCoreApplication::translate("ProofPage", "Trova"),
                            QCoreApplication::translate("ProofPage", "Trova"))),
      lblNumeratore_(new QLabel(QCoreApplication::translate("ProofPage", kNoProofCounter), this)),
      lblFetching_(new QLabel(ViewProvino_)) {
  // The view is declared first in the class and so is built first, which the note needs because
  // the view is its parent. The buttons are created in the order they stand in the row, and Tab
  // follows that order.
  QFont font = lblNumeratore_->font();
  font.setPixelSize(14);
  font.setBold(true);
  lblNumeratore_->setFont(font);
  lblNumeratore_->setStyleSheet(QStringLiteral("color: rgb(230, 232, 238);"));
  QPalette black = ViewProvino_->palette();
  black.setColor(QPalette::Window, Qt::black);
  ViewProvino_->setPalette(black);

  lblFetching_->setObjectName("lblFetching");
  lblFetching_->setAlignment(Qt::AlignCenter);
  lblFetching_->setStyleSheet(QStringLiteral("color: white; background: rgba(20, 24, 36, 215); "
                                             "border: 1px solid rgb(93, 130, 194); padding: 10px 18px;"));
  QFont note = lblFetching_->font();
  note.setPixelSize(15);
  note.setBold(true);
  lblFetching_->setFont(note);
  lblFetching_->hide();
  // The filter tells the page when the view changes size, since no layout moves the note.
  ViewProvino_->installEventFilter(this);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 4, 8, 4);
  // Equal stretches at both ends keep the row centred at any width.
  buttons->addStretch(1);
  buttons->addWidget(btnPrior_);
  buttons->addWidget(btnAddToPreferite_);
  buttons->addWidget(btnNext_);
  buttons->addSpacing(16);
  buttons->addWidget(lblNumeratore_);
  buttons->addSpacing(16);
  buttons->addWidget(btnSearch_);
  buttons->addStretch(1);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(ViewProvino_, 1);
  column->addLayout(buttons);
}

void TProofPage::ShowFetching(const QString& numero, const QString& progress) {
  if (numero.isEmpty()) {
    lblFetching_->hide();
    return;
  }
  QString text = QCoreApplication::translate("ProofPage", "Scaricamento della foto %1 in corso...").arg(numero);
  if (!progress.isEmpty())
    text += QStringLiteral("  ") + progress;
  lblFetching_->setText(text);
  // The note must have its new size before it is placed, as the position depends on it: a note 300
  // wide in a view 800 wide goes to x = 250.
  lblFetching_->adjustSize();
  lblFetching_->move((ViewProvino_->width() - lblFetching_->width()) / 2,
                     (ViewProvino_->height() - lblFetching_->height()) / 2);
  lblFetching_->show();
  lblFetching_->raise();
}

bool TProofPage::eventFilter(QObject* watched, QEvent* event) {
  // A hidden note needs no moving, because ShowFetching centres it again before showing it.
  if (watched == ViewProvino_ && event->type() == QEvent::Resize && lblFetching_->isVisible())
    lblFetching_->move((ViewProvino_->width() - lblFetching_->width()) / 2,
                       (ViewProvino_->height() - lblFetching_->height()) / 2);
  // The event is passed on, not consumed, so the view still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void TProofPage::ShowNoProof() {
  ViewProvino_->Clear();
  // A note left from a running download would name a proof that is no longer shown.
  lblFetching_->hide();
  lblNumeratore_->setText(QCoreApplication::translate("ProofPage", kNoProofCounter));
}

} // namespace quorvi::ui
