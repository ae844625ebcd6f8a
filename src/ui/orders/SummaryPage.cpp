/*
 * Shows the order on one page: a line per kind of item with its readiness, the totals, the
 * customer's data, the note and what happens on confirmation. The Build methods run once in the
 * constructor and create empty labels, kept in members; Refresh later fills them from the editor's
 * session and has to be called whenever the order changes. Moving to another page and confirming
 * are left to whoever receives the page's signals, while editing the note and opening the payment
 * page are done here. A kind's number is at once its index in the captions, in Rows_ and in
 * db::kItemKinds, and the number of its page.
 */
#include "ui/orders/SummaryPage.h"
#include "ui/app/CoreText.h"
#include "ui/app/WindowFormats.h"
#include "ui/orders/OrderConfirmation.h"
#include "ui/orders/PageParts.h"

#include "core/db/OrderColumns.h"
#include "core/orders/CustomerTexts.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/OrderTexts.h"
#include "ui/app/ImageLists.h"
#include "ui/app/InputString.h"
#include "ui/app/MsgBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// Indexes into the img_16 image list, used by ShowKinds for the state icon.
constexpr int kReadyIcon = 6, kNotReadyIcon = 16;

// The summary's own names of the kinds, in the pages' order.
constexpr std::array<const char*, TSummaryPage::kKinds> kKindCaptions = {
    QT_TRANSLATE_NOOP("SummaryPage", "Stampe"), QT_TRANSLATE_NOOP("SummaryPage", "Foto libro"),
    QT_TRANSLATE_NOOP("SummaryPage", "Liste"),  QT_TRANSLATE_NOOP("SummaryPage", "Stampe speciali"),
    QT_TRANSLATE_NOOP("SummaryPage", "Video"),  QT_TRANSLATE_NOOP("SummaryPage", "Accessori")};
// ShowKinds uses one kind number for Rows_ and db::kItemKinds, so their sizes must agree. This
// checks the count alone; the order of the captions has to be kept in step by hand.
static_assert(TSummaryPage::kKinds == static_cast<int>(db::kItemKinds.size()));

// Takes the string as UTF-8, as QString::fromStdString does.
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// A framed panel with a bold heading; its body is the returned layout.
QVBoxLayout* Panel(const QString& title, QWidget* panel) {
  panel->setObjectName("panel");
  // Constructing the layout on the panel installs it there and gives the panel ownership. Callers
  // add their widgets below the heading.
  auto* body = new QVBoxLayout(panel);
  body->setContentsMargins(8, 6, 8, 8);
  body->setSpacing(4);
  auto* heading = new QLabel(title, panel);
  heading->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(30, 52, 100);"));
  body->addWidget(heading);
  return body;
}

