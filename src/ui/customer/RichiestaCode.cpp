/*
 * Lets a customer without an identity mail a request for a code, or type the code received and
 * activate it. The constructor builds the entry page, adds the two result pages behind it, lays
 * out the window and ends with FormCreate, which picks the request or the activation as the
 * starting point. Field and consent changes switch btnInvia_, code changes switch btnAttiva_, and
 * the two click handlers test those buttons again because Enter reaches them too. Both handlers
 * hold a TTransferRun on this window while they work; reject and the Enter handling look for it
 * and do nothing meanwhile. A sent request or a failed one turns the page, whereas a failed
 * activation stays on the entry page for another try.
 */
#include "ui/customer/RichiestaCode.h"

#include "core/app/AppContext.h"
#include "core/customer/CodeRequest.h"
#include "core/customer/IdentityActivation.h"
#include "core/customer/LocalNames.h"
#include "core/files/Settings.h"
#include "ui/app/Aiuto.h"
#include "ui/app/CoreText.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WaitCursor.h"
#include "ui/app/WizardHeader.h"
#include "ui/customer/CodeEdit.h"
#include "ui/customer/ConnectionMode.h"
#include "ui/customer/CustomerFields.h"
#include "ui/customer/CustomerKeys.h"
#include "ui/customer/Informativa.h"
#include "ui/customer/ProgressHooks.h"
#include "ui/customer/RequestPages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// The label's own font is copied and only its weight changed, so family and size stay those of the
// desktop. The parent owns the label.
QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// The exception text is decoded with the system's local encoding, unlike the UTF-8 strings read
// with fromStdString elsewhere in the dialog.
void ShowFileError(const std::exception& error) {
  MsgBox({.Caption = "Quorvi",
          .Text = QString::fromLocal8Bit(error.what()),
          .Icon = MsgIcon::Error,
          .DefaultResult = mrOk,
          .Width = 450});
}

} // namespace

// The steps depend on each other: NewEntryPage needs Pages_ as its parent, AddRequestPages fills
// SentText_ for pgOkBeforeShow, and FormCreate comes last because it fills and focuses fields that
// must exist with their signals connected.
TForm_RichiestaCode::TForm_RichiestaCode(app::AppContext& context, QWidget* parent)
    : TLocalizedForm(parent), Context_(context), Pages_(new QStackedWidget(this)),
      btnInvia_(new QPushButton(QCoreApplication::translate("RichiestaCode", "Invia richiesta"), this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("RichiestaCode", "Annulla"), this)) {
  setObjectName("TForm_RichiestaCode");
  setWindowTitle(QCoreApplication::translate("RichiestaCode", "Richiesta codice di attivazione"));
  Pages_->setObjectName("Notebook1");

  auto* header = new TWizardHeader(
      QCoreApplication::translate("RichiestaCode", "Benvenuto in Quorvi"),
      QCoreApplication::translate(
          "RichiestaCode",
          "Invia i tuoi dati per ricevere il codice di attivazione, oppure inserisci il codice ricevuto e clicca su "
          "\"Attiva\"."),
      this);
  // SentText_ is passed by reference and is null until this call returns; pgOkBeforeShow relies on
  // it.
  AddRequestPages(Pages_, NewEntryPage(), SentText_);

  // Cancel goes through this class's reject, so the button obeys the same busy check as Escape and
  // the close box.
  connect(btnInvia_, &QPushButton::clicked, this, &TForm_RichiestaCode::btnInviaClick);
  connect(btnAnnulla_, &QPushButton::clicked, this, &TForm_RichiestaCode::reject);

  LayOutRequestWindow(this, header, Pages_, btnInvia_, btnAnnulla_, 600);
  AddGuideKey(this, Context_);

  FormCreate();
}

