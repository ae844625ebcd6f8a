/*
 * Shows past orders with their details, and lets the user print one, open its PDF, mail its
 * confirmation again or choose it for reopening. History_ holds the selected order and decides
 * what may be done with it; the list only passes it a code, and dsHistoryDataChange then redraws
 * the panel and buttons from it. The constructor must build the details panel before FillGrid,
 * whose closing refresh writes to those labels. Reopening does not happen here: the window ends
 * with a result, and ShowOrderHistory hands the code to its caller. Printing, PDF and mail work
 * runs inside Reported, which turns exceptions into messages.
 */
#include "ui/followup/OrderHistory.h"

#include "core/app/AppContext.h"
#include "core/db/Tdm_Main.h"
#include "core/orders/OrderEditor.h"
#include "ui/app/Aiuto.h"
#include "ui/app/AreaColours.h"
#include "ui/app/ButtonKeys.h"
#include "ui/app/CoreText.h"
#include "ui/app/DesktopOpen.h"
#include "ui/app/ImageLists.h"
#include "ui/app/MsgBox.h"
#include "ui/app/WaitCursor.h"
#include "ui/app/WizardHeader.h"
#include "ui/followup/OrderListDelegate.h"
#include "ui/orders/OrderConfirmation.h"
#include "ui/orders/OrderPromptsQt.h"
#include "ui/orders/OrderReport.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quorvi::ui {
namespace {

// A function rather than a constant, so the translation is looked up when the window is built and
// follows the language in force then.
QString Caption() {
  return QCoreApplication::translate("OrderHistory", "Storico degli ordini");
}
QString Note() {
  return QCoreApplication::translate("OrderHistory",
                                     "Scegli un ordine dall'elenco: puoi riaprirlo con \"Apri\"; di un ordine "
                                     "confermato puoi stampare il riepilogo o aprirne il PDF.");
}
// Positions in the 32-pixel image list; FillGrid picks one by the row's Closed flag.
constexpr int kIconOpenOrder = 4, kIconClosedOrder = 7;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

void ShowError(const QString& text) {
  MsgBox(
      {.Caption = QStringLiteral("Quorvi"), .Text = text, .Icon = MsgIcon::Error, .DefaultResult = mrOk, .Width = 400});
}

// Runs a button's work; whatever it throws is reported under the heading.
template <class Work> void Reported(const QString& heading, Work&& work) {
  // A standard exception adds its text, read as UTF-8, below the heading. Anything else shows the
  // heading alone, so the user still learns which action failed.
  try {
    work();
  } catch (const std::exception& error) {
    ShowError(heading + QCoreApplication::translate("OrderHistory", "\n\nErrore: ") + QString::fromUtf8(error.what()));
  } catch (...) {
    ShowError(heading);
  }
}

QLabel* Label(QWidget* parent, const QString& text = {}, bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(caption);
  // Keeps Enter from pressing a button by default; ConnectKeys gives Enter on the list its own
  // meaning.
  button->setAutoDefault(false);
  button->setMinimumWidth(90);
  return button;
}

} // namespace

