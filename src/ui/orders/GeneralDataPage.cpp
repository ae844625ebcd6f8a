/*
 * Shows the customer's data beside a two-page wizard, with the school's copy options or the
 * delivery and payment modes. The constructor builds the widgets once; Refresh then fills them
 * from the order session and ends in ShowModes, which picks the wizard page. User choices go the
 * other way, through RunAction to the session or the summary, and the page is then read again from
 * the order. Filling_ separates the two directions, so that showing a mode isn't taken for
 * choosing one.
 */
#include "ui/orders/GeneralDataPage.h"

#include "core/orders/CustomerTexts.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/OrderTexts.h"
#include "ui/app/CoreText.h"
#include "ui/app/WindowFormats.h"
#include "ui/app/WizardHeader.h"
#include "ui/orders/PageParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// Indexes in WizardPages_. They must match the order in which BuildWizard adds the pages: school
// first, modes second.
constexpr int kSchoolPage = 0, kModesPage = 1;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Gives the panel its layout and returns it for the caller to fill. An empty title leaves out the
// heading.
QVBoxLayout* Panel(const QString& title, QWidget* panel) {
  panel->setObjectName("panel");
  auto* body = new QVBoxLayout(panel);
  body->setContentsMargins(8, 6, 8, 8);
  body->setSpacing(4);
  if (!title.isEmpty()) {
    auto* heading = new QLabel(title, panel);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(30, 52, 100);"));
    body->addWidget(heading);
  }
  return body;
}

QLabel* Label(QWidget* parent, bool bold = false) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// Works on a copy of the widget's own font, so its size and family stay as they are.
void SetBold(QWidget* widget, bool bold) {
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

} // namespace

// Builds the two columns with widths in the ratio 4 to 5 and the summary button below both. The
// customer's texts stay empty here until Refresh sets them.
TGeneralDataPage::TGeneralDataPage(orders::OrderEditor& editor, QWidget* parent)
    : TOrderPage(editor, orders::kPageGeneralData, parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setSpacing(8);
  grid->addWidget(BuildCustomer(), 0, 0);
  grid->addWidget(BuildWizard(), 0, 1);
  grid->setColumnStretch(0, 4);
  grid->setColumnStretch(1, 5);
  auto* buttons = new QHBoxLayout;
  btnSummary_ = new QPushButton(QCoreApplication::translate("GeneralDataPage", "Riepilogo ordine"), this);
  btnSummary_->setAccessibleName(btnSummary_->text());
  buttons->addStretch(1);
  buttons->addWidget(btnSummary_);
  grid->addLayout(buttons, 1, 0, 1, 2);
  grid->setRowStretch(0, 1);
  connect(btnSummary_, &QPushButton::clicked, this, [this] { emit ShowPageRequested(orders::kPageSummary); });
}

QWidget* TGeneralDataPage::BuildCustomer() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);

  CustomerPanel_ = new TBoxPanel(column);
  QVBoxLayout* body = Panel(QCoreApplication::translate("GeneralDataPage", "Dati personali"), CustomerPanel_);
  Name_ = Label(CustomerPanel_, true);
  PersonalData_ = Label(CustomerPanel_);
  btnCustomer_ = new QPushButton(QCoreApplication::translate("GeneralDataPage", "Aggiungi"), CustomerPanel_);
  body->addWidget(Name_);
  body->addWidget(PersonalData_);
  body->addWidget(btnCustomer_, 0, Qt::AlignLeft);
  layout->addWidget(CustomerPanel_);

  DeliveryPanel_ = new TBoxPanel(column);
  body = Panel(QCoreApplication::translate("GeneralDataPage", "Indirizzo di consegna"), DeliveryPanel_);
  DeliveryName_ = Label(DeliveryPanel_, true);
  DeliveryAddress_ = Label(DeliveryPanel_);
  body->addWidget(DeliveryName_);
  body->addWidget(DeliveryAddress_);
  layout->addWidget(DeliveryPanel_);
  layout->addStretch(1);

  // QLabel has no double-click signal, so the page watches the four labels through eventFilter.
  for (QLabel* label : {Name_, PersonalData_, DeliveryName_, DeliveryAddress_}) {
    label->setToolTip(QCoreApplication::translate("GeneralDataPage", "Doppio clic per modificare i dati"));
    label->installEventFilter(this);
  }
  connect(btnCustomer_, &QPushButton::clicked, this, [this] { EditCustomer(); });
  return column;
}

