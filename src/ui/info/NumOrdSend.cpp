/*
 * Builds a modal window where order numbers are typed, gathered in a list and mailed together,
 * with a grid of those sent before. A number passes from the entry field through the checks into
 * the list, and the list's contents then go to Mailing_, which also holds the query behind the
 * grid. Field and list feed each other: adding and replacing read the field, while a change of the
 * current entry writes its text back. Button clicks run inside Run, so a standard exception ends
 * in a message box. Both areas must be built before FormCreate attaches the query, and the
 * destructor detaches it again.
 */
#include "ui/info/NumOrdSend.h"

#include "core/db/OrderColumns.h"
#include "core/orders/OrderNumberMailing.h"
#include "ui/app/Aiuto.h"
#include "ui/app/ButtonKeys.h"
#include "ui/app/CoreText.h"
#include "ui/app/FitWindow.h"
#include "ui/app/MsgBox.h"
#include "ui/app/RowSetGrid.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WaitCursor.h"
#include "ui/app/WizardHeader.h"
#include "ui/info/NumOrdSendDelegates.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace quorvi::ui {
namespace {

// Used for the list's minimum width and again for its cell width on resize, so both places agree
// on the number of columns.
constexpr int kListColumns = 4;
constexpr int kEntryHeight = 20;
// Lower limits in pixels; NewSentArea widens a column when its title or sample text needs more.
constexpr int kNumberWidth = 116, kDateWidth = 140, kStateWidth = 48;

// The cursor guard stays in scope until MsgBox returns, so it covers the whole time the box is
// open.
void Tell(const QString& text, int width) {
  TArrowWhileAsking arrow;
  MsgBox({.Caption = QStringLiteral("Quorvi"), .Text = text, .DefaultResult = mrOk, .Width = width});
}

// For messages that come from the core as std::string; the default width exists only on this
// overload, QString callers must pass one.
void Tell(const std::string& text, int width = 250) {
  Tell(CoreText(text), width);
}

QPushButton* NewButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Enter belongs to the entry field: it never presses a button.
  button->setAutoDefault(false);
  return button;
}

} // namespace

// Mailing_ is made before any widget because FormCreate needs its query. The context is kept by
// reference and must outlive the window. If opening the query throws, the destructor body does not
// run and the exception reaches ShowNumOrdSend.
TForm_NumOrdSend::TForm_NumOrdSend(db::Tdm_Main& dm, const app::AppContext& context, QWidget* parent)
    : TLocalizedForm(parent), Context_(context), Mailing_(std::make_unique<orders::TOrderNumberMailing>(dm, context)) {
  setObjectName("TForm_NumOrdSend");
  setWindowTitle(QCoreApplication::translate("NumOrdSend", "Invio Numeri di ordine"));

  auto* header = new TWizardHeader(QCoreApplication::translate("NumOrdSend", "Invio Numeri di Ordini"),
                                   QCoreApplication::translate("NumOrdSend", "Invio elenco numero di ordini"), this);
  header->setObjectName("WizardHeader");
  btnInviaMail_ = NewButton("btnInviaMail", QCoreApplication::translate("NumOrdSend", "Invia"), this);
  btnInviaMail_->setMinimumWidth(100);
  connect(btnInviaMail_, &QPushButton::clicked, this, [this] { Run([this] { btnInviaMailClick(); }); });

  auto* areas = new QHBoxLayout;
  areas->setSpacing(10);
  areas->addWidget(NewEntryArea(), 1);
  areas->addWidget(NewSentArea());
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(btnInviaMail_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 10, 12, 12);
  body->setSpacing(10);
  body->addLayout(areas, 1);
  body->addLayout(bottom);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header);
  column->addLayout(body, 1);
  FormCreate();
  ConnectKeys();
  ResizeToFit(*this, {900, 480});
}

// Needs both areas built: until then the widget pointers it passes on are null.
void TForm_NumOrdSend::ConnectKeys() {
  ChainTabOrder({OrderNumberEdit_, btnAggiungi_, btnSostituisci_, lbListaOrdini_, btnRimuovi_, btnRimuoviTutto_,
                 SentOrdersGrid_, btnInviaMail_});
  AddButtonKey(btnAggiungi_, QKeySequence(Qt::ALT | Qt::Key_A));
  AddButtonKey(btnSostituisci_, QKeySequence(Qt::ALT | Qt::Key_M));
  AddButtonKey(btnRimuovi_, QKeySequence(Qt::ALT | Qt::Key_R));
  AddButtonKey(btnRimuoviTutto_, QKeySequence(Qt::ALT | Qt::Key_T));
  AddButtonKey(btnInviaMail_, QKeySequence(Qt::ALT | Qt::Key_I));
  // Limited to the list having the focus, so that Delete in the entry field still erases
  // characters.
  AddButtonKey(btnRimuovi_, QKeySequence(Qt::Key_Delete), lbListaOrdini_, Qt::WidgetShortcut);
  AddGuideKey(this, Context_);
}

