/*
 * Shows the customer list beside the fields of the current customer, and lets the user add, edit,
 * save and select one. The registry's data set holds the truth: typing goes through WriteField
 * into it, and its listener brings changes back through ShowRow and SyncList. Two flags keep this
 * circle from feeding itself, Loading_ while the fields are filled and Writing_ while a field is
 * stored. Button actions that can fail go through Run, which shows the error and refreshes the
 * buttons. ShowAnagrafica wraps it all as one modal call.
 */
#include "ui/customer/Anagrafica.h"
#include "ui/app/Aiuto.h"
#include "ui/app/RowKeys.h"

#include "core/app/AppContext.h"
#include "core/customer/CustomerRegistry.h"
#include "core/db/CustomerColumns.h"
#include "ui/app/AreaColours.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TitleStrip.h"
#include "ui/customer/AnagraficaList.h"
#include "ui/customer/CustomerFields.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cstring>

namespace quorvi::ui {

namespace {

// Looked up at each call rather than kept in a static, so the text follows the catalogue installed
// at that moment.
QString Caption() {
  return QCoreApplication::translate("Anagrafica", "Anagrafica");
}
QString CopyHint() {
  return QCoreApplication::translate(
      "Anagrafica", "Se l’indirizzo dei dati personali corrisponde a quello di spedizione è sufficiente copiarlo "
                    "utilizzando il tasto “Copia” qui accanto.");
}

// Finds the column's limit by comparing the characters of the name, not the pointers. A column
// missing from kCustomerFields gives 0, and a line edit with that limit accepts no text, so each
// column given to AddEdit or to a province box needs an entry there.
int MaxLength(const char* column) {
  for (const customer::CustomerField& field : customer::kCustomerFields)
    if (std::strcmp(field.Column, column) == 0)
      return field.MaxLength;
  return 0;
}

// Handed to the registry as its callback when the form is built, so core code can report a problem
// without knowing about message boxes.
void ShowMissing(const std::string& text) {
  MsgBox({.Caption = QCoreApplication::translate("Anagrafica", "Errore nei dati"),
          .Text = QString::fromStdString(text),
          .Icon = MsgIcon::Error,
          .DefaultResult = mrOk,
          .Height = 250,
          .Width = 420});
}

QLabel* FieldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

} // namespace

// Builds the form in an order that matters: the registry before the list model that reads its data
// set, the fields before the tab chain that looks them up by column, and the listener before the
// first fill.
TForm_Anagrafica::TForm_Anagrafica(db::Tdm_Main& module, const app::AppContext& context, QWidget* parent)
    : TLocalizedForm(parent, Qt::Dialog | Qt::FramelessWindowHint), Context_(context),
      Registry_(std::make_unique<customer::CustomerRegistry>(module, ShowMissing)), Title_(new TTitleStrip(this)),
      CustomersTable_(new QTableView(this)), Model_(new TCustomerListModel(Registry_->Data(), this)),
      btnNuovo_(new QPushButton(QCoreApplication::translate("Anagrafica", "Nuovo"), this)),
      btnSalva_(new QPushButton(QCoreApplication::translate("Anagrafica", "Salva"), this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("Anagrafica", "Annulla"), this)),
      btnCopiaInDestinazione_(new QPushButton(QCoreApplication::translate("Anagrafica", "Copia"), this)),
      btnSalvaDatiPersonali_(new QPushButton(QCoreApplication::translate("Anagrafica", "Seleziona"), this)),
      CloseButton_(new QPushButton(QCoreApplication::translate("Anagrafica", "Chiudi"), this)) {
  setObjectName("TForm_Anagrafica");
  // The window is frameless, so the desktop draws no title bar; the strip shows the caption inside
  // the form, and the window title serves the taskbar and the like.
  setWindowTitle(Caption());
  Title_->SetText(Caption());

  CustomersTable_->setObjectName("DBGrid1");
  CustomersTable_->setModel(Model_);
  CustomersTable_->setItemDelegate(new TCustomerListDelegate(CustomersTable_));
  CustomersTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  HomeAndEndGoToRows(*CustomersTable_);
  CustomersTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  CustomersTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab must leave the table for the first field instead of walking its cells, or the tab chain
  // set up below would not start from the list.
  CustomersTable_->setTabKeyNavigation(false);
  CustomersTable_->setShowGrid(false);
  CustomersTable_->verticalHeader()->hide();
  CustomersTable_->verticalHeader()->setDefaultSectionSize(22);
  CustomersTable_->horizontalHeader()->setStretchLastSection(true);
  CustomersTable_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  CustomersTable_->horizontalHeader()->setSectionsClickable(false);
  CustomersTable_->setFixedWidth(210);
  CustomersTable_->setAccessibleName(QCoreApplication::translate("Anagrafica", "Cognome"));
  QPalette dark = CustomersTable_->palette();
  dark.setColor(QPalette::Base, QColor(10, 15, 32));
  CustomersTable_->setPalette(dark);
  // The rows' whole area is the list's colours, whatever the desktop's.
  SetAreaColours(*CustomersTable_->viewport(),
                 {.Text = TCustomerListDelegate::TextColour(), .Background = QColor(10, 15, 32)});
  // Must come after setModel, which gives the view a new selection model; a connection made
  // earlier would listen to the old one.
  connect(CustomersTable_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ListRowChanged(current.row()); });

