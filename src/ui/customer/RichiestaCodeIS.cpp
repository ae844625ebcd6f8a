/*
 * Mails a request for the code of an identity or of a service, with the wording and the request
 * itself chosen by one kind value. The constructor builds the entry page, adds the result pages
 * and fills the fields from a copy of the stored customer. Field changes switch the send button,
 * and btnInviaClick passes the values to a worker, then turns to the sent page or the error page.
 * keyPressEvent gives Enter the meaning that fits the page: send while the send button is there,
 * close once it is hidden.
 */
#include "ui/customer/RichiestaCodeIS.h"

#include "core/app/AppContext.h"
#include "core/files/Settings.h"
#include "ui/app/Aiuto.h"
#include "ui/app/CoreText.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WaitCursor.h"
#include "ui/app/WizardHeader.h"
#include "ui/customer/CustomerFields.h"
#include "ui/customer/CustomerKeys.h"
#include "ui/customer/RequestPages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// Serves both the window title and the header band. Identity is the tested case; another kind gets
// the service wording, so a new kind would need its own branch here and in HeaderSubtitle.
QString HeaderTitle(customer::CodeRequestKind kind) {
  return kind == customer::CodeRequestKind::Identity
             ? QCoreApplication::translate("RichiestaCodeIS", "Richiesta Codice Identità")
             : QCoreApplication::translate("RichiestaCodeIS", "Richiesta codice servizio");
}

QString HeaderSubtitle(customer::CodeRequestKind kind) {
  return kind == customer::CodeRequestKind::Identity
             ? QCoreApplication::translate(
                   "RichiestaCodeIS",
                   "Inserisci tutti i dati e invia la richiesta del codice di attivazione per l'identità")
             : QCoreApplication::translate(
                   "RichiestaCodeIS",
                   "Inserisci tutti i dati e invia la richiesta del codice di attivazione per il servizio");
}

} // namespace

// The context is kept by reference and must outlive the window. The texts use the `kind`
// parameter, and Fields_ starts without a parent because its page does not exist until the
// constructor's body.
TForm_RichiestaCodeIS::TForm_RichiestaCodeIS(const app::AppContext& context, customer::CodeRequestKind kind,
                                             QWidget* parent)
    : TLocalizedForm(parent), Context_(context), Kind_(kind),
      Header_(new TWizardHeader(HeaderTitle(kind), HeaderSubtitle(kind), this)), Pages_(new QStackedWidget(this)),
      Fields_(new TCustomerFields(true)),
      btnInvia_(new QPushButton(QCoreApplication::translate("RichiestaCodeIS", "Invia richiesta"), this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("RichiestaCodeIS", "Annulla"), this)) {
  setObjectName("TForm_RichiestaCodeIS");
  setWindowTitle(HeaderTitle(kind));
  Pages_->setObjectName("Notebook1");

  auto* pgAttiva = new QWidget(Pages_);
  pgAttiva->setObjectName("pgAttiva");
  // From here the page owns the fields; until this call nothing would delete them.
  Fields_->setParent(pgAttiva);
  QFont bold = Fields_->ServiceLabel()->font();
  bold.setBold(true);
  Fields_->ServiceLabel()->setFont(bold);
  auto* required =
      new QLabel(QCoreApplication::translate("RichiestaCodeIS", "* Tutti i campi sono obbligatori!"), pgAttiva);
  auto* entry = new QVBoxLayout(pgAttiva);
  entry->setContentsMargins(20, 16, 20, 8);
  entry->addWidget(Fields_);
  entry->addWidget(required);
  entry->addStretch();
  // Sets SentText_, which pgOkBeforeShow and the switch to the sent page dereference.
  AddRequestPages(Pages_, pgAttiva, SentText_);

  connect(btnInvia_, &QPushButton::clicked, this, &TForm_RichiestaCodeIS::btnInviaClick);
  // The base reject closes with QDialog::Rejected, which is 0; ShowRichiestaCodeIS turns that into
  // mrCancel.
  connect(btnAnnulla_, &QPushButton::clicked, this, &QDialog::reject);
  connect(Fields_, &TCustomerFields::Changed, this, &TForm_RichiestaCodeIS::Edit5Change);

  LayOutRequestWindow(this, Header_, Pages_, btnInvia_, btnAnnulla_, 640);
  AddGuideKey(this, Context_);

  // A local copy is adjusted for display. The old reference is emptied so that it is not sent with
  // a new request, the active identity's title is offered as the place, and the stored customer
  // stays as it was.
  files::UserReference shown = StoredCustomer(context);
  shown.ServiceReference.clear();
  shown.IdentityName = context.ActiveIdentity.Title;
  // Runs after Changed is connected and the window is laid out, so a change it signals reaches
  // Edit5Change and sets the button to match the fields.
  Fields_->SetValues(shown);
  // The stored data are only shown: the first thing to type is the reference.
  Fields_->Edit("Edit5")->setFocus();
}