// Mailing_ is destroyed as soon as this body ends, but the grid is a child widget and lives until
// the QWidget base destructor. Detaching it any later would leave its model on a destroyed query.
TForm_NumOrdSend::~TForm_NumOrdSend() {
  // The grid's model must leave the query before the query goes with the window.
  SentOrdersGrid_->SetRowSet(nullptr);
  Mailing_->SQLNOrdMail().Close();
}

QWidget* TForm_NumOrdSend::NewEntryArea() {
  auto* box = new QGroupBox(QCoreApplication::translate("NumOrdSend", "Invio ordini"), this);
  box->setObjectName("gbInvioOrdini");
  auto* hint = new QLabel(QCoreApplication::translate(
                              "NumOrdSend", "Inserire i numeri di ordine nell'elenco sottostante e, quando l'elenco è "
                                            "completo, cliccare su \"Invia\" per inviare la mail."),
                          box);
  hint->setObjectName("lblSuggerimento");
  hint->setWordWrap(true);

  OrderNumberEdit_ = new QLineEdit(box);
  OrderNumberEdit_->setObjectName("Edit1");
  OrderNumberEdit_->setAccessibleName(QCoreApplication::translate("NumOrdSend", "Numero ordine"));
  // The cap holds for typed, pasted and set text alike, so the length test for Enter in
  // eventFilter is met only by a completely filled field.
  OrderNumberEdit_->setMaxLength(static_cast<int>(orders::kOrderNumberLength));
  QFont bold = OrderNumberEdit_->font();
  bold.setBold(true);
  OrderNumberEdit_->setFont(bold);
  OrderNumberEdit_->installEventFilter(this);
  connect(OrderNumberEdit_, &QLineEdit::textChanged, this, [this] { Edit1Change(); });

  btnAggiungi_ = NewButton("btnAggiungi", QCoreApplication::translate("NumOrdSend", "Aggiungi"), box);
  btnSostituisci_ = NewButton("btnSostituisci", QCoreApplication::translate("NumOrdSend", "Modifica"), box);
  btnRimuovi_ = NewButton("btnRimuovi", QCoreApplication::translate("NumOrdSend", "Rimuovi"), box);
  btnRimuoviTutto_ = NewButton("btnRimuoviTutto", QCoreApplication::translate("NumOrdSend", "Rimuovi tutto"), box);
  connect(btnAggiungi_, &QPushButton::clicked, this, [this] { Run([this] { btnAggiungiClick(); }); });
  connect(btnSostituisci_, &QPushButton::clicked, this, [this] { Run([this] { btnSostituisciClick(); }); });
  connect(btnRimuovi_, &QPushButton::clicked, this, [this] { Run([this] { btnRimuoviClick(); }); });
  connect(btnRimuoviTutto_, &QPushButton::clicked, this, [this] { Run([this] { btnRimuoviTuttoClick(); }); });

  lbListaOrdini_ = new QListWidget(box);
  lbListaOrdini_->setObjectName("lbListaOrdini");
  lbListaOrdini_->setAccessibleName(QCoreApplication::translate("NumOrdSend", "Numeri di ordine da inviare"));
  lbListaOrdini_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbListaOrdini_->setFlow(QListView::TopToBottom);
  lbListaOrdini_->setWrapping(true);
  lbListaOrdini_->setResizeMode(QListView::Adjust);
  lbListaOrdini_->setUniformItemSizes(true);
  // setItemDelegate does not take ownership; the list as parent is what frees the delegate.
  lbListaOrdini_->setItemDelegate(new TOrderEntryDelegate(lbListaOrdini_));
  // Four columns wide enough for a whole number in bold, in the desktop's font.
  const int column = std::max(110, QFontMetrics(bold).horizontalAdvance(QStringLiteral("MW26351PQ0")) +
                                       TOrderEntryDelegate::kTextLeft + 4);
  // With columns at the lower limit of 110 the list is at least 440 wide; a font that needs 130
  // per column raises that to 520.
  lbListaOrdini_->setMinimumSize(kListColumns * column, 200);
  lbListaOrdini_->viewport()->installEventFilter(this);
  // Both signals are needed: the current entry can move without the selection changing, and the
  // reverse. One user action may fire both, which is harmless because the handler only derives its
  // state from the list again.
  connect(lbListaOrdini_, &QListWidget::itemSelectionChanged, this, [this] { lbListaOrdiniSelectionChange(); });
  connect(lbListaOrdini_, &QListWidget::currentItemChanged, this, [this] { lbListaOrdiniSelectionChange(); });

  auto* entry = new QHBoxLayout;
  entry->addWidget(OrderNumberEdit_, 1);
  entry->addWidget(btnAggiungi_);
  entry->addWidget(btnSostituisci_);
  auto* removal = new QHBoxLayout;
  removal->addStretch();
  removal->addWidget(btnRimuovi_);
  removal->addWidget(btnRimuoviTutto_);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(hint);
  layout->addLayout(entry);
  layout->addWidget(lbListaOrdini_, 1);
  layout->addLayout(removal);
  return box;
}

