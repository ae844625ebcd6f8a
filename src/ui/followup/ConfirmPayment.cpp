/*
 * Builds the payment confirmation window and runs its one task, mailing a confirmation for the
 * order chosen in the list. The constructor builds both panels first, then FormCreate opens
 * Payment_ and fills the list, because the refresh at its end writes to widgets of both panels.
 * Payment_ holds the selected order: a row change passes the row's code to it, and
 * dsHistoryDataChange copies its state back to the labels and the send button. The handlers that
 * can fail run inside Guarded, and those that would interfere with a send first ask TTransferRun
 * whether one is running.
 */
#include "ui/followup/ConfirmPayment.h"

#include "core/net/MailFailure.h"
#include "core/orders/OrderTexts.h"
#include "ui/app/Aiuto.h"
#include "ui/app/ButtonKeys.h"
#include "ui/app/CoreText.h"
#include "ui/app/FileDialog.h"
#include "ui/app/FitWindow.h"
#include "ui/app/ImageLists.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WaitCursor.h"
#include "ui/app/WindowFormats.h"
#include "ui/app/WizardHeader.h"
#include "ui/followup/OrderListDelegate.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace quorvi::ui {

namespace {

constexpr int kOrderColumnWidth = 188;
const QColor kHintColour(0, 0, 128);
// The hints' blue as it reads on a dark window.
const QColor kHintColourOnDark(0x9d, 0xb8, 0xff);

void ShowMessage(const QString& text, MsgIcon icon) {
  MsgBox({.Caption = QStringLiteral("Quorvi"), .Text = text, .Icon = icon, .DefaultResult = mrOk, .Width = 440});
}

// Runs a handler of the window; an error is shown, never passed on to the event loop.
void Guarded(const std::function<void()>& handler) {
  // Standard exceptions show their own text, read in the local 8-bit encoding. Anything else has
  // no text to show, so the general payment failure message stands in.
  try {
    handler();
  } catch (const std::exception& error) {
    ShowMessage(QString::fromLocal8Bit(error.what()), MsgIcon::Error);
  } catch (...) {
    ShowMessage(CoreText(orders::texts::kPaymentFailed), MsgIcon::Error);
  }
}

// A hint in blue on the window's own background: navy on a light window, a light blue
// on a dark one, chosen again when the desktop's colours change.
class THintLabel : public QLabel {
public:
  // Picking_ already has its initial value when the constructor body runs, so the palette change
  // made here is held back by the flag like any later one.
  THintLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { PickColour(); }

protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    // Setting the palette in PickColour raises another PaletteChange on this same label. Without
    // the Picking_ test the two methods would call each other without end.
    if (event->type() == QEvent::PaletteChange && !Picking_)
      PickColour();
  }

private:
  void PickColour() {
    Picking_ = true;
    QPalette colours = palette();
    // Lightness runs from 0 to 255. A window grey of 240 is not below 128 and gets navy, while a
    // grey of 45 counts as dark and gets the light blue.
    const bool dark = colours.color(QPalette::Window).lightness() < 128;
    colours.setColor(QPalette::WindowText, dark ? kHintColourOnDark : kHintColour);
    setPalette(colours);
    Picking_ = false;
  }

  bool Picking_ = false;
};

QLabel* HintLabel(const QString& text, QWidget* parent) {
  auto* label = new THintLabel(text, parent);
  QFont font = label->font();
  font.setItalic(true);
  label->setFont(font);
  label->setWordWrap(true);
  return label;
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(caption);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the list or the
  // receipt field would then press one of them.
  button->setAutoDefault(false);
  return button;
}

QGroupBox* Panel(const QString& title, QWidget* parent) {
  auto* panel = new QGroupBox(title, parent);
  panel->setAccessibleName(title);
  return panel;
}

} // namespace