// Builds both wizard pages at once, whichever the order needs; ShowModes switches between them.
// The shipping cost and the cash on delivery fee are put into the descriptions here and aren't
// read again by Refresh.
QWidget* TGeneralDataPage::BuildWizard() {
  Wizard_ = new TBoxPanel(this);
  // No title, because Header_ carries the heading. The margins are then cleared at the top and
  // sides so that the header reaches the panel's edges.
  QVBoxLayout* body = Panel({}, Wizard_);
  body->setContentsMargins(0, 0, 0, 8);
  Header_ = new TWizardHeader({}, {}, Wizard_);
  body->addWidget(Header_);
  WizardPages_ = new QStackedWidget(Wizard_);
  // With a larger font the modes' descriptions may need more than the page's height.
  auto* scroll = new QScrollArea(Wizard_);
  scroll->setFrameShape(QFrame::NoFrame);
  // Keeps the scroll area itself out of the tab order, so that Tab goes straight to the boxes and
  // buttons inside.
  scroll->setFocusPolicy(Qt::NoFocus);
  // The stack follows the viewport's width, which lets the labels wrap; this is why no horizontal
  // scroll bar is needed.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(WizardPages_);
  body->addWidget(scroll, 1);

  auto* school = new QWidget(WizardPages_);
  auto* schoolRows = new QVBoxLayout(school);
  schoolRows->setContentsMargins(16, 8, 12, 8);
  Print_ = new QCheckBox(QCoreApplication::translate("GeneralDataPage", "Stampa"), school);
  Mail_ = new QCheckBox(QCoreApplication::translate("GeneralDataPage", "Invia una mail"), school);
  // Checked before the toggled signal is connected, so the default doesn't send
  // SchoolChoicesChanged while the page is being built.
  Mail_->setChecked(true);
  for (QCheckBox* box : {Print_, Mail_}) {
    box->setAccessibleName(box->text());
    SetBold(box, box->isChecked());
    schoolRows->addWidget(box, 0, Qt::AlignLeft);
    connect(box, &QCheckBox::toggled, this, [this] { SchoolBoxToggled(); });
  }
  schoolRows->addStretch(1);
  WizardPages_->addWidget(school);

  auto* modes = new QWidget(WizardPages_);
  auto* modeRows = new QVBoxLayout(modes);
  modeRows->setContentsMargins(16, 8, 12, 8);
  modeRows->setSpacing(2);
  ModeGroup_ = new QButtonGroup(this);
  const orders::OrderState& state = Editor().Session().State();
  CardMinimum_ = Label(modes);
  CardMinimum_->setText(CoreText(orders::texts::kCardModesMinimum));
  CardMinimum_->setStyleSheet(QStringLiteral("color: rgb(150, 60, 0);"));
  CardMinimum_->setContentsMargins(0, 6, 0, 2);
  // Modes_ and ModeLabels_ are filled by position but looked up by stored mode minus one, so
  // kModeChoices must hold the modes 1 to 5 in order: ModeButton(3) returns Modes_[2], made from
  // kModeChoices[2]. The first choice must not be a card mode, because the card test looks at the
  // one before it.
  for (size_t i = 0; i < db::kModeChoices.size(); ++i) {
    const db::OrderMode mode = db::kModeChoices[i];
    // The card minimum is told above the card modes.
    if (mode.IsCard() && !db::kModeChoices[i - 1].IsCard())
      modeRows->addWidget(CardMinimum_);
    Modes_[i] = new QRadioButton(CoreText(orders::ModeInfo(mode).Caption), modes);
    Modes_[i]->setAccessibleName(Modes_[i]->text());
    ModeLabels_[i] = Label(modes);
    ModeLabels_[i]->setText(
        CoreText(orders::ModeInfo(mode).Description, {EuroText(state.ShipCost), EuroText(state.CashOnDeliveryFee)}));
    ModeLabels_[i]->setContentsMargins(22, 0, 0, 8);
    // The stored mode is the button's id, which idToggled hands to ModeToggled.
    ModeGroup_->addButton(Modes_[i], mode.Stored());
    modeRows->addWidget(Modes_[i], 0, Qt::AlignLeft);
    modeRows->addWidget(ModeLabels_[i]);
  }
  modeRows->addStretch(1);
  WizardPages_->addWidget(modes);
  connect(ModeGroup_, &QButtonGroup::idToggled, this, [this](int mode, bool checked) { ModeToggled(mode, checked); });
  return Wizard_;
}

int TGeneralDataPage::WizardPage() const {
  return WizardPages_->currentIndex();
}

bool TGeneralDataPage::SchoolPrint() const {
  return Print_->isChecked();
}

bool TGeneralDataPage::SchoolMail() const {
  return Mail_->isChecked();
}

// Reads everything again from the session, so it can be called after any change. A customer below
// 0 means none is chosen yet, and the button then offers to add one. A locked order disables the
// customer panel and the wizard but not the delivery panel, whose labels still get double clicks;
// eventFilter checks for that.
void TGeneralDataPage::Refresh() {
  orders::OrderSession& session = Editor().Session();
  const orders::CustomerTexts customer = orders::ReadCustomerTexts(session.Anagrafica());
  Name_->setText(Text(customer.Name));
  PersonalData_->setText(Text(customer.PersonalData));
  DeliveryName_->setText(Text(customer.DeliveryName));
  DeliveryAddress_->setText(Text(customer.DeliveryAddress));
  btnCustomer_->setText(session.Customer() < 0 ? QCoreApplication::translate("GeneralDataPage", "Aggiungi")
                                               : QCoreApplication::translate("GeneralDataPage", "Modifica"));
  btnCustomer_->setAccessibleName(btnCustomer_->text());
  const bool locked = session.Locked();
  CustomerPanel_->setEnabled(!locked);
  Wizard_->setEnabled(!locked);
  ShowModes();
}

