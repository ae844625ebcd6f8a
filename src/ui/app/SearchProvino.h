#pragma once
// "Trova": asks for a photo number of at most five digits.
//
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

class QLineEdit;
class QPushButton;

namespace quorvi::ui {

inline constexpr int kPhotoNumberDigits = 5;

// What a key does to the number edit.
enum class TSearchKey { Accept, Discard, Confirm };
// Digits, Backspace and Tab reach the edit; Enter asks to close; every other key is
// dropped.
TSearchKey SearchKeyAction(int key);

class TForm_SearchProvino : public TLocalizedForm {
  Q_OBJECT
public:
  explicit TForm_SearchProvino(QWidget* parent = nullptr);

  QLineEdit* Edit() const { return Edit_; }
  QPushButton* TrovaButton() const { return Trova_; }
  QPushButton* AnnullaButton() const { return Annulla_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QLineEdit* Edit_;
  QPushButton* Trova_;
  QPushButton* Annulla_;
};

// Shows "Trova" modally; true when closed with OK. text always receives the edit's text.
bool SearchDialog(QString& text, QWidget* parent = nullptr);

} // namespace quorvi::ui