QWidget* TForm_NumOrdSend::NewSentArea() {
  auto* box = new QGroupBox(QCoreApplication::translate("NumOrdSend", "Elenco ordini inviati"), this);
  box->setObjectName("gbOrdiniInviati");
  const QString titles[] = {QCoreApplication::translate("NumOrdSend", "Numero ordine"),
                            QCoreApplication::translate("NumOrdSend", "Inviato il"),
                            QCoreApplication::translate("NumOrdSend", "Stato")};
  // Each column as wide as its title and its longest text need in the desktop's font,
  // never narrower than on a default desktop.
  QFont bold = box->font();
  bold.setBold(true);
  const QFontMetrics titleMetrics(bold), cellMetrics(box->font());
  const QString longest[] = {QString(static_cast<int>(orders::kOrderNumberLength), QLatin1Char('0')),
                             QStringLiteral("00/00/0000 00:00:00"), QString()};
  int widths[] = {kNumberWidth, kDateWidth, kStateWidth};
  // For example, a bold "Numero ordine" measuring 118 asks for 122, which beats the limit of 116
  // unless the sample number needs still more.
  for (int i = 0; i < 3; ++i)
    widths[i] = std::max({widths[i], titleMetrics.horizontalAdvance(titles[i]) + 4,
                          cellMetrics.horizontalAdvance(longest[i]) + 2 * TSentOrdersDelegate::kTextLeft + 4});
  SentOrdersGrid_ = new TRowSetGrid({{db::col::kNumOrdine, titles[0], widths[0]},
                                     {db::col::kDataInvio, titles[1], widths[1]},
                                     {db::col::kInviato, titles[2], widths[2]}},
                                    box);
  SentOrdersGrid_->setObjectName("DBGrid2");
  SentOrdersGrid_->setAccessibleName(QCoreApplication::translate("NumOrdSend", "Elenco ordini inviati"));
  SentOrdersGrid_->horizontalHeader()->hide();
  SentOrdersGrid_->setAlternatingRowColors(false);
  SentOrdersGrid_->setItemDelegate(new TSentOrdersDelegate(*SentOrdersGrid_));
  // At the lower limits this is 116 + 140 + 48 + 24 = 328.
  SentOrdersGrid_->setMinimumWidth(widths[0] + widths[1] + widths[2] + 24);
  SentOrdersGrid_->verticalHeader()->setDefaultSectionSize(
      std::max(SentOrdersGrid_->verticalHeader()->defaultSectionSize(), cellMetrics.height() + 4));

  // The grid has no title row: its column names stand above it.
  auto* titleRow = new QHBoxLayout;
  // Shifts the titles by the grid's frame and the cells' text indent. Together with label widths
  // taken from the same array, this keeps each title above its column.
  titleRow->setContentsMargins(SentOrdersGrid_->frameWidth() + TSentOrdersDelegate::kTextLeft, 0, 0, 0);
  titleRow->setSpacing(0);
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(titles[i], box);
    label->setFont(bold);
    label->setFixedWidth(widths[i]);
    titleRow->addWidget(label);
  }
  titleRow->addStretch();
  auto* layout = new QVBoxLayout(box);
  layout->addLayout(titleRow);
  layout->addWidget(SentOrdersGrid_, 1);
  return box;
}

