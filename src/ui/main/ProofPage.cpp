#include "ui/main/ProofPage.h"

#include "ui/app/ImageLists.h"
#include "ui/viewer/ProvinoControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

const char* const kNoProofCounter = "Foto: 00000   -  (0 di 0)";

QToolButton* PageButton(QWidget* parent, int icon, const QString& hint, const QString& text = {}) {
  auto* button = new QToolButton(parent);
  button->setIcon(ToolbarIcons().Icon(icon));
  button->setIconSize({28, 28});
  button->setToolTip(hint);
  button->setText(text);
  button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  // Light captions: the page is dark.
  QPalette colours = button->palette();
  colours.setColor(QPalette::ButtonText, QColor(230, 232, 238));
  button->setPalette(colours);
  return button;
}

} // namespace

TProofPage::TProofPage(QWidget* parent)
    : QWidget(parent),
      ViewProvino_(new TProvinoControl(this)),
      btnPrior_(PageButton(this, tiPrior, QStringLiteral("Visualizza la foto precedente"))),
      btnAddToPreferite_(PageButton(this, tiFavourite, QStringLiteral("Aggiungi la foto alle preferite"))),
      btnNext_(PageButton(this, tiNext, QStringLiteral("Visualizza la foto successiva"))),
      btnSearch_(PageButton(this, tiSearch, QStringLiteral("Trova"), QStringLiteral("Trova"))),
      lblNumeratore_(new QLabel(QString::fromLatin1(kNoProofCounter), this)) {
  QFont font = lblNumeratore_->font();
  font.setPixelSize(14);
  font.setBold(true);
  lblNumeratore_->setFont(font);
  lblNumeratore_->setStyleSheet(QStringLiteral("color: rgb(230, 232, 238);"));

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 4, 8, 4);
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

void TProofPage::ShowNoProof() {
  ViewProvino_->Clear();
  lblNumeratore_->setText(QString::fromLatin1(kNoProofCounter));
}

} // namespace quorvi::ui
