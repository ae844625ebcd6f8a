#pragma once
// "Richiesta codice": the customer asks the studio by mail for the code of a further
// identity or of a service. The stored personal data are shown read-only; the service
// reference and the place are typed here. Nothing is stored.
//
// Threading: GUI thread only; sending blocks.
#include "core/customer/CodeRequest.h"
#include "ui/app/LocalizedForms.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::ui {

class TCustomerFields;
class TWizardHeader;

class TForm_RichiestaCodeIS : public TLocalizedForm {
  Q_OBJECT
public:
  TForm_RichiestaCodeIS(const app::AppContext& context, customer::CodeRequestKind kind, QWidget* parent = nullptr);

  TCustomerFields* Fields() const { return Fields_; }
  TWizardHeader* Header() const { return Header_; }
  QStackedWidget* Pages() const { return Pages_; }
  QPushButton* InviaButton() const { return btnInvia_; }
  QPushButton* AnnullaButton() const { return btnAnnulla_; }
  QLabel* SentText() const { return SentText_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Edit5Change();
  void btnInviaClick();
  void pgOkBeforeShow();

  const app::AppContext& Context_;
  customer::CodeRequestKind Kind_;
  TWizardHeader* Header_;
  QStackedWidget* Pages_;
  TCustomerFields* Fields_;
  QLabel* SentText_ = nullptr;
  QPushButton* btnInvia_;
  QPushButton* btnAnnulla_;
};

// Shows the window for an identity (0) or a service (1) code; the result is 2 when left
// with "Annulla" or "Chiudi".
int ShowRichiestaCodeIS(QWidget* parent, const app::AppContext& context, customer::CodeRequestKind kind);

} // namespace quorvi::ui