// Wraps long text by default; callers turn wrapping off for titles and amounts, which should stay
// on one line.
QLabel* Label(QWidget* parent, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

QLabel* BoldLabel(QWidget* parent, const QString& text = {}) {
  QLabel* label = Label(parent, text);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QPushButton* Button(const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setAccessibleName(caption);
  return button;
}

// "Dettagli" and "Inserisci" read as links and still take the focus.
QPushButton* LinkButton(const QString& caption, const QString& accessible, QWidget* parent) {
  // The accessible name is separate from the caption because several links share the caption
  // "Dettagli" and a screen reader has to tell them apart.
  auto* button = new QPushButton(caption, parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setAccessibleName(accessible);
  // Removing the border also removes the usual focus mark, so the focus rule draws a dotted one
  // for keyboard users.
  button->setStyleSheet(QStringLiteral("QPushButton { color: rgb(0, 70, 170); text-decoration: underline; border: none;"
                                       " padding: 1px 4px; } QPushButton:focus { border: 1px dotted black; }"));
  return button;
}

} // namespace

// Lays out two columns sharing the width 5 to 4, with the button strip across both below them.
// Qt's default tab order follows the creation of the widgets, so the order of the Build calls also
// decides how Tab moves through the page.
TSummaryPage::TSummaryPage(orders::OrderEditor& editor, QWidget* parent)
    : TOrderPage(editor, orders::kPageSummary, parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setSpacing(8);
  auto* left = new QVBoxLayout;
  left->setSpacing(8);
  left->addWidget(BuildKinds());
  left->addWidget(BuildTotals());
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->setSpacing(8);
  right->addWidget(BuildCustomer());
  right->addWidget(BuildNotes());
  right->addStretch(1);
  grid->addLayout(left, 0, 0);
  grid->addLayout(right, 0, 1);
  grid->setColumnStretch(0, 5);
  grid->setColumnStretch(1, 4);
  grid->addWidget(BuildButtons(), 1, 0, 1, 2);
  grid->setRowStretch(0, 1);
}

// Creates a line for every kind, visible or not; ShowKinds later hides the ones the session does
// not show, so the grid is never rebuilt.
QWidget* TSummaryPage::BuildKinds() {
  auto* panel = new TBoxPanel(this);
  QVBoxLayout* body = Panel(QCoreApplication::translate("SummaryPage", "Riepilogo Ordine"), panel);
  auto* table = new QGridLayout;
  table->setHorizontalSpacing(10);
  table->setVerticalSpacing(3);
  const QStringList titles = {{},
                              QCoreApplication::translate("SummaryPage", "Articolo"),
                              QCoreApplication::translate("SummaryPage", "Quantità"),
                              QCoreApplication::translate("SummaryPage", "Importo"),
                              QCoreApplication::translate("SummaryPage", "Stato"),
                              {}};
  for (int column = 0; column < titles.size(); ++column) {
    QLabel* title = BoldLabel(panel, titles[column]);
    title->setWordWrap(false);
    // Count and amount titles are aligned right to stand over their numbers.
    table->addWidget(title, 0, column, column == 2 || column == 3 ? Qt::AlignRight : Qt::AlignLeft);
  }
  for (int kind = 0; kind < kKinds; ++kind) {
    KindRow& row = Rows_[static_cast<size_t>(kind)];
    const QString caption = QCoreApplication::translate("SummaryPage", kKindCaptions[static_cast<size_t>(kind)]);
    row.Icon = new QLabel(panel);
    // The fixed size keeps the icon column's width when ShowKinds clears the icon of a kind that
    // was not ordered.
    row.Icon->setFixedSize(img_16().Size(), img_16().Size());
    row.Caption = Label(panel, caption);
    row.Caption->setWordWrap(false);
    row.Count = Label(panel);
    row.Count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.Amount = Label(panel);
    row.Amount->setWordWrap(false);
    row.Amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.Status = Label(panel);
    row.Status->setMinimumWidth(150);
    // The spoken name joins link and kind, for instance "Dettagli " and "Video" give "Dettagli
    // Video".
    row.Details = LinkButton(QCoreApplication::translate("SummaryPage", "Dettagli"),
                             QCoreApplication::translate("SummaryPage", "Dettagli ") + caption, panel);
    const int line = kind + 1;
    table->addWidget(row.Icon, line, 0, Qt::AlignTop);
    table->addWidget(row.Caption, line, 1, Qt::AlignTop);
    table->addWidget(row.Count, line, 2, Qt::AlignTop);
    table->addWidget(row.Amount, line, 3, Qt::AlignTop);
    table->addWidget(row.Status, line, 4, Qt::AlignTop);
    table->addWidget(row.Details, line, 5, Qt::AlignTop);
    // The kind is captured by value, since the loop variable is gone when the click comes. It is
    // sent as the page number.
    connect(row.Details, &QPushButton::clicked, this, [this, kind] { emit ShowPageRequested(kind); });
  }
  // The status column takes the spare width, because its text is the longest and may wrap.
  table->setColumnStretch(4, 1);
  body->addLayout(table);
  return panel;
}

// Uses separate grids for goods, costs and total so that the two cost lines sit in a widget of
// their own and can be hidden together by ShowTotals.
QWidget* TSummaryPage::BuildTotals() {
  auto* panel = new TBoxPanel(this);
  QVBoxLayout* body = Panel(QCoreApplication::translate("SummaryPage", "Importi"), panel);
  // Adds a caption and an empty amount label to one grid line and returns the amount label for
  // ShowTotals to fill.
  auto amountRow = [panel](QGridLayout* rows, int line, const QString& caption, bool bold) {
    QLabel* title = bold ? BoldLabel(panel, caption) : Label(panel, caption);
    QLabel* amount = bold ? BoldLabel(panel) : Label(panel);
    amount->setWordWrap(false);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->addWidget(title, line, 0);
    rows->addWidget(amount, line, 1);
    return amount;
  };
  auto* goods = new QGridLayout;
  GoodsTotal_ = amountRow(goods, 0, QCoreApplication::translate("SummaryPage", "Importo totale merce:"), false);
  CostRows_ = new QWidget(panel);
  auto* costs = new QGridLayout(CostRows_);
  // A layout set on a widget gets the style's margins, unlike the nested grids above and below;
  // zeroing them keeps the amounts in one line at the right edge.
  costs->setContentsMargins(0, 0, 0, 0);
  // The labels are created on the panel, but adding them to this grid moves them under CostRows_,
  // so hiding CostRows_ hides them too.
  Shipping_ = amountRow(costs, 0, QCoreApplication::translate("SummaryPage", "Spese di spedizione"), false);
  Cash_ = amountRow(costs, 1, QCoreApplication::translate("SummaryPage", "Spese di contrassegno"), false);
  auto* total = new QGridLayout;
  Total_ = amountRow(total, 0, QCoreApplication::translate("SummaryPage", "Importo totale ordine:"), true);
  for (QGridLayout* rows : {goods, costs, total})
    rows->setColumnStretch(0, 1);
  body->addLayout(goods);
  body->addWidget(CostRows_);
  body->addLayout(total);
  QLabel* vat = Label(panel, QCoreApplication::translate("SummaryPage", "Tutti i prezzi indicati sono I.V.A. inclusa"));
  vat->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90); font-style: italic;"));
  body->addWidget(vat);

  // Delivery and payment also sit in their own widget, which ShowTotals shows or hides as a whole.
  ModePanel_ = new QWidget(panel);
  auto* mode = new QGridLayout(ModePanel_);
  mode->setContentsMargins(0, 6, 0, 0);
  Delivery_ = Label(ModePanel_);
  Payment_ = Label(ModePanel_);
  mode->addWidget(BoldLabel(ModePanel_, QCoreApplication::translate("SummaryPage", "Consegna:")), 0, 0, Qt::AlignTop);
  mode->addWidget(Delivery_, 0, 1);
  mode->addWidget(BoldLabel(ModePanel_, QCoreApplication::translate("SummaryPage", "Pagamento:")), 1, 0, Qt::AlignTop);
  mode->addWidget(Payment_, 1, 1);
  mode->setColumnStretch(1, 1);
  body->addWidget(ModePanel_);
  return panel;
}

// Stacks three boxes and returns the widget that holds them. The delivery box is kept in a member
// because Refresh shows it only when the summary asks for a delivery address.
QWidget* TSummaryPage::BuildCustomer() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* customer = new TBoxPanel(column);
  QVBoxLayout* body = Panel(QCoreApplication::translate("SummaryPage", "Dati personali"), customer);
  Name_ = BoldLabel(customer);
  PersonalData_ = Label(customer);
  body->addWidget(Name_);
  body->addWidget(PersonalData_);
  layout->addWidget(customer);

  DeliveryPanel_ = new TBoxPanel(column);
  body = Panel(QCoreApplication::translate("SummaryPage", "Indirizzo di consegna"), DeliveryPanel_);
  DeliveryName_ = BoldLabel(DeliveryPanel_);
  DeliveryAddress_ = Label(DeliveryPanel_);
  body->addWidget(DeliveryName_);
  body->addWidget(DeliveryAddress_);
  layout->addWidget(DeliveryPanel_);

  auto* notice = new TBoxPanel(column);
  // body is reused for each box in turn, so every addWidget must follow the Panel call of its own
  // box.
  body = Panel(QCoreApplication::translate("SummaryPage", "Conferma dell'ordine"), notice);
  MailNotice_ = Label(notice);
  body->addWidget(MailNotice_);
  layout->addWidget(notice);
  return column;
}