// Other keys go to the base class, which keeps Escape working. There is no code field here, so
// apart from a focused button Enter acts on the whole window.
void TForm_RichiestaCodeIS::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
    return TLocalizedForm::keyPressEvent(event);
  // Enter sends the request, or closes once it is sent.
  if (PressFocusedButton())
    return;
  // While fields are missing the send button is visible but disabled, so neither branch applies
  // and Enter does nothing. The closing branch needs the explicit hide done in pgOkBeforeShow.
  if (btnInvia_->isVisible() && btnInvia_->isEnabled())
    btnInviaClick();
  else if (btnInvia_->isHidden())
    btnAnnulla_->click();
}

void TForm_RichiestaCodeIS::Edit5Change() {
  btnInvia_->setEnabled(Fields_->Complete());
}

// Sends what the fields hold and turns the page. The handler tests completeness itself, so it does
// not depend on the button's state when called from the keyboard.
void TForm_RichiestaCodeIS::btnInviaClick() {
  if (!Fields_->Complete())
    return;
  bool sent = false;
  std::string advice;
  // Read on the GUI thread before the worker starts, because the worker must not touch widgets.
  // The lambda borrows these locals by reference, so they are declared outside the block that runs
  // it.
  const files::UserReference fields = Fields_->Values();
  {
    TWaitCursor wait;
    TTransferRun run(this);
    // Only the settings are read there; the window stays painted meanwhile.
    run.RunOnWorker([&] { sent = customer::SendCodeRequest(Context_, Kind_, fields, &advice); });
  }
  // The cursor and the transfer have ended with the block above, so the page turns in a window
  // that takes input again.
  if (sent) {
    pgOkBeforeShow();
    Pages_->setCurrentWidget(SentText_->parentWidget());
    return;
  }
  // The send button keeps its state on the error page, and another press sends the same fields
  // again.
  ShowRequestError(Pages_, advice);
}

// Must run before the page is turned, so the text is in place when it appears. Hiding the send
// button also tells keyPressEvent that Enter now closes.
void TForm_RichiestaCodeIS::pgOkBeforeShow() {
  btnInvia_->hide();
  btnAnnulla_->setText(QCoreApplication::translate("RichiestaCodeIS", "Chiudi"));
  // The flag is false here and true in the first-run dialog, so the two windows ask for different
  // sent texts.
  SentText_->setText(LabelText(CoreText(customer::CodeRequestSentText(false), {Fields_->Edit("Edit4")->text()})));
}

// Translates the result: leaving the window gives QDialog::Rejected, 0, which callers receive as
// mrCancel, 2. Another result would pass through unchanged.
int ShowRichiestaCodeIS(QWidget* parent, const app::AppContext& context, customer::CodeRequestKind kind) {
  TForm_RichiestaCodeIS form(context, kind, parent);
  return form.exec() == QDialog::Rejected ? mrCancel : form.result();
}

} // namespace quorvi::ui