// The query is opened before the grid receives it.
void TForm_NumOrdSend::FormCreate() {
  Mailing_->SQLNOrdMail().Open();
  SentOrdersGrid_->SetRowSet(&Mailing_->SQLNOrdMail());
  lbListaOrdini_->clear();
  SetListButtons(true);
  // These two start enabled on an empty list; their handlers test the selection themselves, so
  // Rimuovi answers with a message and Modifica does nothing.
  btnRimuovi_->setEnabled(true);
  btnSostituisci_->setEnabled(true);
  // No textChanged has fired yet, so this call gives Aggiungi its first state.
  Edit1Change();
}

void TForm_NumOrdSend::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  OrderNumberEdit_->setFocus();
}

// Watches two objects: the entry field for Enter, and the list's viewport for size changes.
bool TForm_NumOrdSend::eventFilter(QObject* watched, QEvent* event) {
  if (watched == OrderNumberEdit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && OrderNumberEdit_->text().size() >= static_cast<int>(orders::kOrderNumberLength)) {
      Run([this] { btnAggiungiClick(); });
      // Adding may have opened a message box; the focus returns to the field for the next number.
      // Enter is consumed even when the number was refused.
      OrderNumberEdit_->setFocus();
      return true;
    }
  } else if (watched == lbListaOrdini_->viewport() && event->type() == QEvent::Resize) {
    // Four columns across the list, filled top to bottom.
    // Rows as high as the bold numbers need in the desktop's font.
    const int width = lbListaOrdini_->viewport()->width() / kListColumns;
    QFont bold = lbListaOrdini_->font();
    bold.setBold(true);
    // A viewport 482 wide gives cells of 482 / 4 = 120, so four take 480 and still fit. Below 4
    // pixels the division yields 0, hence the minimum of 1. A bold font 14 high keeps rows at 20,
    // one 19 high makes them 23.
    lbListaOrdini_->setGridSize(QSize(qMax(width, 1), std::max(kEntryHeight, QFontMetrics(bold).height() + 4)));
  }
  return TLocalizedForm::eventFilter(watched, event);
}

// The list widget is the only store of the collected numbers, so checking and sending both read
// them from here.
std::vector<std::string> TForm_NumOrdSend::Entries() const {
  std::vector<std::string> entries;
  for (int i = 0; i < lbListaOrdini_->count(); ++i)
    entries.push_back(lbListaOrdini_->item(i)->text().toStdString());
  return entries;
}

// When normalising changes the text, setText fires textChanged and this method runs again inside
// itself. That inner call finds nothing to change and sets the button, so the outer one just
// returns. This relies on normalising an already normalised text leaving it alone, otherwise the
// calls would not end.
void TForm_NumOrdSend::Edit1Change() {
  const QString text = OrderNumberEdit_->text();
  const QString upper = QString::fromStdString(orders::NormaliseOrderNumber(text.toStdString()));
  if (upper != text) {
    // setText moves the cursor to the end; restoring it lets the user go on typing in the middle
    // of a number.
    const int cursor = OrderNumberEdit_->cursorPosition();
    OrderNumberEdit_->setText(upper);
    OrderNumberEdit_->setCursorPosition(cursor);
    return;
  }
  btnAggiungi_->setEnabled(orders::IsFullOrderNumber(text.toStdString()));
}

bool TForm_NumOrdSend::CheckNumber(const QString& number) {
  // Check yields a message when it refuses the number and nothing when it accepts it.
  if (const auto refused = Mailing_->Check(number.toStdString(), Entries())) {
    Tell(*refused);
    return false;
  }
  return true;
}

// The test for a full number is repeated here because Enter calls this directly, after checking
// only the length and not whether Aggiungi is enabled.
void TForm_NumOrdSend::btnAggiungiClick() {
  const QString number = OrderNumberEdit_->text();
  // Only a whole order number joins the list.
  if (!orders::IsFullOrderNumber(number.toStdString()) || !CheckNumber(number))
    return;
  // Constructing the item with the list as parent appends it and makes the list its owner.
  auto* item = new QListWidgetItem(number, lbListaOrdini_);
  lbListaOrdini_->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
  // Turns Invia and Rimuovi tutto back on after the list had been emptied.
  SetListButtons(true);
}