  btnNuovo_->setObjectName("btnNuovo");
  btnSalva_->setObjectName("btnSalva");
  btnAnnulla_->setObjectName("btnAnnulla");
  btnCopiaInDestinazione_->setObjectName("btnCopiaInDestinazione");
  btnSalvaDatiPersonali_->setObjectName("btnSalvaDatiPersonali");
  CloseButton_->setObjectName("btnSalvaDatiPersonali1");
  for (QPushButton* button :
       {btnNuovo_, btnSalva_, btnAnnulla_, btnCopiaInDestinazione_, btnSalvaDatiPersonali_, CloseButton_}) {
    button->setAccessibleName(button->text());
    button->setMinimumWidth(84);
  }
  connect(btnNuovo_, &QPushButton::clicked, this, [this] { Run([this] { Registry_->New(); }); });
  connect(btnSalva_, &QPushButton::clicked, this, [this] { Run([this] { Registry_->Data().Post(); }); });
  connect(btnAnnulla_, &QPushButton::clicked, this, [this] { Run([this] { Registry_->Data().Cancel(); }); });
  connect(btnCopiaInDestinazione_, &QPushButton::clicked, this, &TForm_Anagrafica::btnCopiaInDestinazioneClick);
  connect(btnSalvaDatiPersonali_, &QPushButton::clicked, this, &TForm_Anagrafica::btnSalvaDatiPersonaliClick);
  connect(CloseButton_, &QPushButton::clicked, this, &TForm_Anagrafica::btnSalvaDatiPersonali1Click);

  auto* closeRow = new QHBoxLayout;
  closeRow->addWidget(btnSalvaDatiPersonali_);
  closeRow->addWidget(CloseButton_);
  auto* left = new QVBoxLayout;
  left->setSpacing(8);
  left->addWidget(CustomersTable_, 1);
  left->addLayout(closeRow);

  QWidget* personal = BuildPersonal();
  auto* right = new QVBoxLayout;
  right->setSpacing(8);
  right->addWidget(personal);
  // Outside order mode the shipping fields are never created, so Edit and Combo return null for
  // their columns. Whatever uses those columns by name has to test OrderMode first, as the tab
  // chain does.
  if (Context_.OrderMode)
    right->addWidget(BuildShipping());
  right->addStretch();

  auto* body = new QHBoxLayout;
  body->setContentsMargins(10, 8, 10, 10);
  body->setSpacing(10);
  body->addLayout(left);
  body->addLayout(right, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Title_);
  column->addLayout(body, 1);

  if (Context_.OrderMode) {
    resize(800, 560);
  } else {
    // Without shipping only the personal data are shown.
    btnCopiaInDestinazione_->hide();
    setFixedHeight(kSchoolHeight);
    resize(800, kSchoolHeight);
  }

  // Tab follows the reading order: list, personal data and its buttons, shipping, then
  // the buttons that close the window.
  QWidget* previous = CustomersTable_;
  // Each call links one widget behind the last and then becomes the last itself, so the order of
  // the calls below is the tab order.
  auto chain = [&previous, this](QWidget* next) {
    setTabOrder(previous, next);
    previous = next;
  };
  for (const char* column : {db::col::kNome, db::col::kCognome, db::col::kIndirizzo, db::col::kCap, db::col::kCitta})
    chain(Edit(column));
  chain(Combo(db::col::kProvincia));
  chain(Combo(db::col::kNazione));
  for (const char* column : {db::col::kTelefono, db::col::kCellulare, db::col::kEmail})
    chain(Edit(column));
  chain(btnNuovo_);
  chain(btnSalva_);
  chain(btnAnnulla_);
  if (Context_.OrderMode) {
    chain(btnCopiaInDestinazione_);
    for (const char* column :
         {db::col::kNomeDest, db::col::kCognomeDest, db::col::kIndirizzoDest, db::col::kCapDest, db::col::kCittaDest})
      chain(Edit(column));
    chain(Combo(db::col::kProvinciaDest));
    chain(Combo(db::col::kNazioneDest));
  }
  chain(btnSalvaDatiPersonali_);
  chain(CloseButton_);

