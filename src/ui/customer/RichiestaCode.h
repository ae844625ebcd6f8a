#pragma once
// The first-run dialog: with no identity yet, the customer either mails a request for
// a code with their data and consent, or types the code received and activates their
// first identity. Leaving it ends the program.
//
// Threading: GUI thread only; sending and activating block, letting pending events run.
#include "ui/app/LocalizedForms.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::ui {

class TCustomerFields;

class TForm_RichiestaCode : public TLocalizedForm {
  Q_OBJECT
public:
  explicit TForm_RichiestaCode(app::AppContext& context, QWidget* parent = nullptr);

  // The FTP connection mode of the activation download; passive until changed with
  // "Impostazioni...".
  bool Passive() const { return Passive_; }

  TCustomerFields* Fields() const { return Fields_; }
  QStackedWidget* Pages() const { return Pages_; }
  QRadioButton* AccettoButton() const { return AcceptButton_; }
  QRadioButton* NonAccettoButton() const { return DeclineButton_; }
  QLineEdit* CodeEdit() const { return IdentityCodeEdit_; }
  QLabel* ErrorLabel() const { return ActivationErrorLabel_; }
  QLabel* SentText() const { return SentText_; }
  // "Leggi la nota informativa": opens the privacy notice.
  QLabel* PrivacyLink() const { return PrivacyLink_; }
  QProgressBar* ProgressBar() const { return ActivationProgress_; }
  QPushButton* InviaButton() const { return btnInvia_; }
  QPushButton* AnnullaButton() const { return btnAnnulla_; }
  QPushButton* AttivaButton() const { return btnAttiva_; }
  QPushButton* ImpostaFtpButton() const { return btnImpostaFtp_; }

public slots:
  // Cancel, also from the close box and Escape; ignored while the server is busy.
  void reject() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QWidget* NewEntryPage();
  void FormCreate();
  void Edit1Change();
  void Edit6Change();
  // "Attiva" takes exactly 11 characters.
  void UpdateAttiva();
  void btnInviaClick();
  void pgOkBeforeShow();
  void btnAttivaClick();
  void btnImpostaFtpClick();

  app::AppContext& Context_;
  bool Passive_ = true;
  QStackedWidget* Pages_;
  TCustomerFields* Fields_ = nullptr;
  QRadioButton* AcceptButton_ = nullptr;
  QRadioButton* DeclineButton_ = nullptr;
  QLabel* PrivacyLink_ = nullptr;
  QLineEdit* IdentityCodeEdit_ = nullptr;
  QPushButton* btnAttiva_ = nullptr;
  QLabel* ActivationErrorLabel_ = nullptr;
  QPushButton* btnImpostaFtp_ = nullptr;
  QProgressBar* ActivationProgress_ = nullptr;
  QLabel* SentText_ = nullptr;
  QPushButton* btnInvia_;
  QPushButton* btnAnnulla_;
};

// Shows the first-run dialog: 1 once an identity is active, 2 when the customer leaves.
int ShowRichiestaCode(app::AppContext& context);

} // namespace quorvi::ui