void TForm_NumOrdSend::btnSostituisciClick() {
  const QList<QListWidgetItem*> selected = lbListaOrdini_->selectedItems();
  const QString number = OrderNumberEdit_->text();
  if (selected.isEmpty() || !orders::IsFullOrderNumber(number.toStdString()) || !CheckNumber(number))
    return;
  // The current entry can be unselected, for instance after Ctrl+click on it. With B selected and
  // C merely current, B is the one replaced.
  QListWidgetItem* item = lbListaOrdini_->currentItem() && lbListaOrdini_->currentItem()->isSelected()
                              ? lbListaOrdini_->currentItem()
                              : selected.front();
  item->setText(number);
  lbListaOrdini_->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
}

void TForm_NumOrdSend::btnRimuoviClick() {
  if (lbListaOrdini_->selectedItems().isEmpty()) {
    Tell(std::string(orders::texts::kSelectOrderFirst));
    return;
  }
  // Runs from the end because taking an item moves the later ones up. With rows 1 and 2 selected,
  // an upward loop would take row 1, find the old row 2 in its place and step past it. takeItem
  // hands over ownership, hence the delete.
  for (int i = lbListaOrdini_->count() - 1; i >= 0; --i)
    if (lbListaOrdini_->item(i)->isSelected())
      delete lbListaOrdini_->takeItem(i);
  lbListaOrdiniSelectionChange();
}

void TForm_NumOrdSend::btnRimuoviTuttoClick() {
  lbListaOrdini_->clear();
  // Set after clear(), since selection signals fired by clearing can run
  // lbListaOrdiniSelectionChange, which switches some of these buttons too.
  SetListButtons(false);
  btnRimuovi_->setEnabled(false);
  btnSostituisci_->setEnabled(false);
}

void TForm_NumOrdSend::btnInviaMailClick() {
  // Declared outside the block so that the wait cursor and the transfer run end before the result
  // is shown. If Send throws, they end as well, the list keeps its entries and Run reports the
  // error.
  orders::MailingOutcome outcome;
  {
    TWaitCursor wait;
    TTransferRun run(this);
    run.KeepResponsive();
    outcome = Mailing_->Send(Entries());
  }
  if (outcome.Sent) {
    // The numbers are with the studio now; the grid lists them and refuses them again.
    btnRimuoviTuttoClick();
    // Comes after emptying the list, because clearing can still copy the current entry's text into
    // the field.
    OrderNumberEdit_->clear();
  }
  // The text decides only the width of the box; any other message gets 250.
  const int width = outcome.Message == orders::texts::kOrderListSent      ? 240
                    : outcome.Message == orders::texts::kOrderListNotSent ? 270
                                                                          : 250;
  Tell(outcome.Message, width);
}

// Rimuovi follows the current entry, Modifica needs exactly one selected: with three selected,
// Rimuovi is on and Modifica off. Without a current entry the field keeps its text.
void TForm_NumOrdSend::lbListaOrdiniSelectionChange() {
  QListWidgetItem* current = lbListaOrdini_->currentItem();
  if (current)
    OrderNumberEdit_->setText(current->text());
  btnRimuovi_->setEnabled(current != nullptr);
  btnSostituisci_->setEnabled(lbListaOrdini_->selectedItems().size() == 1);
}

// Covers the two buttons that act on the whole list; the selection handler looks after Rimuovi and
// Modifica.
void TForm_NumOrdSend::SetListButtons(bool enabled) {
  btnInviaMail_->setEnabled(enabled);
  btnRimuoviTutto_->setEnabled(enabled);
}

// Catches only exceptions derived from std::exception; anything else would pass through to Qt's
// event loop.
void TForm_NumOrdSend::Run(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    TArrowWhileAsking arrow;
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = QString::fromUtf8(error.what()),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Width = 360});
  }
}

// The catch here is for errors while the window is being built or torn down around exec, which Run
// does not cover.
int ShowNumOrdSend(db::Tdm_Main& dm, const app::AppContext& context, QWidget* parent) {
  try {
    TForm_NumOrdSend form(dm, context, parent);
    const int result = form.exec();
    // Closing the dialog gives QDialog::Rejected; it is translated so that the caller gets
    // mrCancel, the same value as after an error.
    return result == QDialog::Rejected ? mrCancel : result;
  } catch (const std::exception& error) {
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = QString::fromUtf8(error.what()),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Width = 360});
    return mrCancel;
  }
}

} // namespace quorvi::ui
