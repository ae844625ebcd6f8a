#include "ui/customer/RichiestaCode.h"

#include "core/app/AppContext.h"
#include "core/customer/CodeRequest.h"
#include "core/customer/IdentityActivation.h"
#include "core/customer/LocalNames.h"
#include "core/files/Settings.h"
#include "ui/app/CoreText.h"
#include "ui/app/MsgBox.h"
#include "ui/app/WaitCursor.h"
#include "ui/app/WizardHeader.h"
#include "ui/customer/CodeEdit.h"
#include "ui/customer/ConnectionMode.h"
#include "ui/customer/CustomerFields.h"
#include "ui/customer/Informativa.h"
#include "ui/customer/ProgressHooks.h"
#include "ui/customer/RequestPages.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

void ShowFileError(const std::exception& error) {
  MsgBox({.Caption = "Quorvi",
          .Text = QString::fromLocal8Bit(error.what()),
          .Icon = MsgIcon::Error,
          .DefaultResult = mrOk,
          .Width = 450});
}

} // namespace

TForm_RichiestaCode::TForm_RichiestaCode(app::AppContext& context, QWidget* parent)
    : TLocalizedForm(parent), Context_(context), Notebook1_(new QStackedWidget(this)),
      btnInvia_(new QPushButton(QCoreApplication::translate("RichiestaCode", "Invia richiesta"), this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("RichiestaCode", "Annulla"), this)) {
  setObjectName("TForm_RichiestaCode");
  setWindowTitle(QCoreApplication::translate("RichiestaCode", "Richiesta codice di attivazione"));

  auto* header = new TWizardHeader(
      QCoreApplication::translate("RichiestaCode", "Benvenuto in Quorvi"),
      QCoreApplication::translate(
          "RichiestaCode",
          "Invia i tuoi dati per ricevere il codice di attivazione, oppure inserisci il codice ricevuto e clicca su "
          "\"Attiva\"."),
      this);
  AddRequestPages(Notebook1_, NewEntryPage(), Label12_);

  connect(btnInvia_, &QPushButton::clicked, this, &TForm_RichiestaCode::btnInviaClick);
  connect(btnAnnulla_, &QPushButton::clicked, this, &TForm_RichiestaCode::reject);

  LayOutRequestWindow(this, header, Notebook1_, btnInvia_, btnAnnulla_);
  setMinimumWidth(600);

  FormCreate();
}