  // A row change raised while WriteField is storing came from the field on screen, so only the
  // buttons need to follow. Reloading at that point would call setEditText on the province box and
  // throw its cursor to the end while the user types. Other changes, such as a move to another
  // customer, reload the fields and the list highlight.
  Listener_ = Registry_->Data().AddListener([this](const db::Change& change) {
    if (change.Kind == db::ChangeKind::RowChanged && Writing_) {
      UpdateButtons();
      return;
    }
    ShowRow();
    SyncList();
  });
  // The listener only hears changes made from now on, so the state the data set already has is
  // shown by hand.
  ShowRow();
  SyncList();
  AddGuideKey(this, Context_);
  CustomersTable_->setFocus();
}

TForm_Anagrafica::~TForm_Anagrafica() {
  // The listener captures this form, so it is removed before anything is torn down; a later
  // notification would reach fields that are going away.
  Registry_->Data().RemoveListener(Listener_);
  // The list's model listens to the registry, which goes before the window's children.
  CustomersTable_->setModel(nullptr);
  delete Model_;
}

// Lays the personal data on a five-column grid: labels in column 0, and column 2 taking the spare
// width. The row of postcode, city and province shows the scheme, with column 1, columns 2 and 3,
// and column 4. The three buttons were created as children of the form and move into this panel
// when their layout is added to the grid.
QWidget* TForm_Anagrafica::BuildPersonal() {
  auto* panel = new QGroupBox(QCoreApplication::translate("Anagrafica", "Dati personali"), this);
  panel->setObjectName("pnlDatiPersonali");
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(8, 6, 8, 8);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(5);
  grid->setColumnStretch(2, 1);

  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Nome/Cognome*"), panel), 0, 0);
  grid->addWidget(AddEdit(db::col::kNome, QCoreApplication::translate("Anagrafica", "Nome"), panel), 0, 1, 1, 2);
  grid->addWidget(AddEdit(db::col::kCognome, QCoreApplication::translate("Anagrafica", "Cognome"), panel), 0, 3, 1, 2);
  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Indirizzo*"), panel), 1, 0);
  grid->addWidget(AddEdit(db::col::kIndirizzo, QCoreApplication::translate("Anagrafica", "Indirizzo"), panel), 1, 1, 1,
                  4);
  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Cap/Città/Prov*"), panel), 2, 0);
  grid->addWidget(AddEdit(db::col::kCap, QCoreApplication::translate("Anagrafica", "Cap"), panel), 2, 1);
  grid->addWidget(AddEdit(db::col::kCitta, QCoreApplication::translate("Anagrafica", "Città"), panel), 2, 2, 1, 2);
  grid->addWidget(AddCombo(db::col::kProvincia, QCoreApplication::translate("Anagrafica", "Provincia"), true, panel), 2,
                  4);
  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Nazione*"), panel), 3, 0);
  grid->addWidget(AddCombo(db::col::kNazione, QCoreApplication::translate("Anagrafica", "Nazione"), false, panel), 3, 1,
                  1, 2);
  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Telefono"), panel), 4, 0);
  grid->addWidget(AddEdit(db::col::kTelefono, QCoreApplication::translate("Anagrafica", "Telefono"), panel), 4, 1, 1,
                  2);
  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Cellulare*"), panel), 5, 0);
  grid->addWidget(AddEdit(db::col::kCellulare, QCoreApplication::translate("Anagrafica", "Cellulare"), panel), 5, 1, 1,
                  2);
  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Mail*"), panel), 6, 0);
  grid->addWidget(AddEdit(db::col::kEmail, QCoreApplication::translate("Anagrafica", "Mail"), panel), 6, 1, 1, 4);
  // Edit finds only what AddEdit has already registered, so this has to follow the call that
  // creates the postcode field.
  Edit(db::col::kCap)->setFixedWidth(70);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnNuovo_);
  buttons->addWidget(btnSalva_);
  buttons->addWidget(btnAnnulla_);
  grid->addLayout(buttons, 7, 0, 1, 5);
  return panel;
}