QWidget* TSummaryPage::BuildNotes() {
  NotePanel_ = new TBoxPanel(this);
  QVBoxLayout* body =
      Panel(QCoreApplication::translate("SummaryPage", "Note del cliente  (max 128 caratteri)"), NotePanel_);
  Note_ = Label(NotePanel_);
  // An empty note would shrink the label to almost nothing; the minimum height leaves an area to
  // double-click.
  Note_->setMinimumHeight(36);
  Note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Note_->setToolTip(QCoreApplication::translate("SummaryPage", "Doppio clic per inserire o modificare la nota"));
  // QLabel has no double-click signal, so the page watches the label's events in eventFilter.
  Note_->installEventFilter(this);
  btnNote_ = LinkButton(QCoreApplication::translate("SummaryPage", "Inserisci"),
                        QCoreApplication::translate("SummaryPage", "Inserisci nota"), NotePanel_);
  body->addWidget(Note_);
  body->addWidget(btnNote_, 0, Qt::AlignRight);
  connect(btnNote_, &QPushButton::clicked, this, [this] { EditNote(); });
  return NotePanel_;
}

// Creates the strip with the general data button on the left and the pay and confirm buttons on
// the right. Refresh decides whether paying is visible and confirming is enabled.
QWidget* TSummaryPage::BuildButtons() {
  auto* strip = new QWidget(this);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  btnGeneralData_ = Button(QCoreApplication::translate("SummaryPage", "Dati generali"), strip);
  btnConfirm_ = Button(QCoreApplication::translate("SummaryPage", "Conferma ordine"), strip);
  btnPay_ = Button(QCoreApplication::translate("SummaryPage", "Paga"), strip);
  btnConfirm_->setIcon(img_32().Icon(9));
  btnConfirm_->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px 14px;"));
  btnPay_->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px 14px;"));
  // A style sheet gives a widget the system's palette: these keep the window's.
  for (QPushButton* button : {btnConfirm_, btnPay_})
    button->setPalette(strip->palette());
  row->addWidget(btnGeneralData_);
  row->addStretch(1);
  row->addWidget(btnPay_);
  row->addWidget(btnConfirm_);
  // Uses the same signal as the "Dettagli" links, with the general data page as target.
  connect(btnGeneralData_, &QPushButton::clicked, this, [this] { emit ShowPageRequested(orders::kPageGeneralData); });
  // The page does not confirm the order itself; it announces the wish and leaves the work to the
  // receiver.
  connect(btnConfirm_, &QPushButton::clicked, this, [this] { emit ConfirmRequested(); });
  connect(btnPay_, &QPushButton::clicked, this, [this] { Pay(); });
  return strip;
}