// Payment_ is only constructed here; the orders are read later, in FormCreate. An error there
// leaves the constructor, so the window never appears.
TForm_ConfirmPayment::TForm_ConfirmPayment(db::Tdm_Main& dm, const app::AppContext& context, QWidget* parent)
    : TLocalizedForm(parent), Payment_(dm, context), Context_(context) {
  setObjectName(QStringLiteral("TForm_ConfirmPayment"));
  setWindowTitle(QCoreApplication::translate("ConfirmPayment", "Conferma Pagamento"));
  setWindowIcon(ProgramIcon());

  auto* header = new TWizardHeader(
      QCoreApplication::translate("ConfirmPayment", "Conferma pagamento Ordine"),
      QCoreApplication::translate("ConfirmPayment", "Invio Mail di conferma del pagamento dell'ordine selezionato"),
      this);
  btnAnnulla_ = Button(QCoreApplication::translate("ConfirmPayment", "Chiudi"), "btnAnnulla", this);
  // The connection goes through the virtual reject, so the button is held back during a transfer
  // just as Escape is.
  connect(btnAnnulla_, &QPushButton::clicked, this, &TForm_ConfirmPayment::reject);

  auto* panels = new QHBoxLayout;
  panels->setContentsMargins(10, 10, 10, 0);
  panels->setSpacing(10);
  panels->addWidget(NewOrderPanel());
  // The list has a fixed width, so the mail panel gets the stretch and takes up the extra space
  // when the window is widened.
  panels->addWidget(NewMailPanel(), 1);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(10, 0, 10, 10);
  buttons->addStretch();
  buttons->addWidget(btnAnnulla_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(header);
  column->addLayout(panels, 1);
  column->addWidget(line);
  column->addLayout(buttons);
  // Needs both panels in place: it fills SG_ and then sets Values_ and btnInvia_, which are null
  // until NewOrderPanel and NewMailPanel have run.
  FormCreate();
  ConnectKeys();
  ResizeToFit(*this, {660, 430});
}

void TForm_ConfirmPayment::ConnectKeys() {
  // Qt's default tab order follows creation, and btnAnnulla_ is created before the panels. The
  // explicit chain starts at the list and puts the closing button last.
  ChainTabOrder({SG_, ReceiptEdit_, btnAllega_, btnDelAllegato_, btnInvia_, btnAnnulla_});
  SG_->setFocus();
  AddButtonKey(btnAllega_, QKeySequence(Qt::ALT | Qt::Key_A));
  AddButtonKey(btnDelAllegato_, QKeySequence(Qt::ALT | Qt::Key_R));
  AddButtonKey(btnInvia_, QKeySequence(Qt::ALT | Qt::Key_I));
  AddGuideKey(this, Context_);
}

QWidget* TForm_ConfirmPayment::NewOrderPanel() {
  QGroupBox* panel = Panel(QCoreApplication::translate("ConfirmPayment", "Elenco ordini"), this);
  SG_ = new QListWidget(panel);
  SG_->setObjectName(QStringLiteral("SG"));
  SG_->setAccessibleName(QCoreApplication::translate("ConfirmPayment", "Elenco ordini"));
  // A view does not take ownership of its delegate, so the list is made its parent and deletes it.
  SG_->setItemDelegate(new TOrderListDelegate(SG_));
  SG_->setSelectionMode(QAbstractItemView::SingleSelection);
  SG_->setUniformItemSizes(true);
  SG_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SG_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The width leaves the order column its full 188 pixels beside the frame and the scroll bar.
  // With a frame of 1 and a bar of 17 this is 188 + 2 + 17 = 207. The bar is kept visible so that
  // the column does not change width with the number of orders.
  SG_->setFixedWidth(kOrderColumnWidth + 2 * SG_->frameWidth() + SG_->verticalScrollBar()->sizeHint().width());
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(SG_);
  // Connected before the list is filled, which is why FormCreate blocks the list's signals while
  // it adds rows.
  connect(SG_, &QListWidget::currentRowChanged, this, [this](int row) { Guarded([this, row] { SGSelection(row); }); });
  return panel;
}

QWidget* TForm_ConfirmPayment::NewMailPanel() {
  QGroupBox* panel = Panel(QCoreApplication::translate("ConfirmPayment", "Mail di conferma"), this);
  // The position in this array is the index into Values_, and the accessors and
  // dsHistoryDataChange rely on it: 0 number, 1 date, 2 amount, 3 Nome, 4 Cognome. The texts are
  // only marked for translation here and are looked up in the loop below.
  const char* captions[5] = {
      QT_TRANSLATE_NOOP("ConfirmPayment", "Numero Ordine:"), QT_TRANSLATE_NOOP("ConfirmPayment", "Data:"),
      QT_TRANSLATE_NOOP("ConfirmPayment", "Importo:"), QT_TRANSLATE_NOOP("ConfirmPayment", "Nome:"),
      QT_TRANSLATE_NOOP("ConfirmPayment", "Cognome:")};
  const char* names[5] = {"lblNumOrdine", "lblDataOrd", "lblImporto", "lblNome", "lblCognome"};
  auto* values = new QGridLayout;
  values->setContentsMargins(12, 0, 0, 0);
  values->setHorizontalSpacing(12);
  for (int i = 0; i < 5; ++i) {
    auto* caption = new QLabel(QCoreApplication::translate("ConfirmPayment", captions[i]), panel);
    Values_[i] = new QLabel(panel);
    Values_[i]->setObjectName(QString::fromLatin1(names[i]));
    Values_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = Values_[i]->font();
    bold.setBold(true);
    Values_[i]->setFont(bold);
    // The buddy link tells assistive tools which caption belongs to the value.
    caption->setBuddy(Values_[i]);
    values->addWidget(caption, i, 0);
    values->addWidget(Values_[i], i, 1);
  }
  values->setColumnStretch(1, 1);

  ReceiptEdit_ = new QLineEdit(panel);
  ReceiptEdit_->setObjectName(QStringLiteral("Edit1"));
  ReceiptEdit_->setAccessibleName(QCoreApplication::translate("ConfirmPayment", "Ricevuta del pagamento"));
  // The path can be changed only through the file dialog or the remove button, never by typing.
  ReceiptEdit_->setReadOnly(true);
  btnAllega_ = Button(QCoreApplication::translate("ConfirmPayment", "Allega"), "btnAllega", panel);
  btnDelAllegato_ = Button(QCoreApplication::translate("ConfirmPayment", "Rimuovi"), "btnDelAllegato", panel);
  btnDelAllegato_->setEnabled(false);
  auto* attachment = new QHBoxLayout;
  attachment->setContentsMargins(12, 0, 0, 0);
  attachment->addWidget(ReceiptEdit_, 1);
  attachment->addWidget(btnAllega_);
  attachment->addWidget(btnDelAllegato_);

  btnInvia_ = Button(QCoreApplication::translate("ConfirmPayment", "Invia"), "btnInvia", panel);
  // Stays disabled until dsHistoryDataChange finds that Payment_ can send.
  btnInvia_->setEnabled(false);
  auto* send = new QHBoxLayout;
  send->setContentsMargins(12, 0, 0, 0);
  send->addStretch();
  send->addWidget(btnInvia_);

  auto* layout = new QVBoxLayout(panel);
  layout->setSpacing(6);
  layout->addWidget(
      HintLabel(QCoreApplication::translate("ConfirmPayment", "Selezionare l'ordine dall'elenco a sinistra"), panel));
  layout->addLayout(values);
  layout->addSpacing(10);
  layout->addWidget(HintLabel(
      QCoreApplication::translate("ConfirmPayment", "Se in possesso allegare la ricevuta del pagamento"), panel));
  layout->addLayout(attachment);
  layout->addSpacing(10);
  layout->addWidget(HintLabel(QCoreApplication::translate("ConfirmPayment", "Invia la conferma di pagamento"), panel));
  layout->addLayout(send);
  layout->addStretch();

  connect(btnAllega_, &QPushButton::clicked, this, [this] { Guarded([this] { btnAllegaClick(); }); });
  connect(btnDelAllegato_, &QPushButton::clicked, this, [this] { Guarded([this] { btnDelAllegatoClick(); }); });
  // textChanged also fires when code sets the text, unlike textEdited. The remove button therefore
  // follows both the file dialog and the clear call.
  connect(ReceiptEdit_, &QLineEdit::textChanged, this, &TForm_ConfirmPayment::Edit1Change);
  connect(btnInvia_, &QPushButton::clicked, this, [this] { Guarded([this] { btnInviaClick(); }); });
  return panel;
}

void TForm_ConfirmPayment::FormCreate() {
  Payment_.Open();
  const QIcon icon = img_32().Icon(kOrderIcon);
  // Adding the first rows and setting the current one would otherwise call SGSelection halfway
  // through the fill. The single refresh at the end takes its place.
  SG_->blockSignals(true);
  SG_->clear();
  for (const orders::ConfirmedOrderRow& row : Payment_.Rows()) {
    // Passing SG_ as the parent appends the item and hands its ownership to the list.
    auto* item = new QListWidgetItem(icon, QString::fromStdString(row.ListText()), SG_);
    // The order code travels with the row, so SGSelection does not depend on the row number
    // matching a position in Payment_.
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(row.Code));
    // A screen reader says the number and the date, not the separator between them.
    item->setData(Qt::AccessibleTextRole, item->text().replace(QLatin1Char(';'), QStringLiteral(", ")));
  }
  if (SG_->count() > 0)
    SG_->setCurrentRow(0);
  SG_->blockSignals(false);
  dsHistoryDataChange();
}