// Repeats the address rows of the personal panel one grid row lower, because row 0 holds the hint
// and the copy button. It runs at most once, from the constructor.
QWidget* TForm_Anagrafica::BuildShipping() {
  pnlDestinazione_ = new QGroupBox(QCoreApplication::translate("Anagrafica", "Dati di spedizione"), this);
  pnlDestinazione_->setObjectName("pnlDestinazione");
  auto* grid = new QGridLayout(pnlDestinazione_);
  grid->setContentsMargins(8, 6, 8, 8);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(5);
  grid->setColumnStretch(2, 1);

  auto* hint = new QLabel(CopyHint(), pnlDestinazione_);
  hint->setObjectName("lblCopia");
  hint->setWordWrap(true);
  auto* copyRow = new QHBoxLayout;
  copyRow->addWidget(hint, 1);
  copyRow->addWidget(btnCopiaInDestinazione_, 0, Qt::AlignVCenter);
  grid->addLayout(copyRow, 0, 0, 1, 5);

  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Nome/Cognome*"), pnlDestinazione_), 1, 0);
  grid->addWidget(
      AddEdit(db::col::kNomeDest, QCoreApplication::translate("Anagrafica", "Nome di spedizione"), pnlDestinazione_), 1,
      1, 1, 2);
  grid->addWidget(AddEdit(db::col::kCognomeDest, QCoreApplication::translate("Anagrafica", "Cognome di spedizione"),
                          pnlDestinazione_),
                  1, 3, 1, 2);
  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Indirizzo*"), pnlDestinazione_), 2, 0);
  grid->addWidget(AddEdit(db::col::kIndirizzoDest, QCoreApplication::translate("Anagrafica", "Indirizzo di spedizione"),
                          pnlDestinazione_),
                  2, 1, 1, 4);
  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Cap/Città/Prov*"), pnlDestinazione_), 3, 0);
  grid->addWidget(
      AddEdit(db::col::kCapDest, QCoreApplication::translate("Anagrafica", "Cap di spedizione"), pnlDestinazione_), 3,
      1);
  grid->addWidget(
      AddEdit(db::col::kCittaDest, QCoreApplication::translate("Anagrafica", "Città di spedizione"), pnlDestinazione_),
      3, 2, 1, 2);
  grid->addWidget(AddCombo(db::col::kProvinciaDest,
                           QCoreApplication::translate("Anagrafica", "Provincia di spedizione"), true,
                           pnlDestinazione_),
                  3, 4);
  grid->addWidget(FieldLabel(QCoreApplication::translate("Anagrafica", "Nazione*"), pnlDestinazione_), 4, 0);
  grid->addWidget(AddCombo(db::col::kNazioneDest, QCoreApplication::translate("Anagrafica", "Nazione di spedizione"),
                           false, pnlDestinazione_),
                  4, 1, 1, 2);
  Edit(db::col::kCapDest)->setFixedWidth(70);
  return pnlDestinazione_;
}

// Creates a field bound to one column and registers it in Edits_, from where ShowRow fills it. The
// pointer in `column` is kept both there and in the lambda without copying its characters, so it
// must outlive the form; the column constants do.
QLineEdit* TForm_Anagrafica::AddEdit(const char* column, const QString& accessibleName, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QStringLiteral("DBEdit_") + column);
  edit->setMaxLength(MaxLength(column));
  edit->setAccessibleName(accessibleName);
  // textEdited reports only what the user types, not setText, so filling the field from the data
  // set does not come back as an edit.
  connect(edit, &QLineEdit::textEdited, this, [this, column](const QString& text) { WriteField(column, text); });
  Edits_.emplace_back(column, edit);
  return edit;
}