// Reads everything again from the session instead of tracking changes, so it can be called after
// any edit, as EditNote does after storing a note.
void TSummaryPage::Refresh() {
  ShowKinds();
  ShowTotals();
  orders::OrderSession& session = Editor().Session();
  const orders::CustomerTexts customer = orders::ReadCustomerTexts(session.Anagrafica());
  Name_->setText(Text(customer.Name));
  PersonalData_->setText(Text(customer.PersonalData));
  DeliveryName_->setText(Text(customer.DeliveryName));
  DeliveryAddress_->setText(Text(customer.DeliveryAddress));
  DeliveryPanel_->setVisible(Editor().Summary().DeliveryAddressShown());
  Note_->setText(Text(session.Ordini().Get(db::col::kNote).AsString()));
  const bool closed = session.Closed();
  // Disabling the panel greys the note and its link together. EditNote still asks the session
  // before it lets anything be changed.
  NotePanel_->setEnabled(!session.Locked());
  btnConfirm_->setEnabled(Editor().Summary().ConfirmEnabled());
  // Payment is offered once the order is closed; until then the button is hidden, not just
  // disabled.
  btnPay_->setVisible(closed);
  ShowMailNotice();
}

// Fills the line of each visible kind: icon, state text, count and amount. Readiness comes from a
// different check per kind, while count and amount come from the order record, in the columns that
// db::Info names.
void TSummaryPage::ShowKinds() {
  orders::OrderEditor& editor = Editor();
  const db::DataSet& order = editor.Session().Ordini();
  for (int kind = 0; kind < kKinds; ++kind) {
    KindRow& row = Rows_[static_cast<size_t>(kind)];
    const db::ItemKindInfo& info = db::Info(db::kItemKinds[static_cast<size_t>(kind)]);
    row.Shown = editor.Session().PageVisible(kind);
    // A grid line is not a widget and cannot be hidden as one, so its six cells are switched one
    // by one.
    for (QWidget* cell :
         std::initializer_list<QWidget*>{row.Icon, row.Caption, row.Count, row.Amount, row.Status, row.Details})
      cell->setVisible(row.Shown);
    // A hidden line keeps its old texts; they are written again on the first refresh that shows
    // it.
    if (!row.Shown)
      continue;
    orders::Readiness ready;
    // The photo book's state comes from the editor's book, not from the order record, and photo
    // lists also need the list count and prompts of the session. Accessories fall to the default
    // branch, where a newly added kind would land too unless it gets a case of its own.
    switch (kind) {
    case orders::kPagePrints: ready = orders::PrintsReadiness(order); break;
    case orders::kPagePhotoBook: ready = editor.Book().Status(); break;
    case orders::kPagePhotoLists:
      ready = orders::PhotoListReadiness(order, editor.Session().Context().PhotoListCount, &editor.Session().Prompts());
      break;
    case orders::kPageSpecial: ready = orders::SpecialReadiness(order); break;
    case orders::kPageVideos: ready = orders::VideoReadiness(order); break;
    default: ready = orders::AccessoryReadiness(order); break;
    }
    // A kind the customer never ordered has no state to report.
    const bool ordered =
        kind == orders::kPagePhotoBook ? editor.Book().HasBook() : order.Get(info.CountColumn).AsInteger() > 0;
    // For a count of 0 the icon and the state text are cleared, while the count still reads 0. The
    // photo book goes by HasBook instead of its count.
    if (ordered) {
      // Passing the screen's pixel ratio gets an icon that stays sharp on scaled displays.
      row.Icon->setPixmap(img_16().Pixmap(ready.Ready ? kReadyIcon : kNotReadyIcon, devicePixelRatioF()));
      row.Icon->setToolTip(ready.Ready ? QCoreApplication::translate("SummaryPage", "Pronto")
                                       : QCoreApplication::translate("SummaryPage", "Non pronto"));
    } else {
      row.Icon->clear();
      row.Icon->setToolTip(QString());
    }
    row.Status->setText(ordered ? CoreText(ready.Text) : QString());
    // The colour follows readiness even for a kind that was not ordered, which does not show
    // because its text is empty.
    row.Status->setStyleSheet(ready.Ready ? QStringLiteral("color: rgb(20, 120, 40);")
                                          : QStringLiteral("color: rgb(170, 30, 30);"));
    row.Count->setText(QString::number(order.Get(info.CountColumn).AsInteger()));
    // A kind without an amount column gets an empty cell, not a zero price.
    row.Amount->setText(info.AmountColumn ? EuroText(order.Get(info.AmountColumn).AsFloat()) : QString());
  }
}

