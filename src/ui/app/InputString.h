#pragma once
// "Inserisci note": the customer's note, at most 128 characters, with a live counter.
//
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvi::ui {

inline constexpr int kNoteMaxLength = 128;

// The label before the first change, and the counter after every change.
QString NoteLabelInitial();
QString NoteCounterText(int length);

class TForm_InputString : public TLocalizedForm {
  Q_OBJECT
public:
  explicit TForm_InputString(QWidget* parent = nullptr);

  QLabel* Label() const { return Label_; }
  QLineEdit* Edit() const { return Edit_; }
  QPushButton* ApplicaButton() const { return Applica_; }
  QPushButton* AnnullaButton() const { return Annulla_; }

private:
  QLabel* Label_;
  QLineEdit* Edit_;
  QPushButton* Applica_;
  QPushButton* Annulla_;
};

// Shows the dialog with the edit preset to text; true when closed with "&Applica".
// text receives the edit's content either way.
bool InputNote(QString& text, QWidget* parent = nullptr);

} // namespace quorvi::ui