void TForm_ConfirmPayment::SGSelection(int row) {
  // The list reports row -1 when it has no current item; there is no code to read then.
  if (row < 0)
    return;
  const qlonglong code = SG_->item(row)->data(Qt::UserRole).toLongLong();
  // Selecting is skipped when Payment_ already holds this order, but the panel is refreshed either
  // way.
  if (code != Payment_.SelectedCode())
    Payment_.Select(code);
  dsHistoryDataChange();
}

void TForm_ConfirmPayment::dsHistoryDataChange() {
  btnInvia_->setEnabled(Payment_.CanSend());
  const orders::PaymentOrderView view = Payment_.Current();
  const bool any = Payment_.CanSend();
  Values_[0]->setText(QString::fromStdString(view.Number));
  Values_[1]->setText(QString::fromStdString(view.Date));
  // With no order that can be sent the amount stays blank, where formatting it would show a figure
  // for no order.
  Values_[2]->setText(any ? EuroText(view.Amount) : QString());
  Values_[3]->setText(QString::fromStdString(view.Nome));
  Values_[4]->setText(QString::fromStdString(view.Cognome));
}

void TForm_ConfirmPayment::btnAllegaClick() {
  if (TTransferRun::Running(this))
    return;
  QFileDialog dialog(this, QCoreApplication::translate("ConfirmPayment", "Allega"));
  FitFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(
      {QCoreApplication::translate("ConfirmPayment", "PDF File (*.pdf)"), QStringLiteral("JPEG (*.JPG)")});
  dialog.setDefaultSuffix(QStringLiteral("PDF"));
  // Cancelling leaves an earlier attachment as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  // Setting the text fires Edit1Change, which enables the remove button and updates the tip.
  ReceiptEdit_->setText(dialog.selectedFiles().constFirst());
}