// The detail labels start as null and are created in BuildDetails, which the constructor calls
// while laying out the content.
TForm_OrderHistory::TForm_OrderHistory(db::Tdm_Main& dm, app::AppContext& context, QWidget* parent)
    : TLocalizedForm(parent), Dm_(dm), Context_(context), History_(dm), SG_(new QListWidget(this)),
      btnApriOrdine_(Button(QCoreApplication::translate("OrderHistory", "Apri"), "btnApriOrdine", this)),
      btnAnnulla_(Button(QCoreApplication::translate("OrderHistory", "Chiudi"), "btnAnnulla", this)),
      btnStampaOrdine_(Button(QCoreApplication::translate("OrderHistory", "Stampa"), "btnStampaOrdine", this)),
      btnOrdinePDF_(Button(QCoreApplication::translate("OrderHistory", "PDF"), "btnOrdinePDF", this)),
      btnInviaConferma_(
          Button(QCoreApplication::translate("OrderHistory", "Invia conferma"), "btnInviaConferma", this)),
      lblNumero_(nullptr), lblData_(nullptr), lblStato_(nullptr), lblTotale_(nullptr) {
  setObjectName("TForm_OrderHistory");
  setWindowTitle(Caption());
  setWindowIcon(ProgramIcon());
  auto* header = new TWizardHeader(Caption(), Note(), this);

  SG_->setObjectName("SG");
  SG_->setAccessibleName(QCoreApplication::translate("OrderHistory", "Ordini"));
  SG_->setItemDelegate(new TOrderListDelegate(SG_));
  SG_->setSelectionMode(QAbstractItemView::SingleSelection);
  SG_->setUniformItemSizes(true);
  SG_->setFixedWidth(200);
  // The rows are light grey with black text whatever the desktop's colours; so is the
  // list below them.
  SetAreaColours(*SG_->viewport(), {.Text = Qt::black, .Background = QColor(TOrderListDelegate::kBackground)});
  // Connected before the rows exist, so FillGrid has to block the list's signals while it works.
  connect(SG_, &QListWidget::currentRowChanged, this, &TForm_OrderHistory::SGSelection);

  // Only ends the window with a result. The selected code stays in History_ and is read by
  // ShowOrderHistory while the form still exists.
  connect(btnApriOrdine_, &QPushButton::clicked, this, [this] { done(kHistoryOpen); });
  connect(btnAnnulla_, &QPushButton::clicked, this, [this] { done(kHistoryClosed); });
  connect(btnStampaOrdine_, &QPushButton::clicked, this, &TForm_OrderHistory::btnStampaOrdineClick);
  connect(btnOrdinePDF_, &QPushButton::clicked, this, &TForm_OrderHistory::btnOrdinePDFClick);
  connect(btnInviaConferma_, &QPushButton::clicked, this, &TForm_OrderHistory::btnInviaConfermaClick);
  btnInviaConferma_->setToolTip(
      QCoreApplication::translate("OrderHistory", "Invia di nuovo la mail di conferma dell'ordine"));

  auto* content = new QHBoxLayout;
  content->setSpacing(10);
  content->addWidget(SG_);
  content->addWidget(BuildDetails(), 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnStampaOrdine_);
  buttons->addWidget(btnOrdinePDF_);
  buttons->addWidget(btnInviaConferma_);
  buttons->addStretch();
  buttons->addWidget(btnApriOrdine_);
  buttons->addWidget(btnAnnulla_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(14, 10, 14, 12);
  body->setSpacing(10);
  body->addLayout(content, 1);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header);
  column->addLayout(body, 1);
  resize(620, 440);

  // Has to follow BuildDetails, because it ends in dsHistoryDataChange, which uses the labels, the
  // lines and the cost rows.
  FillGrid();
  ConnectKeys();
}

void TForm_OrderHistory::ConnectKeys() {
  // Follows the buttons as they stand in the window, left to right, after the list. Creation order
  // would put the open and close buttons ahead of the others.
  ChainTabOrder({SG_, btnStampaOrdine_, btnOrdinePDF_, btnInviaConferma_, btnApriOrdine_, btnAnnulla_});
  SG_->setFocus();
  // Enter on the list opens the chosen order, as "Apri" does.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
    AddButtonKey(btnApriOrdine_, QKeySequence(key), SG_, Qt::WidgetShortcut);
  AddButtonKey(btnApriOrdine_, QKeySequence(Qt::ALT | Qt::Key_A));
  AddButtonKey(btnStampaOrdine_, QKeySequence(Qt::ALT | Qt::Key_S));
  AddButtonKey(btnOrdinePDF_, QKeySequence(Qt::ALT | Qt::Key_P));
  AddButtonKey(btnInviaConferma_, QKeySequence(Qt::ALT | Qt::Key_C));
  AddGuideKey(this, Context_);
}

