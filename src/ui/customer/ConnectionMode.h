#pragma once
// "Impostazioni Server": the customer picks the active or passive FTP connection mode.
//
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace quorvi::ui {

class TForm_ConnectionMode : public TLocalizedForm {
  Q_OBJECT
public:
  TForm_ConnectionMode(const QString& studioName, bool passive, QWidget* parent = nullptr);

  bool Passive() const;
  QLabel* ModeLabel() const { return ModeLabel_; }
  QRadioButton* AttivaButton() const { return rbAttiva_; }
  QRadioButton* PassivaButton() const { return rbPassiva_; }
  QPushButton* OkButton() const { return btnOk_; }
  QPushButton* AnnullaButton() const { return btnAnnulla_; }

private:
  // The selected radio's label is bold, the other plain.
  void RadioChange(QRadioButton* radio, bool checked);

  QLabel* ModeLabel_;
  QRadioButton* rbAttiva_;
  QRadioButton* rbPassiva_;
  QPushButton* btnOk_;
  QPushButton* btnAnnulla_;
};

// Shows the dialog with the radio of `passive` selected. On Ok (1) `passive` takes the
// choice; on Annulla (2) it stays.
int ShowConnectionMode(QWidget* parent, const QString& studioName, bool& passive);

} // namespace quorvi::ui