// Copies the amounts stored in the order record and adds up nothing itself, so the record must be
// up to date before this runs.
void TSummaryPage::ShowTotals() {
  const db::DataSet& order = Editor().Session().Ordini();
  const db::OrderMode mode = Editor().Session().State().FormOrderMode;
  GoodsTotal_->setText(EuroText(order.Get(db::col::kImportoTotale).AsFloat()));
  Shipping_->setText(EuroText(order.Get(db::col::kShippingCost).AsFloat()));
  Cash_->setText(EuroText(order.Get(db::col::kPayCash).AsFloat()));
  Total_->setText(EuroText(order.Get(db::col::kTotaleSpese).AsFloat()));
  // Costs, delivery and payment are shown only for an order mode that is a choice; otherwise
  // ShowMailNotice words the notice for an order handed to the school. The texts below are set in
  // both cases, hidden or not.
  CostRows_->setVisible(mode.IsChoice());
  ModePanel_->setVisible(mode.IsChoice());
  const orders::DeliveryMode& info = orders::ModeInfo(mode);
  Delivery_->setText(CoreText(info.DeliveryText));
  Payment_->setText(CoreText(info.PaymentText));
}

// Keeps the two school options and rewrites only the notice. They have no visible effect while the
// order mode is a choice, but stay stored for when it is not.
void TSummaryPage::SetSchoolChoices(bool print, bool mail) {
  SchoolPrint_ = print;
  SchoolMail_ = mail;
  ShowMailNotice();
}