QWidget* TForm_OrderHistory::BuildDetails() {
  auto* panel = new QFrame(this);
  panel->setObjectName("pnlDettagli");
  // Black on the panel's white, whatever the desktop's colours; under a style sheet its
  // labels take their colour from the sheet, not from the panel's palette.
  SetAreaColours(*panel, {.Text = Qt::black, .Background = Qt::white});
  // The rules name the panel, so the border is drawn on it alone. Declarations without a selector
  // would pass to its children and frame the labels too.
  panel->setStyleSheet(QStringLiteral("#pnlDettagli { background: white; border: 1px solid rgb(180, 186, 198); }"
                                      "#pnlDettagli QLabel { color: black; }"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(10, 8, 10, 10);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(4);
  auto* heading = Label(panel, QCoreApplication::translate("OrderHistory", "Dettagli ordine"));
  // A widget's own style sheet takes precedence over that of its parent, so the heading is blue in
  // spite of the panel's black rule for labels.
  heading->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(30, 52, 100);"));
  grid->addWidget(heading, 0, 0, 1, 3);

  // Counts the grid rows as they are filled. The heading is in row 0, number, date and state take
  // rows 1 to 3, row 4 is an 8-pixel gap, row 5 holds the column heads and the article lines start
  // at row 6.
  int row = 1;
  // The label pointer is taken by reference, so each call sets the member itself. The value spans
  // two columns and the row counter moves on once it is placed.
  const auto field = [&](const QString& caption, QLabel*& value, bool bold) {
    grid->addWidget(Label(panel, caption), row, 0);
    value = Label(panel, {}, bold);
    grid->addWidget(value, row++, 1, 1, 2);
  };
  field(QCoreApplication::translate("OrderHistory", "Numero Ordine:"), lblNumero_, true);
  field(QCoreApplication::translate("OrderHistory", "Data:"), lblData_, false);
  field(QCoreApplication::translate("OrderHistory", "Stato:"), lblStato_, false);
  grid->setRowMinimumHeight(row++, 8);
  const std::array<const char*, 3> heads{QT_TRANSLATE_NOOP("OrderHistory", "Articolo"),
                                         QT_TRANSLATE_NOOP("OrderHistory", "Quantità"),
                                         QT_TRANSLATE_NOOP("OrderHistory", "Importo")};
  for (int column = 0; column < 3; ++column) {
    QLabel* head = Label(panel, QCoreApplication::translate("OrderHistory", heads[static_cast<size_t>(column)]), true);
    // The counts and amounts below are aligned right, so their heads are too; the article names
    // stay on the left.
    head->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(head, row, column);
    Heads_[static_cast<size_t>(column)] = head;
  }
  ++row;

  // Paired by index with Lines_ here and with the detail's Lines in dsHistoryDataChange. A new
  // kind must take the same position in all three, and Lines_ must not be longer than this array.
  static constexpr std::array<const char*, 6> kCaptions{
      QT_TRANSLATE_NOOP("OrderHistory", "Liste"),      QT_TRANSLATE_NOOP("OrderHistory", "Stampe"),
      QT_TRANSLATE_NOOP("OrderHistory", "Foto Libri"), QT_TRANSLATE_NOOP("OrderHistory", "Stampe Speciali"),
      QT_TRANSLATE_NOOP("OrderHistory", "Video"),      QT_TRANSLATE_NOOP("OrderHistory", "Accessori")};
  for (size_t i = 0; i < Lines_.size(); ++i) {
    KindLine& line = Lines_[i];
    line.Caption = Label(panel, QCoreApplication::translate("OrderHistory", kCaptions[i]));
    line.Count = Label(panel);
    line.Amount = Label(panel, QString::fromUtf8(orders::texts::kNoAmount));
    line.Count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line.Amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(line.Caption, row, 0);
    grid->addWidget(line.Count, row, 1);
    // The counter advances with the last cell of the line, after all three have used the same row.
    grid->addWidget(line.Amount, row++, 2);
  }

  auto* rule = new QFrame(panel);
  rule->setFrameShape(QFrame::HLine);
  rule->setStyleSheet(QStringLiteral("color: rgb(180, 186, 198);"));
  grid->addWidget(rule, row++, 0, 1, 3);
  // The order must match the costs array in dsHistoryDataChange: goods, shipping, cash on
  // delivery.
  const std::array<const char*, 3> costCaptions{QT_TRANSLATE_NOOP("OrderHistory", "Importo totale merce:"),
                                                QT_TRANSLATE_NOOP("OrderHistory", "Spese di spedizione"),
                                                QT_TRANSLATE_NOOP("OrderHistory", "Spese di contrassegno")};
  for (size_t i = 0; i < Costs_.size(); ++i) {
    CostLine& line = Costs_[i];
    line.Caption = Label(panel, QCoreApplication::translate("OrderHistory", costCaptions[i]));
    line.Amount = Label(panel);
    line.Amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(line.Caption, row, 0, 1, 2);
    grid->addWidget(line.Amount, row++, 2);
  }
  grid->addWidget(Label(panel, QCoreApplication::translate("OrderHistory", "Importo totale ordine:"), true), row, 0, 1,
                  2);
  lblTotale_ = Label(panel, {}, true);
  lblTotale_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(lblTotale_, row++, 2);
  // The counter now points to the empty row below the total. Giving it the stretch keeps the lines
  // together at the top when the window grows.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  // Keeps room for the amounts, so the column does not shrink when an order has short ones or
  // none.
  grid->setColumnMinimumWidth(2, 110);

  lblNumero_->setObjectName("lblNumero");
  lblData_->setObjectName("lblData");
  lblStato_->setObjectName("lblStato");
  lblTotale_->setObjectName("lblTotale");
  return panel;
}

void TForm_OrderHistory::FillGrid() {
  // Clearing, adding rows and setting the current one would each be able to trigger SGSelection.
  // The blocker ends with the method, and the refresh at the end does the work once.
  const QSignalBlocker quiet(SG_);
  SG_->clear();
  for (const orders::OrderHistoryRow& row : History_.Rows()) {
    auto* item = new QListWidgetItem(Text(row.Text), SG_);
    // The pixmap is requested for the list's pixel ratio, so the icon stays sharp on a scaled
    // screen.
    item->setData(Qt::DecorationRole,
                  img_32().Pixmap(row.Closed ? kIconClosedOrder : kIconOpenOrder, SG_->devicePixelRatioF()));
    // SGSelection reads the code back from this role, so rows need not match positions in
    // History_.
    item->setData(kOrderCodeRole, QVariant::fromValue<qint64>(row.Code));
    const QString status = CoreText(row.Closed ? orders::texts::kStatusClosed : orders::texts::kStatusOpen);
    item->setToolTip(status);
    // A screen reader says the number, the date and the state the icon shows.
    item->setData(Qt::AccessibleTextRole,
                  Text(row.Text).replace(QLatin1Char(';'), QStringLiteral(", ")) + QStringLiteral(", ") + status);
  }
  if (SG_->count() > 0)
    SG_->setCurrentRow(0);
  // Also runs for an empty list, where it blanks the panel and sets the buttons to match.
  dsHistoryDataChange();
}

void TForm_OrderHistory::SGSelection(int row) {
  // The row is -1 when nothing is current, and the list returns null for a row it does not have;
  // both leave the panel as it is.
  const QListWidgetItem* item = row < 0 ? nullptr : SG_->item(row);
  if (!item)
    return;
  const int64_t code = item->data(kOrderCodeRole).toLongLong();
  // The panel is redrawn only when the code differs from the selected one and History_ accepts it.
  // Selecting the same order again costs nothing.
  if (code != History_.SelectedCode() && History_.Select(code))
    dsHistoryDataChange();
}

void TForm_OrderHistory::dsHistoryDataChange() {
  btnApriOrdine_->setEnabled(History_.CanOpen());
  const bool printable = History_.CanPrint();
  btnStampaOrdine_->setEnabled(printable);
  btnOrdinePDF_->setEnabled(printable);
  // Hidden rather than greyed out, unlike the other buttons.
  btnInviaConferma_->setVisible(History_.CanSendReceipt());
  // Without a detail the four labels become blank and the cost rows and article lines are hidden.
  const std::optional<orders::OrderHistoryDetail> detail = History_.Detail();
  lblNumero_->setText(detail ? Text(detail->Number) : QString());
  lblData_->setText(detail ? Text(detail->Date) : QString());
  lblStato_->setText(detail ? Text(detail->Status) : QString());
  lblTotale_->setText(detail ? Text(detail->Total) : QString());
  const std::array<std::string, 3> costs =
      detail ? std::array<std::string, 3>{detail->Goods, detail->Shipping, detail->CashOnDelivery}
             : std::array<std::string, 3>{};
  // With goods alone, say 10 euros and no other cost, no cost row shows and only the total
  // remains. Add 5 euros of shipping and both the goods and the shipping rows appear, while cash
  // on delivery stays hidden as its text is empty.
  for (size_t i = 0; i < Costs_.size(); ++i) {
    // The goods are worth a line of their own only when costs are added to them.
    const bool shown = !costs[i].empty() && (i > 0 || !costs[1].empty() || !costs[2].empty());
    Costs_[i].Amount->setText(Text(costs[i]));
    Costs_[i].Caption->setVisible(shown);
    Costs_[i].Amount->setVisible(shown);
  }
  bool anyLine = false;
  for (size_t i = 0; i < Lines_.size(); ++i) {
    const KindLine& line = Lines_[i];
    const bool visible = detail && detail->Lines[i].Visible;
    anyLine = anyLine || visible;
    for (QLabel* label : {line.Caption, line.Count, line.Amount})
      label->setVisible(visible);
    // There is nothing to read without a detail. The old texts may stay, since the labels have
    // just been hidden.
    if (!detail)
      continue;
    line.Count->setText(QString::number(detail->Lines[i].Count));
    line.Amount->setText(Text(detail->Lines[i].Amount));
  }
  // The column heads go when no article line is left under them.
  for (QLabel* head : Heads_)
    head->setVisible(anyLine);
}

void TForm_OrderHistory::btnStampaOrdineClick() {
  if (!History_.CanPrint())
    return;
  Reported(QCoreApplication::translate("OrderHistory", "Impossibile stampare l'ordine!"), [this] {
    // Declared outside the inner block so that the data outlives the wait cursor, which is gone by
    // the time the preview opens.
    std::optional<orders::OrderReportData> data;
    {
      TWaitCursor wait;
      data = History_.Report(Context_);
    }
    PreviewOrderReport(*data, this);
  });
}

void TForm_OrderHistory::btnOrdinePDFClick() {
  if (!History_.CanPrint())
    return;
  const QString heading = QCoreApplication::translate("OrderHistory", "Impossibile creare il PDF dell'ordine!");
  Reported(heading, [&] {
    orders::OrderPdfResult pdf;
    {
      TWaitCursor wait;
      // WriteOrderPdf is handed over as the writer, so History_ can produce the file without
      // drawing it itself.
      pdf = History_.ProvidePdf(Context_, WriteOrderPdf);
    }
    // A failure can come back in the result as well as by exception. This message is laid out like
    // the one in Reported, so both look the same to the user.
    if (!pdf.Ok) {
      ShowError(heading + QCoreApplication::translate("OrderHistory", "\n\nErrore: ") + Text(pdf.Error));
      return;
    }
    const QString file = QString::fromStdString(pdf.File.string());
    // The URL is built with fromLocalFile, which handles the scheme and special characters of a
    // path. If the desktop cannot open it, the message names the file so the user can find it.
    if (!DesktopOpenUrl()(QUrl::fromLocalFile(file)))
      ShowError(QCoreApplication::translate("OrderHistory", "Impossibile aprire il file:\n") + file);
  });
}

// The order is with the studio; only the customer's copy is sent, as after a confirmation.
void TForm_OrderHistory::btnInviaConfermaClick() {
  if (!History_.CanSendReceipt())
    return;
  Reported(QCoreApplication::translate("OrderHistory", "Impossibile inviare la mail di conferma!"), [&] {
    // Declared before the editor, which uses it, and therefore destroyed after it.
    TOrderPromptsQt prompts(this, &Context_);
    orders::OrderEditor editor(Dm_, Context_, prompts);
    editor.OpenOrder(History_.SelectedCode());
    // Printing is off and mail is on, so this path does not print the order again.
    ConfirmFromWindow(this, editor, {.Print = false, .Mail = true});
  });
  // Stands outside Reported, so the buttons and details are refreshed after a failure too.
  dsHistoryDataChange();
}

void TForm_OrderHistory::reject() {
  // Escape and the close box end with the same result as the close button.
  done(kHistoryClosed);
}

int ShowOrderHistory(db::Tdm_Main& dm, app::AppContext& context, int64_t& orderCode, QWidget* parent) {
  // If the history cannot be read, the constructor throws inside Reported, the message is shown
  // and this value is returned as for a closed window.
  int result = kHistoryClosed;
  Reported(QCoreApplication::translate("OrderHistory", "Impossibile leggere lo storico degli ordini!"), [&] {
    TForm_OrderHistory form(dm, context, parent);
    result = form.exec();
    // The code is written only for an order that can be opened; in every other case the caller's
    // value is left untouched.
    if (result == kHistoryOpen && form.ApriButton()->isEnabled())
      orderCode = form.SelectedCode();
  });
  return result;
}

} // namespace quorvi::ui
