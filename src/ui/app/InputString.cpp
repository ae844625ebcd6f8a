/*
 * Builds the note dialog and runs it modally. Each change of the edit rewrites the label with the
 * current length, and the two buttons end the dialog as accepted or rejected, which InputNote
 * turns into its result.
 */
#include "ui/app/InputString.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quorvi::ui {

QString NoteLabelInitial() {
  return QCoreApplication::translate("InputString", "Note del cliente:  (max 128  caratteri)");
}

QString NoteCounterText(int length) {
  return QCoreApplication::translate("InputString", "Note del cliente: ( %1 di 128 Caratteri )").arg(length);
}

TForm_InputString::TForm_InputString(QWidget* parent)
    : TLocalizedForm(parent), Label_(new QLabel(NoteLabelInitial(), this)), Edit_(new QLineEdit(this)),
      Applica_(new QPushButton(QCoreApplication::translate("InputString", "&Applica"), this)),
      Annulla_(new QPushButton(QCoreApplication::translate("InputString", "&Annulla"), this)) {
  setObjectName("TForm_InputString");
  setWindowTitle(QCoreApplication::translate("InputString", "Inserisci note"));
  // Applies to preset text too: 200 characters passed to InputNote are cut to 128.
  Edit_->setMaxLength(kNoteMaxLength);
  Edit_->setMinimumWidth(360);
  // The label above counts characters; the field's own name stays put.
  Edit_->setAccessibleName(QCoreApplication::translate("InputString", "Note del cliente"));
  // The signal fires only on a real change, so an empty preset leaves the initial label, while a
  // preset of 5 characters already shows 5 when the dialog opens.
  connect(Edit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { Label_->setText(NoteCounterText(static_cast<int>(text.size()))); });
  connect(Applica_, &QPushButton::clicked, this, &QDialog::accept);
  connect(Annulla_, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label_, 0, 0, 1, 3);
  grid->addWidget(Edit_, 1, 0, 1, 3);
  grid->addWidget(Applica_, 2, 1);
  grid->addWidget(Annulla_, 2, 2);
}

bool InputNote(QString& text, QWidget* parent) {
  TForm_InputString dialog(parent);
  dialog.Edit()->setText(text);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Written back on cancel as well, so the caller must check the result before using the text.
  text = dialog.Edit()->text();
  return accepted;
}

} // namespace quorvi::ui