// Builds the page that holds both ways in: personal data with consent above the line, the code and
// its activation below it. The signals are connected at the end, when the widgets their slots
// touch have been created.
QWidget* TForm_RichiestaCode::NewEntryPage() {
  auto* page = new QWidget(Pages_);
  page->setObjectName("pgAttiva");

  Fields_ = new TCustomerFields(false, page);
  auto* required = new QLabel(QCoreApplication::translate("RichiestaCode", "* Tutti i campi sono obbligatori!"), page);

  auto* consent = new QWidget(page);
  // The two radio buttons share one parent, which makes them exclude each other; moving one to
  // another parent would let both be checked.
  AcceptButton_ = new QRadioButton(QCoreApplication::translate("RichiestaCode", "Accetto"), consent);
  DeclineButton_ = new QRadioButton(QCoreApplication::translate("RichiestaCode", "Non accetto"), consent);
  AcceptButton_->setObjectName("RadioButton1");
  DeclineButton_->setObjectName("RadioButton2");
  // Refusal is preset, so consent takes a deliberate click: Edit1Change keeps the request button
  // off while "Accetto" is unchecked, even with complete fields.
  DeclineButton_->setChecked(true);
  // The href is just a marker. The label does not open links by itself, so a click emits
  // linkActivated, and the handler below shows the notice whatever the href says.
  PrivacyLink_ = new QLabel(
      QCoreApplication::translate("RichiestaCode", "<a href=\"privacy\">Leggi la nota informativa</a>"), consent);
  PrivacyLink_->setObjectName("PhxLabel1");
  // Tab reaches the link and Enter follows it.
  PrivacyLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  auto* consentColumn = new QVBoxLayout(consent);
  consentColumn->setContentsMargins(0, 0, 0, 0);
  consentColumn->addWidget(
      BoldLabel(QCoreApplication::translate("RichiestaCode", "Consenso al trattamento dei dati"), consent));
  auto* consentRow = new QHBoxLayout;
  consentColumn->addLayout(consentRow);
  consentRow->setContentsMargins(12, 0, 0, 0);
  consentRow->addWidget(AcceptButton_);
  consentRow->addWidget(DeclineButton_);
  consentRow->addStretch();
  consentRow->addWidget(PrivacyLink_);
  auto* consentNote =
      new QLabel(QCoreApplication::translate("RichiestaCode",
                                             " In mancanza del mio consenso il servizio non potrà essere erogato"),
                 page);

  auto* activation = new QWidget(page);
  IdentityCodeEdit_ = new QLineEdit(activation);
  IdentityCodeEdit_->setObjectName("Edit6");
  MakeCodeEdit(IdentityCodeEdit_);
  btnAttiva_ = new QPushButton(QCoreApplication::translate("RichiestaCode", "Attiva"), activation);
  btnAttiva_->setObjectName("btnAttiva");
  btnAttiva_->setEnabled(false);
  btnImpostaFtp_ = new QPushButton(QCoreApplication::translate("RichiestaCode", "Impostazioni..."), activation);
  btnImpostaFtp_->setObjectName("btnImpostaFtp");
  btnImpostaFtp_->hide();
  // The label is created with its failure text although hidden, because the room kept for it below
  // is worked out from its content; an empty label would reserve too little.
  ActivationErrorLabel_ = new QLabel(CoreText(customer::kActivationFailed), activation);
  ActivationErrorLabel_->setObjectName("Label14");
  ActivationErrorLabel_->setWordWrap(true);
  SetErrorText(ActivationErrorLabel_, QColor(200, 0, 0));
  QFont bold = ActivationErrorLabel_->font();
  bold.setBold(true);
  ActivationErrorLabel_->setFont(bold);
  ActivationErrorLabel_->hide();
  ActivationProgress_ = new QProgressBar(activation);
  ActivationProgress_->setObjectName("ProgressBar1");
  ActivationProgress_->setRange(0, 1000);
  ActivationProgress_->setTextVisible(false);
  ActivationProgress_->hide();
  // As the field's buddy, the label passes the focus to the code field when its mnemonic is used,
  // if a translation gives it one.
  auto* codeLabel = BoldLabel(QCoreApplication::translate("RichiestaCode", "Codice di attivazione"), activation);
  codeLabel->setBuddy(IdentityCodeEdit_);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then click one of
  // them. Here keyPressEvent and returnPressed decide what Enter does.
  for (QPushButton* button : {btnAttiva_, btnImpostaFtp_})
    button->setAutoDefault(false);
  // A click on "Attiva" leaves the focus in the code field, for a retry.
  btnAttiva_->setFocusPolicy(Qt::TabFocus);
  // The error line, the settings button and the bar keep their room while hidden, so
  // nothing moves under the pointer when they come and go.
  for (QWidget* sometimes : {static_cast<QWidget*>(ActivationErrorLabel_), static_cast<QWidget*>(btnImpostaFtp_),
                             static_cast<QWidget*>(ActivationProgress_)}) {
    // The policy is read, changed and set back, so each widget keeps its own stretching behaviour
    // and gains just the retained size.
    QSizePolicy policy = sometimes->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    sometimes->setSizePolicy(policy);
  }
  auto* activationGrid = new QGridLayout(activation);
  activationGrid->setContentsMargins(0, 0, 0, 0);
  activationGrid->addWidget(codeLabel, 0, 0);
  activationGrid->addWidget(IdentityCodeEdit_, 0, 1);
  activationGrid->addWidget(btnAttiva_, 0, 2);
  activationGrid->addWidget(btnImpostaFtp_, 0, 3);
  // The error line and the bar start under the code field and span columns 1 to 3, as far as the
  // settings button.
  activationGrid->addWidget(ActivationErrorLabel_, 1, 1, 1, 3);
  activationGrid->addWidget(ActivationProgress_, 2, 1, 1, 3);
  // Column 4 holds no widget. It takes the spare width, so the field and its buttons stay together
  // on the left when the window grows.
  activationGrid->setColumnStretch(4, 1);
  IdentityCodeEdit_->setMinimumWidth(140);

  auto* line = new QFrame(page);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);

  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(20, 14, 20, 6);
  column->addWidget(Fields_);
  column->addWidget(required);
  column->addSpacing(6);
  column->addWidget(consent);
  column->addWidget(consentNote);
  column->addSpacing(6);
  column->addWidget(line);
  column->addSpacing(6);
  column->addWidget(activation);
  column->addStretch();

  connect(Fields_, &TCustomerFields::Changed, this, &TForm_RichiestaCode::Edit1Change);
  // One button's signal is enough: choosing "Non accetto" unchecks this one, which toggles it as
  // well.
  connect(AcceptButton_, &QRadioButton::toggled, this, &TForm_RichiestaCode::Edit1Change);
  connect(IdentityCodeEdit_, &QLineEdit::textChanged, this, &TForm_RichiestaCode::Edit6Change);
  connect(btnAttiva_, &QPushButton::clicked, this, &TForm_RichiestaCode::btnAttivaClick);
  // Enter in the field takes the same path as the button. btnAttivaClick tests the button's state,
  // so an incomplete code does nothing.
  connect(IdentityCodeEdit_, &QLineEdit::returnPressed, this, &TForm_RichiestaCode::btnAttivaClick);
  connect(btnImpostaFtp_, &QPushButton::clicked, this, &TForm_RichiestaCode::btnImpostaFtpClick);
  connect(PrivacyLink_, &QLabel::linkActivated, this, [this] { ShowInformativa(this, Context_.Settings); });
  return page;
}