// Builds the notice from the order mode, the customer's e-mail and the school options. Both
// Refresh and SetSchoolChoices call it, so it reads the session afresh instead of relying on what
// Refresh has read.
void TSummaryPage::ShowMailNotice() {
  orders::OrderSession& session = Editor().Session();
  const std::string email = orders::ReadCustomerTexts(session.Anagrafica()).Email;
  QStringList lines;
  // Starts every notice, whatever the mode; the folder comes from the session's context and goes
  // on a line of its own.
  lines << QCoreApplication::translate("SummaryPage",
                                       "Una copia dell'ordine in formato PDF sarà salvata nella cartella:\n%1")
               .arg(QString::fromStdString(session.Context().OrdersFolder.string()));
  if (session.State().FormOrderMode.IsChoice()) {
    lines << QCoreApplication::translate(
                 "SummaryPage", "Dopo la conferma dell’ordine riceverà sulla sua casella di posta elettronica:")
          << QStringLiteral(" ") + Text(email) << CoreText(Editor().Summary().MailNoticeLine());
  } else {
    // The school notice grows with the options: printing adds one entry and mail adds two, the
    // sentence and the address. With mail alone the list has four entries, with both options five.
    lines << QCoreApplication::translate(
        "SummaryPage", "Una copia cartacea dell'ordine dovrà essere consegnata alla scuola per procedere con la "
                       "stampa delle foto.");
    if (SchoolPrint_)
      lines << QCoreApplication::translate("SummaryPage",
                                           "Una copia dell'ordine verrà stampata sulla stampante predefinita");
    if (SchoolMail_)
      lines << QCoreApplication::translate(
                   "SummaryPage", "Una copia dell'ordine verrà inviata come allegato sulla tua casella di posta "
                                  "elettronica:")
            << Text(email);
  }
  MailNotice_->setText(lines.join('\n'));
}

// Opened by the link and by a double click on the note. Both ways pass through the same checks
// inside RunAction.
void TSummaryPage::EditNote() {
  RunAction([this] {
    orders::OrderSession& session = Editor().Session();
    // Asked before the input window opens, so the user does not type a note that the order can no
    // longer take.
    if (!session.GuardOpenOrder())
      return;
    QString note = Text(session.Ordini().Get(db::col::kNote).AsString());
    // InputNote starts from the stored note and changes the local copy. When it returns false
    // nothing is written and the page stays as it is.
    if (!InputNote(note, window()))
      return;
    session.SetCustomerNote(note.toStdString());
    // Shows the note as the session now holds it, not as it was typed.
    Refresh();
  });
}

// The editor gets OpenInBrowser as the function that opens the page and returns a text only if
// there was a problem. An empty result needs no message.
void TSummaryPage::Pay() {
  RunAction([this] {
    const auto problem = Editor().OpenPaymentPage(OpenInBrowser);
    if (problem)
      MsgBox({.Caption = QStringLiteral("Quorvi"),
              .Text = Text(*problem),
              .Icon = MsgIcon::Error,
              .DefaultResult = mrOk,
              .Width = 350});
  });
}

// Consumes the double click on the note after opening the editor; other events go on to the base
// page.
bool TSummaryPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Note_ && event->type() == QEvent::MouseButtonDblClick) {
    EditNote();
    return true;
  }
  return TOrderPage::eventFilter(watched, event);
}

} // namespace quorvi::ui