// Like AddEdit, but for a choice from a list. Province boxes also accept typing and store it in
// capitals; nation boxes offer the fixed list only. The pointer in `column` must outlive the form
// here too.
QComboBox* TForm_Anagrafica::AddCombo(const char* column, const QString& accessibleName, bool provinces,
                                      QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("DBComboBox_") + column);
  combo->setAccessibleName(accessibleName);
  combo->setMaxVisibleItems(16);
  if (provinces) {
    for (const char* code : customer::kProvinces)
      combo->addItem(QString::fromLatin1(code));
    // The provinces also take a typed code.
    combo->setEditable(true);
    // Enter in an editable combo would otherwise add the typed text to the list of provinces.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(MaxLength(column));
    combo->lineEdit()->setAccessibleName(accessibleName);
    combo->setFixedWidth(64);
    // Codes are turned to capitals as they are typed. setText puts the cursor at the end, so its
    // place is saved and restored: "r" typed before "M" gives "rM" with the cursor at 1, and the
    // box then shows "RM" with the cursor still at 1. setText does not emit textEdited, so the
    // handler does not call itself again.
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, column, combo](const QString& text) {
      const QString upper = text.toUpper();
      if (upper != text) {
        const int cursor = combo->lineEdit()->cursorPosition();
        combo->lineEdit()->setText(upper);
        combo->lineEdit()->setCursorPosition(cursor);
      }
      WriteField(column, upper);
    });
  } else {
    for (const char* nation : customer::kNations)
      combo->addItem(QString::fromUtf8(nation));
  }
  // activated follows a choice by the user and not setCurrentIndex, so ShowRow can set the box
  // without storing anything.
  connect(combo, &QComboBox::activated, this, [this, column, combo] { WriteField(column, combo->currentText()); });
  Combos_.emplace_back(column, combo);
  return combo;
}

// Returns null for a column that has no field in this form. Callers here use the result unchecked,
// so they ask only for columns already built.
QLineEdit* TForm_Anagrafica::Edit(const char* column) const {
  for (const auto& [name, edit] : Edits_)
    if (std::strcmp(name, column) == 0)
      return edit;
  return nullptr;
}

QComboBox* TForm_Anagrafica::Combo(const char* column) const {
  for (const auto& [name, combo] : Combos_)
    if (std::strcmp(name, column) == 0)
      return combo;
  return nullptr;
}

// Places the registry on the customer with this code before the form is shown. Fields and list are
// refreshed explicitly, so the display is right whether or not the registry announced a change.
void TForm_Anagrafica::Prepare(int64_t code) {
  Registry_->Prepare(code, StoredCustomer(Context_));
  ShowRow();
  SyncList();
}

int64_t TForm_Anagrafica::CurrentCode() const {
  return Registry_->CurrentCode();
}

// Stores one field's text in the data set, switching it to editing first if needed. The steps run
// inside Run, so a failing Edit or Set is shown to the user instead of leaving the signal handler.
// The buttons are refreshed even when nothing was stored.
void TForm_Anagrafica::WriteField(const char* column, const QString& text) {
  if (Loading_)
    return;
  Run([&] {
    db::DataSet& data = Registry_->Data();
    // Lists and completers also report a value that did not change: that is no edit.
    const std::string value = text.toStdString();
    // Compared before Edit is called, so choosing the province already stored does not put the
    // customer into editing, which would enable Salva and disable Nuovo.
    if (!data.IsEmpty() && data.Get(column).AsString() == value)
      return;
    // Typing into a field starts editing the customer, as data-aware boxes do.
    if (!data.Editing() && !data.Edit())
      return;
    // Marks the notifications raised by Set as our own, so the listener leaves the fields alone.
    Writing_ = true;
    data.Set(column, value);
    Writing_ = false;
  });
  // Repeated outside because an exception from Set skips the reset above and Run swallows it; a
  // flag left on would make the listener ignore later row changes.
  Writing_ = false;
  UpdateButtons();
}

// Copies the current customer into the fields. With an inactive or empty data set they are blanked
// and disabled, so nothing can be typed without a customer to hold it.
void TForm_Anagrafica::ShowRow() {
  const db::DataSet& data = Registry_->Data();
  const bool any = data.Active() && !data.IsEmpty();
  // While this is set WriteField returns at once, so no signal raised by the filling can be taken
  // for an edit.
  Loading_ = true;
  for (const auto& [column, edit] : Edits_) {
    const QString text = any ? QString::fromStdString(data.Get(column).AsString()) : QString();
    // setText moves the cursor to the end and clears the undo history, so a field that already
    // shows the value is left untouched.
    if (edit->text() != text)
      edit->setText(text);
    edit->setEnabled(any);
  }
  for (const auto& [column, combo] : Combos_) {
    const QString text = any ? QString::fromStdString(data.Get(column).AsString()) : QString();
    // The province box can show a value that is not in its list. For a nation not in the list
    // findText gives -1, which leaves the box with no choice showing, while the data set keeps its
    // value.
    if (combo->isEditable())
      combo->setEditText(text);
    else
      combo->setCurrentIndex(combo->findText(text));
    combo->setEnabled(any);
  }
  Loading_ = false;
  UpdateButtons();
}