void TForm_ConfirmPayment::btnDelAllegatoClick() {
  if (!TTransferRun::Running(this))
    ReceiptEdit_->clear();
}

void TForm_ConfirmPayment::Edit1Change() {
  btnDelAllegato_->setEnabled(!ReceiptEdit_->text().isEmpty());
  // A long path shows its end, the file name; the whole path is in the tip.
  ReceiptEdit_->setToolTip(ReceiptEdit_->text());
}

void TForm_ConfirmPayment::btnInviaClick() {
  // Drops a second request that arrives while a send is running, and one made when there is
  // nothing to send.
  if (TTransferRun::Running(this) || !Payment_.CanSend())
    return;
  const QString receipt = ReceiptEdit_->text();
  orders::PaymentSendResult result = orders::PaymentSendResult::Refused;
  // The wait cursor and the transfer run live only in this block, so both have ended before a
  // message is shown. A standard exception from the send is turned into a refusal and gets the
  // same message and advice.
  try {
    TWaitCursor wait;
    TTransferRun run(this);
    run.KeepResponsive();
    // encodeName turns the text into the bytes the file system uses for names. Without an
    // attachment the path passed is empty.
    result = Payment_.Send(std::filesystem::path(QFile::encodeName(receipt).toStdString()));
  } catch (const std::exception&) {
    result = orders::PaymentSendResult::Refused;
  }
  // The buttons and labels are set again from the current state before the outcome is shown,
  // whatever it was.
  Edit1Change();
  dsHistoryDataChange();
  switch (result) {
  case orders::PaymentSendResult::Sent: ShowMessage(CoreText(orders::texts::kPaymentSent), MsgIcon::Information); break;
  case orders::PaymentSendResult::Refused:
    ShowMessage(WithAdvice(CoreText(orders::texts::kPaymentFailed), Payment_.FailureAdvice()), MsgIcon::Information);
    break;
  case orders::PaymentSendResult::ReceiptUnreadable:
    ShowMessage(CoreText(orders::texts::kReceiptUnreadable, {receipt}), MsgIcon::Error);
    break;
  }
}

// Escape and the close box also arrive here. While a transfer runs the request is ignored, so the
// form and its Payment_ are not torn down under the send.
void TForm_ConfirmPayment::reject() {
  if (!TTransferRun::Running(this))
    done(mrCancel);
}

int ShowConfirmPayment(db::Tdm_Main& dm, const app::AppContext& context, QWidget* parent) {
  // This value is returned when the constructor throws, so a failed opening looks to the caller
  // like a closed window.
  int result = mrCancel;
  Guarded([&] {
    TForm_ConfirmPayment form(dm, context, parent);
    result = form.exec();
  });
  return result;
}

} // namespace quorvi::ui