QWidget* TForm_RichiestaCode::NewEntryPage() {
  auto* page = new QWidget(Notebook1_);
  page->setObjectName("pgAttiva");

  Fields_ = new TCustomerFields(false, page);
  auto* required = new QLabel(QCoreApplication::translate("RichiestaCode", "* Tutti i campi sono obbligatori!"), page);

  auto* consent = new QWidget(page);
  RadioButton1_ = new QRadioButton(QCoreApplication::translate("RichiestaCode", "Accetto"), consent);
  RadioButton2_ = new QRadioButton(QCoreApplication::translate("RichiestaCode", "Non accetto"), consent);
  RadioButton1_->setObjectName("RadioButton1");
  RadioButton2_->setObjectName("RadioButton2");
  RadioButton2_->setChecked(true);
  PhxLabel1_ = new QLabel(
      QCoreApplication::translate("RichiestaCode", "<a href=\"privacy\">Leggi la nota informativa</a>"), consent);
  PhxLabel1_->setObjectName("PhxLabel1");
  auto* consentColumn = new QVBoxLayout(consent);
  consentColumn->setContentsMargins(0, 0, 0, 0);
  consentColumn->addWidget(
      BoldLabel(QCoreApplication::translate("RichiestaCode", "Consenso al trattamento dei dati"), consent));
  auto* consentRow = new QHBoxLayout;
  consentColumn->addLayout(consentRow);
  consentRow->setContentsMargins(12, 0, 0, 0);
  consentRow->addWidget(RadioButton1_);
  consentRow->addWidget(RadioButton2_);
  consentRow->addStretch();
  consentRow->addWidget(PhxLabel1_);
  auto* consentNote =
      new QLabel(QCoreApplication::translate("RichiestaCode",
                                             " In mancanza del mio consenso il servizio non potrà essere erogato"),
                 page);

  auto* activation = new QWidget(page);
  Edit6_ = new QLineEdit(activation);
  Edit6_->setObjectName("Edit6");
  MakeCodeEdit(Edit6_);
  btnAttiva_ = new QPushButton(QCoreApplication::translate("RichiestaCode", "Attiva"), activation);
  btnAttiva_->setObjectName("btnAttiva");
  btnAttiva_->setEnabled(false);
  btnImpostaFtp_ = new QPushButton(QCoreApplication::translate("RichiestaCode", "Impostazioni..."), activation);
  btnImpostaFtp_->setObjectName("btnImpostaFtp");
  btnImpostaFtp_->hide();
  Label14_ = new QLabel(CoreText(customer::kActivationFailed), activation);
  Label14_->setObjectName("Label14");
  Label14_->setWordWrap(true);
  QPalette red = Label14_->palette();
  red.setColor(QPalette::WindowText, QColor(200, 0, 0));
  Label14_->setPalette(red);
  QFont bold = Label14_->font();
  bold.setBold(true);
  Label14_->setFont(bold);
  Label14_->hide();
  ProgressBar1_ = new QProgressBar(activation);
  ProgressBar1_->setObjectName("ProgressBar1");
  ProgressBar1_->setRange(0, 1000);
  ProgressBar1_->setTextVisible(false);
  ProgressBar1_->hide();
  auto* codeLabel = BoldLabel(QCoreApplication::translate("RichiestaCode", "Codice di attivazione"), activation);
  codeLabel->setBuddy(Edit6_);
  for (QPushButton* button : {btnAttiva_, btnImpostaFtp_})
    button->setAutoDefault(false);
  // A click on "Attiva" leaves the focus in the code field, for a retry.
  btnAttiva_->setFocusPolicy(Qt::TabFocus);
  // The error line, the settings button and the bar keep their room while hidden, so
  // nothing moves under the pointer when they come and go.
  for (QWidget* sometimes :
       {static_cast<QWidget*>(Label14_), static_cast<QWidget*>(btnImpostaFtp_), static_cast<QWidget*>(ProgressBar1_)}) {
    QSizePolicy policy = sometimes->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    sometimes->setSizePolicy(policy);
  }
  auto* activationGrid = new QGridLayout(activation);
  activationGrid->setContentsMargins(0, 0, 0, 0);
  activationGrid->addWidget(codeLabel, 0, 0);
  activationGrid->addWidget(Edit6_, 0, 1);
  activationGrid->addWidget(btnAttiva_, 0, 2);
  activationGrid->addWidget(btnImpostaFtp_, 0, 3);
  activationGrid->addWidget(Label14_, 1, 1, 1, 3);
  activationGrid->addWidget(ProgressBar1_, 2, 1, 1, 3);
  activationGrid->setColumnStretch(4, 1);
  Edit6_->setMinimumWidth(140);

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
  connect(RadioButton1_, &QRadioButton::toggled, this, &TForm_RichiestaCode::Edit1Change);
  connect(Edit6_, &QLineEdit::textChanged, this, &TForm_RichiestaCode::Edit6Change);
  connect(btnAttiva_, &QPushButton::clicked, this, &TForm_RichiestaCode::btnAttivaClick);
  connect(Edit6_, &QLineEdit::returnPressed, this, &TForm_RichiestaCode::btnAttivaClick);
  connect(btnImpostaFtp_, &QPushButton::clicked, this, &TForm_RichiestaCode::btnImpostaFtpClick);
  connect(PhxLabel1_, &QLabel::linkActivated, this, [this] { ShowInformativa(this, Context_.Settings); });
  return page;
}