// Decides between first request and activation by the presence of the main data file. Without it
// the code field is disabled and the focus goes to the name; with it the title changes, the stored
// data fill the fields and the focus goes to the code.
void TForm_RichiestaCode::FormCreate() {
  Passive_ = true;
  std::error_code ec;
  // This overload reports trouble through ec instead of throwing. A path that cannot be examined
  // gives false and is treated as no request made yet.
  const bool requested = std::filesystem::exists(Context_.MainDataFile, ec);
  IdentityCodeEdit_->setEnabled(requested);
  if (!requested) {
    // What a new customer types first is their name.
    Fields_->Edit("Edit1")->setFocus();
    return;
  }
  setWindowTitle(QCoreApplication::translate("RichiestaCode", "Attivazione"));
  Fields_->SetValues(StoredCustomer(Context_));
  IdentityCodeEdit_->clear();
  IdentityCodeEdit_->setFocus();
}

// Runs on field changes and on the consent toggle. Both conditions must hold: complete fields with
// "Non accetto" checked leave the button off.
void TForm_RichiestaCode::Edit1Change() {
  btnInvia_->setEnabled(Fields_->Complete() && AcceptButton_->isChecked());
}

// The failure message belongs to the previous code, so the first edit after a refusal takes it
// away.
void TForm_RichiestaCode::Edit6Change() {
  ActivationErrorLabel_->hide();
  UpdateAttiva();
}

// The length must match exactly. With the 11 characters the header gives, 10 leave the button off,
// the 11th turns it on, and a 12th would turn it off again.
void TForm_RichiestaCode::UpdateAttiva() {
  btnAttiva_->setEnabled(static_cast<size_t>(IdentityCodeEdit_->text().size()) == customer::kIdentityCodeLength);
}

// Pending events run during the transfer, so a second click can arrive before the first has
// finished; the Running test drops it.
void TForm_RichiestaCode::btnInviaClick() {
  if (TTransferRun::Running(this) || !btnInvia_->isEnabled())
    return;
  bool sent = false;
  std::string advice;
  // The values are taken from the widgets here, on the GUI thread, and the worker gets this copy.
  // Widgets must not be touched from another thread.
  const files::UserReference fields = Fields_->Values();
  try {
    TWaitCursor wait;
    TTransferRun run(this);
    // Only the settings are read there; the window stays painted meanwhile.
    run.RunOnWorker([&] { sent = customer::SendFirstCodeRequest(Context_, fields, &advice); });
  } catch (const std::exception& error) {
    // An exception leaves the current page and the fields as they were, so the customer can try
    // again. A refused mail is reported through `sent` and gets its own page instead.
    ShowFileError(error);
    return;
  }
  if (sent) {
    pgOkBeforeShow();
    // The label's parent is the pgOk page itself. setCurrentWidget needs a widget that is in the
    // stack, so the label must stay a direct child of that page.
    Pages_->setCurrentWidget(SentText_->parentWidget());
  } else {
    // The request button is left visible and enabled, so pressing it on the error page reads the
    // fields again and sends once more.
    ShowRequestError(Pages_, advice);
  }
}