// Moves the list's highlight to the data set's current row. It does nothing when there is no
// current row, or when that row is already both current and selected.
void TForm_Anagrafica::SyncList() {
  const int row = Registry_->Data().CurrentIndex();
  QItemSelectionModel* selection = CustomersTable_->selectionModel();
  if (row < 0 || (selection->currentIndex().row() == row && selection->isRowSelected(row)))
    return;
  // Blocked so that this move does not come back through ListRowChanged as if the user had
  // clicked. The view is deaf to the selection model meanwhile, so the scrolling and repainting
  // are done by hand below.
  const QSignalBlocker block(selection);
  const QModelIndex index = Model_->index(row, 0);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  CustomersTable_->scrollTo(index);
  CustomersTable_->viewport()->update();
}

// Derives the buttons from the data set's state: Salva and Annulla work only during an edit, Nuovo
// only outside one. Copying and selecting need a customer or an edit in progress. keyPressEvent
// reads the same enabled states, so they also decide what Enter does.
void TForm_Anagrafica::UpdateButtons() {
  const db::DataSet& data = Registry_->Data();
  const bool editing = data.Editing();
  btnNuovo_->setEnabled(!editing);
  btnSalva_->setEnabled(editing);
  btnAnnulla_->setEnabled(editing);
  btnCopiaInDestinazione_->setEnabled(editing || !data.IsEmpty());
  btnSalvaDatiPersonali_->setEnabled(editing || !data.IsEmpty());
}

// Moves the data set to the row the user went to in the list. An invalid index has row -1 and is
// ignored, as is a row the data set is already on. If going from row 2 to row 5 is refused,
// CurrentIndex() stays 2, and the queued SyncList puts the highlight back on 2.
void TForm_Anagrafica::ListRowChanged(int row) {
  if (row < 0 || row == Registry_->Data().CurrentIndex())
    return;
  // Leaving a customer saves it; a refused save keeps the list on it, once the view has
  // finished moving.
  Run([&] { Registry_->Data().MoveTo(row); });
  if (Registry_->Data().CurrentIndex() != row)
    QMetaObject::invokeMethod(
        this, [this] { SyncList(); }, Qt::QueuedConnection);
}

// Qt does not support exceptions passing through its event loop, so those derived from
// std::exception end here in a message box. The caller is not told of the failure; one that needs
// to know sets a variable inside the action, as btnSalvaDatiPersonaliClick does.
void TForm_Anagrafica::Run(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    MsgBox({.Caption = "Quorvi",
            .Text = QString::fromUtf8(error.what()),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Width = 360});
  }
  UpdateButtons();
}

void TForm_Anagrafica::btnCopiaInDestinazioneClick() {
  Run([this] { customer::CopyToShipping(Registry_->Data()); });
}

void TForm_Anagrafica::btnSalvaDatiPersonaliClick() {
  // Stays false when Select throws as well as when it returns false, and in both cases the form
  // remains open for the user to correct the data.
  bool selected = false;
  Run([&] { selected = Registry_->Select(); });
  if (selected)
    done(mrOk);
}

// The one way out without a choice, shared by the close button and reject(): the registry is
// closed first, then the dialog ends with mrCancel.
void TForm_Anagrafica::btnSalvaDatiPersonali1Click() {
  Registry_->Close();
  done(mrCancel);
}

// Enter is handled here and not passed on, because QDialog would answer it by clicking its default
// button. Other keys, Escape among them, keep their usual handling.
void TForm_Anagrafica::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
    return TLocalizedForm::keyPressEvent(event);
  // Enter on the list selects its customer; in a field it saves what was typed.
  if (QApplication::focusWidget() == CustomersTable_) {
    if (btnSalvaDatiPersonali_->isEnabled())
      btnSalvaDatiPersonali_->click();
  } else if (btnSalva_->isEnabled()) {
    btnSalva_->click();
  }
}

// QDialog calls this for Escape, so leaving by keyboard also closes the registry.
void TForm_Anagrafica::reject() {
  btnSalvaDatiPersonali1Click();
}

// Runs the form modally, starting from the customer `current`. `chosen` is written only when the
// result is mrOk and otherwise keeps the caller's value. The code is read while the form still
// exists, since its registry goes with it.
int ShowAnagrafica(db::Tdm_Main& module, const app::AppContext& context, int64_t current, int64_t& chosen,
                   QWidget* parent) {
  TForm_Anagrafica form(module, context, parent);
  form.Prepare(current);
  const int result = form.exec();
  if (result == mrOk)
    chosen = form.CurrentCode();
  return result;
}

} // namespace quorvi::ui
