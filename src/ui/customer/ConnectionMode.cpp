/*
 * Asks for one of two modes with a pair of radio buttons and hands the answer back through a bool
 * reference. The constructor selects the mode passed in, RadioChange keeps the bold label in step
 * with the selection, and ShowConnectionMode runs the form modally and copies the choice out after
 * Ok.
 */
#include "ui/customer/ConnectionMode.h"

#include "ui/app/MsgBox.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvi::ui {

TForm_ConnectionMode::TForm_ConnectionMode(const QString& studioName, bool passive, QWidget* parent)
    : TLocalizedForm(parent),
      ModeLabel_(new QLabel(
          QCoreApplication::translate("ConnectionMode", "Modalità di collegamento al server ") + studioName, this)),
      rbAttiva_(new QRadioButton(QCoreApplication::translate("ConnectionMode", "Attiva"), this)),
      rbPassiva_(new QRadioButton(QCoreApplication::translate("ConnectionMode", "Passiva"), this)),
      btnOk_(new QPushButton(QCoreApplication::translate("ConnectionMode", "Ok"), this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("ConnectionMode", "Annulla"), this)) {
  setObjectName("TForm_ConnectionMode");
  setWindowTitle(QCoreApplication::translate("ConnectionMode", "Impostazioni Server"));
  ModeLabel_->setObjectName("Label1");
  rbAttiva_->setObjectName("rbAttiva");
  rbPassiva_->setObjectName("rbPassiva");
  btnOk_->setObjectName("btnOk");
  btnAnnulla_->setObjectName("btnAnnulla");
  auto* note =
      new QLabel(QCoreApplication::translate(
                     "ConnectionMode", "Modificare l'impostazione predefinita \"Passiva\" solo se non è possibile "
                                       "connettersi al server."),
                 this);
  note->setObjectName("lblNota");
  note->setWordWrap(true);

  // Connected before the first setChecked, so that the initial selection also passes through
  // RadioChange and gets its bold label. With passive false, rbAttiva_ turns bold and rbPassiva_,
  // never toggled, keeps its plain font.
  for (QRadioButton* radio : {rbAttiva_, rbPassiva_})
    connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) { RadioChange(radio, checked); });
  (passive ? rbPassiva_ : rbAttiva_)->setChecked(true);
  // The keyboard starts on the mode in use; the arrows change it.
  (passive ? rbPassiva_ : rbAttiva_)->setFocus();

  btnOk_->setDefault(true);
  connect(btnOk_, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnAnnulla_, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* radios = new QHBoxLayout;
  radios->setContentsMargins(16, 0, 0, 0);
  radios->setSpacing(24);
  radios->addWidget(rbAttiva_);
  radios->addWidget(rbPassiva_);
  radios->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnAnnulla_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 12);
  column->setSpacing(10);
  column->addWidget(ModeLabel_);
  column->addLayout(radios);
  column->addWidget(note);
  column->addLayout(buttons);
  // The heading contains the studio's name, so the width follows the content: a hint of 300 gives
  // 380, one of 450 stays 450.
  setFixedWidth(qMax(380, sizeHint().width()));
}

bool TForm_ConnectionMode::Passive() const {
  return rbPassiva_->isChecked();
}

// A switch calls this twice, since radios with the same parent exclude each other: once with false
// for the radio left and once with true for the one chosen.
void TForm_ConnectionMode::RadioChange(QRadioButton* radio, bool checked) {
  QFont font = radio->font();
  font.setBold(checked);
  radio->setFont(font);
}

int ShowConnectionMode(QWidget* parent, const QString& studioName, bool& passive) {
  TForm_ConnectionMode form(studioName, passive, parent);
  const int result = form.exec();
  if (result == mrOk)
    passive = form.Passive();
  // Leaving by Esc or the window's close button counts as mrCancel too, so callers have two
  // results to handle and passive changes with mrOk alone.
  return result == mrOk ? mrOk : mrCancel;
}

} // namespace quorvi::ui