void TForm_RichiestaCode::FormCreate() {
  Passive_ = true;
  std::error_code ec;
  const bool requested = std::filesystem::exists(Context_.MainDataFile, ec);
  Edit6_->setEnabled(requested);
  if (!requested)
    return;
  setWindowTitle(QCoreApplication::translate("RichiestaCode", "Attivazione"));
  Fields_->SetValues(StoredCustomer(Context_));
  Edit6_->clear();
  Edit6_->setFocus();
}

void TForm_RichiestaCode::Edit1Change() {
  btnInvia_->setEnabled(!Busy_ && Fields_->Complete() && RadioButton1_->isChecked());
}

void TForm_RichiestaCode::Edit6Change() {
  Label14_->hide();
  UpdateAttiva();
}

void TForm_RichiestaCode::UpdateAttiva() {
  btnAttiva_->setEnabled(!Busy_ && static_cast<size_t>(Edit6_->text().size()) == customer::kIdentityCodeLength);
}

void TForm_RichiestaCode::SetBusy(bool busy) {
  Busy_ = busy;
  btnAnnulla_->setEnabled(!busy);
  btnImpostaFtp_->setEnabled(!busy);
  Edit1Change();
  UpdateAttiva();
}

void TForm_RichiestaCode::btnInviaClick() {
  if (Busy_ || !btnInvia_->isEnabled())
    return;
  bool sent = false;
  std::string advice;
  SetBusy(true);
  try {
    TWaitCursor wait;
    sent = customer::SendFirstCodeRequest(Context_, Fields_->Values(), &advice);
  } catch (const std::exception& error) {
    SetBusy(false);
    ShowFileError(error);
    return;
  }
  SetBusy(false);
  if (sent) {
    pgOkBeforeShow();
    Notebook1_->setCurrentWidget(Label12_->parentWidget());
  } else {
    ShowRequestError(Notebook1_, advice);
  }
}

void TForm_RichiestaCode::pgOkBeforeShow() {
  btnInvia_->hide();
  btnAnnulla_->setText(QCoreApplication::translate("RichiestaCode", "Chiudi"));
  Label12_->setText(LabelText(CoreText(customer::CodeRequestSentText(true), {Fields_->Edit("Edit4")->text()})));
}

void TForm_RichiestaCode::btnAttivaClick() {
  if (Busy_ || !btnAttiva_->isEnabled())
    return;
  const std::string code = Edit6_->text().toStdString();
  files::UserReference user = StoredCustomer(Context_);
  const files::UserReference typed = Fields_->Values();
  user.FirstName = typed.FirstName;
  user.LastName = typed.LastName;
  user.Phone = typed.Phone;
  user.Mobile = typed.Mobile;
  user.Email = typed.Email;
  user.ServiceReference = typed.ServiceReference;
  user.IdentityName = typed.IdentityName;

  Label14_->hide();
  bool activated = false;
  std::string advice;
  SetBusy(true);
  {
    TWaitCursor wait;
    try {
      activated =
          customer::ActivateFirstIdentity(Context_, code, user, Passive_, ProgressBarHooks(ProgressBar1_), &advice);
    } catch (const std::exception&) {
      activated = false;
    }
  }
  SetBusy(false);
  if (activated) {
    done(mrOk);
    return;
  }
  Label14_->setText(CoreText(customer::kActivationFailed) +
                    (advice.empty() ? QString() : QStringLiteral("\n") + CoreText(advice)));
  Label14_->show();
  btnImpostaFtp_->show();
  Edit6_->setFocus();
  Edit6_->selectAll();
}

void TForm_RichiestaCode::btnImpostaFtpClick() {
  ShowConnectionMode(this, QString::fromStdString(Context_.Settings.StudioName), Passive_);
}

void TForm_RichiestaCode::reject() {
  if (!Busy_)
    done(mrCancel);
}

int ShowRichiestaCode(app::AppContext& context) {
  TForm_RichiestaCode form(context);
  return form.exec() == mrOk ? mrOk : mrCancel;
}

} // namespace quorvi::ui