// Brings the wizard into line with the order's mode. A school order needs just the heading and its
// own page, so the work on the mode buttons is skipped for it.
void TGeneralDataPage::ShowModes() {
  const db::OrderMode mode = Editor().Session().State().FormOrderMode;
  const bool school = mode.IsSchool();
  WizardPages_->setCurrentIndex(school ? kSchoolPage : kModesPage);
  Header_->Title()->setText(school ? QCoreApplication::translate(
                                         "GeneralDataPage", "Modalità di Stampa dell'ordine da consegnare alla scuola")
                                   : QCoreApplication::translate("GeneralDataPage", "Consegna e pagamento"));
  Header_->Note()->setText(
      school
          ? QCoreApplication::translate(
                "GeneralDataPage",
                "Sarà creato un file PDF con l'ordine, se vuoi puoi anche stamparlo sulla tua stampante "
                "e/o inviarlo alla tua Mail")
          : QCoreApplication::translate(
                "GeneralDataPage", "Prima di procedere con la conferma dell’ordine è necessario scegliere la modalità "
                                   "di consegna e pagamento"));
  Header_->Note()->show();
  // Set before the early return, so that the delivery address is hidden for a school too.
  DeliveryPanel_->setVisible(!school && Editor().Summary().DeliveryAddressShown());
  if (school)
    return;
  // When the card modes aren't available their buttons and descriptions are disabled and the note
  // on the minimum appears above them.
  const bool cards = Editor().Summary().CardModesEnabled();
  CardMinimum_->setVisible(!cards);
  // setChecked makes the group emit idToggled, which would land in ModeToggled and choose the mode
  // again; the flag holds it off until the loop is done.
  Filling_ = true;
  for (const db::OrderMode m : db::kModeChoices) {
    QRadioButton* button = ModeButton(m.Stored());
    const bool enabled = !m.IsCard() || cards;
    button->setEnabled(enabled);
    ModeLabel(m.Stored())->setEnabled(enabled);
    button->setChecked(m == mode);
    // Compared with the order's mode, not with isChecked: in an exclusive group Qt ignores
    // unchecking the current button. Going from mode 1 to 3, button 1 stays checked until the loop
    // reaches button 3.
    SetBold(button, m == mode);
    ModeLabel(m.Stored())->setStyleSheet(m == mode ? QStringLiteral("color: navy;") : QStringLiteral("color: black;"));
  }
  Filling_ = false;
}

// A change in the group arrives twice, once for the button that loses the mark and once for the
// one that gains it; only the second counts.
void TGeneralDataPage::ModeToggled(int mode, bool checked) {
  if (Filling_ || !checked)
    return;
  RunAction([this, mode] { Editor().Summary().ChooseMode(db::OrderMode::FromStored(mode)); });
  // Shows the mode the order holds after the action, which need not be the one clicked.
  ShowModes();
  DeliveryPanel_->setVisible(Editor().Summary().DeliveryAddressShown());
}

// Serves both boxes and sends both states each time, so a listener needn't remember the other one.
// The choices are kept in the boxes alone, not written to the order here.
void TGeneralDataPage::SchoolBoxToggled() {
  for (QCheckBox* box : {Print_, Mail_})
    SetBold(box, box->isChecked());
  emit SchoolChoicesChanged(Print_->isChecked(), Mail_->isChecked());
}

// Does nothing until the page's owner has set ChooseCustomer. The registry opens only if
// GuardOpenOrder agrees, and any result but 1 leaves the order as it was.
void TGeneralDataPage::EditCustomer() {
  if (!ChooseCustomer)
    return;
  RunAction([this] {
    orders::OrderSession& session = Editor().Session();
    if (!session.GuardOpenOrder())
      return;
    const int64_t current = session.Customer();
    // Starts as the current customer, so a registry that answers OK without setting it keeps the
    // same one.
    int64_t chosen = current;
    if (ChooseCustomer(current, chosen) != 1)
      return;
    session.ChangeCustomer(chosen);
    Refresh();
  });
}

// The double click is consumed even when the panel is disabled, so on a locked order it has no
// effect.
bool TGeneralDataPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == Name_ || watched == PersonalData_ || watched == DeliveryName_ || watched == DeliveryAddress_)) {
    if (CustomerPanel_->isEnabled())
      EditCustomer();
    return true;
  }
  return TOrderPage::eventFilter(watched, event);
}

} // namespace quorvi::ui
