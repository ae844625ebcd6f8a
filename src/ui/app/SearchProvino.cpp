/*
 * Builds the number dialog and sorts its keys. A key typed in the edit meets eventFilter first,
 * which uses SearchKeyAction to swallow what has no use there; Enter passes on to keyPressEvent,
 * which accepts the dialog only when the edit holds text. SearchDialog runs it modally and hands
 * the text back.
 */
#include "ui/app/SearchProvino.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace quorvi::ui {

TSearchKey SearchKeyAction(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter)
    return TSearchKey::Confirm;
  // Only the key code counts, not the modifiers: Ctrl+V arrives as V and is dropped, as are Delete
  // and the arrow keys.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Backspace || key == Qt::Key_Tab)
    return TSearchKey::Accept;
  return TSearchKey::Discard;
}

TForm_SearchProvino::TForm_SearchProvino(QWidget* parent)
    : TLocalizedForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Edit_(new QLineEdit(this)), Trova_(new QPushButton(QCoreApplication::translate("SearchProvino", "Trova"), this)),
      Annulla_(new QPushButton(QCoreApplication::translate("SearchProvino", "Annulla"), this)) {
  setObjectName("TForm_SearchProvino");
  setWindowTitle(QCoreApplication::translate("SearchProvino", "Trova"));

  auto* header = new QLabel(QCoreApplication::translate("SearchProvino", "<b>Trova Provino</b>"), this);
  auto* instruction = new QLabel(
      QCoreApplication::translate("SearchProvino", "Immetti il numero del provino e clicca su \"Trova\""), this);
  auto* label = new QLabel(QCoreApplication::translate("SearchProvino", "Numero provino"), this);
  Edit_->setObjectName("edtNumero");
  Edit_->setMaxLength(kPhotoNumberDigits);
  // Pasted text obeys the same rule as typed keys.
  Edit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), Edit_));
  Edit_->installEventFilter(this);
  label->setBuddy(Edit_);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then click
  // one; switched off, Enter is left to keyPressEvent.
  for (QPushButton* button : {Trova_, Annulla_})
    button->setAutoDefault(false);
  connect(Trova_, &QPushButton::clicked, this, &QDialog::accept);
  connect(Annulla_, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(header, 0, 0, 1, 3);
  grid->addWidget(instruction, 1, 0, 1, 3);
  grid->addWidget(label, 2, 0);
  grid->addWidget(Edit_, 2, 1, 1, 2);
  grid->addWidget(Trova_, 3, 1);
  grid->addWidget(Annulla_, 3, 2);
}

bool TForm_SearchProvino::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape and Shift+Tab are no typing: they close the dialog or go back a control.
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Backtab)
      return false;
    // Enter goes on to the dialog; dropped keys stop here.
    return SearchKeyAction(key->key()) == TSearchKey::Discard;
  }
  return TLocalizedForm::eventFilter(watched, event);
}

void TForm_SearchProvino::keyPressEvent(QKeyEvent* event) {
  // Enter on an empty edit is consumed without effect, so the dialog stays open. Other keys,
  // Escape among them, get the base class's handling.
  if (SearchKeyAction(event->key()) == TSearchKey::Confirm) {
    if (!Edit_->text().isEmpty())
      accept();
    return;
  }
  TLocalizedForm::keyPressEvent(event);
}

bool SearchDialog(QString& text, QWidget* parent) {
  TForm_SearchProvino dialog(parent);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // The number stays text, so "007" keeps its zeros; after a cancel it replaces the caller's old
  // value too.
  text = dialog.Edit()->text();
  return accepted;
}

} // namespace quorvi::ui