// Prepares the window before pgOk is shown. With the request button explicitly hidden, the other
// one closes the window, and keyPressEvent reads that hidden state to let Enter close it as well.
void TForm_RichiestaCode::pgOkBeforeShow() {
  btnInvia_->hide();
  btnAnnulla_->setText(QCoreApplication::translate("RichiestaCode", "Chiudi"));
  // The address is read from the field as it stands after sending, and the text passes through
  // LabelText for its line ends.
  SentText_->setText(LabelText(CoreText(customer::CodeRequestSentText(true), {Fields_->Edit("Edit4")->text()})));
}

void TForm_RichiestaCode::btnAttivaClick() {
  if (TTransferRun::Running(this) || !btnAttiva_->isEnabled())
    return;
  const std::string code = IdentityCodeEdit_->text().toStdString();
  // The stored record is the base and the seven typed values are laid over it, so whatever else
  // the record holds reaches the activation unchanged.
  files::UserReference user = StoredCustomer(Context_);
  const files::UserReference typed = Fields_->Values();
  user.FirstName = typed.FirstName;
  user.LastName = typed.LastName;
  user.Phone = typed.Phone;
  user.Mobile = typed.Mobile;
  user.Email = typed.Email;
  user.ServiceReference = typed.ServiceReference;
  user.IdentityName = typed.IdentityName;

  ActivationErrorLabel_->hide();
  bool activated = false;
  std::string advice;
  {
    // The braces end the transfer and the wait cursor before the outcome is handled. By the time
    // the dialog closes or shows the error, Running is false and the window takes input again.
    TWaitCursor wait;
    TTransferRun run(this);
    try {
      activated = customer::ActivateFirstIdentity(Context_, code, user, Passive_,
                                                  ProgressBarHooks(run, ActivationProgress_), &advice);
    } catch (const std::exception&) {
      // An exception counts as a refusal and its text is dropped; the customer sees the general
      // failure message, with the advice when some was written.
      activated = false;
    }
  }
  if (activated) {
    done(mrOk);
    return;
  }
  // The text is rebuilt from the fixed message on each failure, so advice never piles up. With
  // empty advice it is one line, otherwise the advice follows on a new line.
  ActivationErrorLabel_->setText(CoreText(customer::kActivationFailed) +
                                 (advice.empty() ? QString() : QStringLiteral("\n") + CoreText(advice)));
  ActivationErrorLabel_->show();
  // The connection settings appear after a first failure and stay visible from then on; nothing
  // hides the button again.
  btnImpostaFtp_->show();
  IdentityCodeEdit_->setFocus();
  // The refused code is selected, so typing a new one replaces it.
  IdentityCodeEdit_->selectAll();
}

// The chosen mode is kept in Passive_ and takes effect at the next btnAttivaClick, which hands it
// to the activation. No retry starts from here.
void TForm_RichiestaCode::btnImpostaFtpClick() {
  ShowConnectionMode(this, QString::fromStdString(Context_.Settings.StudioName), Passive_);
}

// Handles both Enter keys itself and leaves the others to the base class. A line edit passes Enter
// on after emitting returnPressed, so without the focus test one press in the code field could
// activate and then send a request too.
void TForm_RichiestaCode::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
    return TLocalizedForm::keyPressEvent(event);
  // Enter in the code field has activated already; elsewhere it sends the request, or
  // closes once it is sent.
  if (TTransferRun::Running(this) || PressFocusedButton() || QApplication::focusWidget() == IdentityCodeEdit_)
    return;
  // isHidden is true just after an explicit hide, whereas isVisible is also false when the window
  // is not shown. A visible but disabled request button matches neither branch, so Enter does
  // nothing.
  if (btnInvia_->isVisible() && btnInvia_->isEnabled())
    btnInviaClick();
  else if (btnInvia_->isHidden())
    btnAnnulla_->click();
}

// Closing during a transfer would destroy the window while the blocked handler still uses its
// members. done(mrCancel) replaces the base class's result of 0.
void TForm_RichiestaCode::reject() {
  if (!TTransferRun::Running(this))
    done(mrCancel);
}

// The dialog lives on the stack for one run, so its connection mode is gone afterwards. A result
// other than mrOk is reported as mrCancel.
int ShowRichiestaCode(app::AppContext& context) {
  TForm_RichiestaCode form(context);
  return form.exec() == mrOk ? mrOk : mrCancel;
}

} // namespace quorvi::ui
