/*
 * Edits the order's prints or its special prints: the same class serves both, and Kind_ chooses
 * the data set, price list, texts and totals. Button actions run through Act, and changes in the
 * rows or the order arrive through two listeners; all end in Refresh. A typed number of copies
 * lives only in the edit field, marked by its modified flag, until TakeTypedCopies hands it to the
 * editor, so saving and choosing a frame call that first. Preview picture, format picture and
 * print sizes are cached by key or code, as Refresh runs often.
 */
#include "ui/orders/PrintsPage.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/PriceList.h"
#include "ui/app/RowSetGrid.h"
#include "ui/app/WaitCursor.h"
#include "ui/app/WindowFormats.h"
#include "ui/orders/FrameEditor.h"
#include "ui/orders/PageParts.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace quorvi::ui {

namespace {

bool IsPrints(orders::PrintKind kind) {
  return kind == orders::PrintKind::Prints;
}

} // namespace

TPrintsPage::TPrintsPage(orders::OrderEditor& editor, orders::PrintKind kind, QWidget* parent)
    : TOrderPage(editor, IsPrints(kind) ? orders::kPagePrints : orders::kPageSpecial, parent), Kind_(kind) {
  const bool prints = IsPrints(kind);
  setObjectName(prints ? "TabStampe" : "TabSpeciali");
  setAccessibleName(prints ? QCoreApplication::translate("PrintsPage", "Stampe")
                           : QCoreApplication::translate("PrintsPage", "Stampe speciali"));

  btnAggiungi_ = MakeButton(QCoreApplication::translate("PrintsPage", "Aggiungi foto"), this);
  // This button exists only on the page for ordinary prints, which is why later uses test the
  // pointer.
  if (prints)
    btnAggiungiTutte_ = MakeButton(QCoreApplication::translate("PrintsPage", "Aggiungi tutte"), this);
  btnAltroFormato_ = MakeButton(QCoreApplication::translate("PrintsPage", "Aggiungi altro formato"), this);
  btnRimuovi_ = MakeButton(QCoreApplication::translate("PrintsPage", "Rimuovi"), this);
  Grid_ = new TRowSetGrid(
      {{db::col::kServizio, QCoreApplication::translate("PrintsPage", "Servizio"), 70},
       {db::col::kFoto, QCoreApplication::translate("PrintsPage", "Foto"), 60},
       {db::col::kNumeroCopie, QCoreApplication::translate("PrintsPage", "Quantità"), 65, ColumnKind::Integer},
       {db::col::kFormato, QCoreApplication::translate("PrintsPage", "Formato"), 160},
       {db::col::kImporto, QCoreApplication::translate("PrintsPage", "Importo"), 80, ColumnKind::Money}},
      this);
  Grid_->setAccessibleName(prints ? QCoreApplication::translate("PrintsPage", "Stampe dell'ordine")
                                  : QCoreApplication::translate("PrintsPage", "Stampe speciali dell'ordine"));
  lblTotCopie_ = new QLabel(this);
  lblTotImporto_ = new QLabel(this);

  auto* actions = new QHBoxLayout;
  actions->addWidget(btnAggiungi_);
  if (btnAggiungiTutte_)
    actions->addWidget(btnAggiungiTutte_);
  actions->addWidget(btnAltroFormato_);
  actions->addStretch();
  actions->addWidget(btnRimuovi_);
  QHBoxLayout* totals = MakeTotalsRow(lblTotCopie_, lblTotImporto_, this);
  auto* left = new QVBoxLayout;
  left->addLayout(actions);
  left->addWidget(Grid_, 1);
  left->addLayout(totals);

  QGroupBox* panel = MakePanel(QCoreApplication::translate("PrintsPage", "Foto selezionata"), this);
  lblFoto_ = new QLabel(panel);
  QFont bold = lblFoto_->font();
  bold.setBold(true);
  lblFoto_->setFont(bold);
  lblFormato_ = new QLabel(panel);
  lblFormato_->setWordWrap(true);
  FormatPicture_ = new TZoomPicture(panel);
  FormatPicture_->setFixedSize(200, 150);
  btnSelezionaFormato_ = MakeButton(QCoreApplication::translate("PrintsPage", "Seleziona formato"), panel);
  btnDecrementa_ = MakeButton(QCoreApplication::translate("PrintsPage", "Decrementa"), panel);
  btnIncrementa_ = MakeButton(QCoreApplication::translate("PrintsPage", "Incrementa"), panel);
  btnDecrementa_->setProperty("tag", 0);
  btnIncrementa_->setProperty("tag", 1);
  edCopie_ = new QLineEdit(panel);
  // While the text is outside this range, Return emits neither returnPressed nor editingFinished,
  // so a half-typed number is not taken that way.
  edCopie_->setValidator(new QIntValidator(orders::kMinPrintCopies, orders::kMaxPrintCopies, edCopie_));
  // Tab follows the row: less, the count, more.
  setTabOrder(btnDecrementa_, edCopie_);
  setTabOrder(edCopie_, btnIncrementa_);
  edCopie_->setAlignment(Qt::AlignRight);
  edCopie_->setFixedWidth(60);
  edCopie_->setAccessibleName(QCoreApplication::translate("PrintsPage", "Copie:"));
  btnSalva_ = MakeButton(QCoreApplication::translate("PrintsPage", "Salva"), panel);
  btnAnnulla_ = MakeButton(QCoreApplication::translate("PrintsPage", "Annulla"), panel);
  auto* copiesLabel = new QLabel(QCoreApplication::translate("PrintsPage", "Copie:"), panel);
  copiesLabel->setBuddy(edCopie_);

  auto* form = new QGridLayout(panel);
  form->addWidget(lblFoto_, 0, 0, 1, 4);
  form->addWidget(new QLabel(QCoreApplication::translate("PrintsPage", "Formato:"), panel), 1, 0);
  form->addWidget(lblFormato_, 1, 1, 1, 3);
  form->addWidget(FormatPicture_, 2, 0, 1, 4, Qt::AlignHCenter);
  form->addWidget(btnSelezionaFormato_, 3, 0, 1, 4);
  form->addWidget(copiesLabel, 4, 0);
  form->addWidget(btnDecrementa_, 4, 1);
  form->addWidget(edCopie_, 4, 2);
  form->addWidget(btnIncrementa_, 4, 3);
  form->addWidget(btnSalva_, 5, 0, 1, 2);
  form->addWidget(btnAnnulla_, 5, 2, 1, 2);

  FrameBox_ = MakePanel(QCoreApplication::translate("PrintsPage", "Ritaglio della stampa"), panel);
  FrameEditor_ = new TFrameEditor(FrameBox_);
  FrameEditor_->setFixedSize(192, 128);
  FrameEditor_->setAccessibleName(QCoreApplication::translate("PrintsPage", "Ritaglio della stampa"));
  FrameEditor_->setAccessibleDescription(QCoreApplication::translate(
      "PrintsPage", "La parte della foto che la stampa taglia: trascinarla o spostarla con le frecce"));
  FrameEditor_->setToolTip(QCoreApplication::translate("PrintsPage", "Trascinare il riquadro per scegliere il taglio"));
  rbRiempi_ = new QRadioButton(QCoreApplication::translate("PrintsPage", "Riempi"), FrameBox_);
  rbRiempi_->setToolTip(QCoreApplication::translate("PrintsPage", "La stampa è piena: la foto viene tagliata"));
  rbAdatta_ = new QRadioButton(QCoreApplication::translate("PrintsPage", "Adatta"), FrameBox_);
  rbAdatta_->setToolTip(QCoreApplication::translate("PrintsPage", "Tutta la foto nella stampa, con i bordi bianchi"));
  auto* modes = new QHBoxLayout;
  modes->addWidget(rbRiempi_);
  modes->addWidget(rbAdatta_);
  modes->addStretch();
  auto* frameLayout = new QVBoxLayout(FrameBox_);
  frameLayout->addWidget(FrameEditor_, 0, Qt::AlignHCenter);
  frameLayout->addLayout(modes);
  form->addWidget(FrameBox_, 6, 0, 1, 4);
  form->setRowStretch(7, 1);

  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addWidget(panel);
  auto* page = new QVBoxLayout(this);
  page->addLayout(body, 1);

  // Names the object returned by the editor, so the lambdas may capture it by reference and use it
  // after the constructor has ended.
  orders::PrintsEditor& items = Editor().Prints();
  connect(btnAggiungi_, &QPushButton::clicked, this,
          [this, &items] { Act([&] { items.AddCurrentFavourite(Kind_); }); });
  if (btnAggiungiTutte_)
    connect(btnAggiungiTutte_, &QPushButton::clicked, this, [this, &items] {
      // The hourglass only while no format will be asked for.
      std::optional<TWaitCursor> wait;
      // Being optional, the cursor object is built only under this condition. It lasts to the end
      // of the lambda, so it covers the action and the Refresh after it.
      if (!Editor().Session().Closed() && !Editor().Session().State().LastPrintFormat.empty())
        wait.emplace();
      Act([&] { items.AddAllFavourites(); });
    });
  connect(btnAltroFormato_, &QPushButton::clicked, this,
          [this, &items] { Act([&] { items.AddFurtherFormat(Kind_); }); });
  connect(btnSelezionaFormato_, &QPushButton::clicked, this,
          [this, &items] { Act([&] { items.ChooseFormat(Kind_); }); });
  connect(btnDecrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(Kind_, -1); }); });
  connect(btnIncrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(Kind_, 1); }); });
  // The typed number is taken first, so that Save stores it with the row. If editingFinished has
  // already taken it, the modified flag is clear and TakeTypedCopies does nothing.
  connect(btnSalva_, &QPushButton::clicked, this, [this, &items] {
    TakeTypedCopies();
    Act([&] { items.Save(Kind_); });
  });
  connect(btnAnnulla_, &QPushButton::clicked, this, [this, &items] {
    // Cleared first, as Refresh would otherwise keep the abandoned number in the field while it
    // has the focus.
    edCopie_->setModified(false);
    Act([&] { items.CancelEdit(Kind_); });
  });
  connect(btnRimuovi_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.Remove(Kind_); }); });
  // Connected to clicked and not to toggled: ShowFrame sets these buttons with setChecked, which
  // does not emit clicked, so a Refresh can't save a frame by itself.
  connect(rbRiempi_, &QRadioButton::clicked, this,
          [this] { ChooseFrame(orders::FrameMode::Fill, FrameEditor_->Position()); });
  connect(rbAdatta_, &QRadioButton::clicked, this,
          [this] { ChooseFrame(orders::FrameMode::Fit, FrameEditor_->Position()); });
  // Moving the frame always means Fill, since with Fit the whole photo is printed and there is no
  // cut to place.
  connect(FrameEditor_, &TFrameEditor::PositionChosen, this,
          [this](double position) { ChooseFrame(orders::FrameMode::Fill, position); });
  connect(edCopie_, &QLineEdit::editingFinished, this, &TPrintsPage::TakeTypedCopies);
  // textEdited comes only from the user's typing, not from the setText in Refresh. Save is thus
  // offered from the first keystroke, before the data set itself is in edit.
  connect(edCopie_, &QLineEdit::textEdited, this, [this] { btnSalva_->setEnabled(edCopie_->isEnabled()); });
  // Return leads to TakeTypedCopies both through this click and through editingFinished. Whichever
  // comes first clears the modified flag, so the number is taken once.
  connect(edCopie_, &QLineEdit::returnPressed, btnSalva_, &QPushButton::click);

  Grid_->SetRowSet(&Rows());
  // Two listeners are needed: the rows feed the grid and the selected photo, while the totals
  // under the grid stand in the order's own record.
  RowsListener_ = Rows().AddListener([this](const db::Change&) { Refresh(); });
  OrderListener_ = Editor().Session().Ordini().AddListener([this](const db::Change&) { Refresh(); });
  Refresh();
}

TPrintsPage::~TPrintsPage() {
  // A typed number must not be taken while the page's widgets are being torn down.
  edCopie_->blockSignals(true);
  // Both listeners hold a bare `this` and must be removed while the editor and its data sets still
  // exist.
  Rows().RemoveListener(RowsListener_);
  Editor().Session().Ordini().RemoveListener(OrderListener_);
}

db::DataSet& TPrintsPage::Rows() const {
  return Editor().Prints().Rows(Kind_);
}

// Refresh follows even when the action changed nothing, which puts buttons and fields back in step
// with the row.
void TPrintsPage::Act(const std::function<void()>& action) {
  RunAction(action);
  Refresh();
}

// Hands a typed number to the editor. The modified flag tells typing from text set by Refresh,
// because setText clears it; without typing there is nothing to do.
void TPrintsPage::TakeTypedCopies() {
  if (!edCopie_->isModified())
    return;
  // Cleared before anything else, because the Refresh that follows would keep the typed text for
  // as long as the flag is set and the field has the focus.
  edCopie_->setModified(false);
  bool number = false;
  const int copies = edCopie_->text().toInt(&number);
  db::DataSet& rows = Rows();
  // Empty text, a missing row or an unchanged count does not start an edit; Refresh just writes
  // the row's own count back. Typing 03 over 3 ends here and shows 3 again.
  if (!number || rows.IsEmpty() || rows.Get(db::col::kNumeroCopie) == db::Value(copies)) {
    Refresh();
    return;
  }
  Act([&] { Editor().Prints().SetCopies(Kind_, copies); });
}

// A number typed but not yet taken counts as unsaved, although the data set is not in edit for it.
bool TPrintsPage::HasUnsavedRow() const {
  return Rows().Active() && (Rows().Editing() || edCopie_->isModified());
}

// Takes the typed number first, since that may be what puts the row in edit. The result is true
// when no edit is open or when Save reports success; `saved` starts as false so that an action
// ending early does not pass for a saved row.
bool TPrintsPage::SaveUnsavedRow() {
  TakeTypedCopies();
  bool saved = false;
  Act([&] { saved = !Rows().Editing() || Editor().Prints().Save(Kind_); });
  return saved;
}

// Both halves of HasUnsavedRow are dealt with: the typed text through its flag, the open edit
// through CancelEdit.
void TPrintsPage::DiscardUnsavedRow() {
  edCopie_->setModified(false);
  Act([&] { Editor().Prints().CancelEdit(Kind_); });
}

// Brings every widget in line with the current row and the order's totals. It runs after each
// action and each change in either data set, so the costly parts below compare keys or codes
// before loading pictures.
void TPrintsPage::Refresh() {
  db::DataSet& rows = Rows();
  const bool active = rows.Active();
  const bool hasRow = active && !rows.IsEmpty();
  const bool editing = rows.Editing();
  btnAggiungi_->setEnabled(!editing);
  if (btnAggiungiTutte_)
    btnAggiungiTutte_->setEnabled(!editing);
  btnRimuovi_->setEnabled(hasRow);
  btnAltroFormato_->setEnabled(hasRow);
  btnSelezionaFormato_->setEnabled(hasRow);
  btnDecrementa_->setEnabled(hasRow);
  btnIncrementa_->setEnabled(hasRow);
  edCopie_->setEnabled(hasRow);
  // A typed number is enough to offer Save, but Cancel needs an open edit.
  btnSalva_->setEnabled(editing || (hasRow && edCopie_->isModified()));
  btnAnnulla_->setEnabled(editing);

  lblFoto_->setText(QCoreApplication::translate("PrintsPage", "Foto: %1")
                        .arg(QString::fromStdString(rows.Get(db::col::kFoto).AsString())));
  const std::string code = rows.Get(db::col::kCodFormato).AsString();
  const QString name = QString::fromStdString(rows.Get(db::col::kFormato).AsString());
  lblFormato_->setText(code.empty() ? name : QString::fromStdString(code) + "  " + name);
  // A Refresh set off by some other change must not wipe a number the user is still typing. In all
  // other cases the row's count replaces the text, and setText clears the modified flag as well.
  if (!(edCopie_->hasFocus() && edCopie_->isModified()))
    edCopie_->setText(hasRow ? QString::number(rows.Get(db::col::kNumeroCopie).AsInteger()) : QString());
  ShowFormatPicture(code);
  ShowFrame(hasRow, code);

  db::DataSet& order = Editor().Session().Ordini();
  const bool prints = IsPrints(Kind_);
  lblTotCopie_->setText(QString::number(order.Get(prints ? db::col::kTotStampe : db::col::kTotSpeciali).AsInteger()));
  lblTotImporto_->setText(EuroText(order.Get(prints ? db::col::kImportoStampe : db::col::kImportoSpeciali).AsFloat()));

  // Without a row the key is empty, which counts as a change when a photo was shown before. The
  // key is stored before the signal, so a Refresh reached from a slot does not emit it again.
  const std::string key = hasRow ? rows.Get(db::col::kChiave).AsString() : std::string();
  if (key != PreviewKeyShown_) {
    PreviewKeyShown_ = key;
    emit PreviewChanged();
  }
}

// Goes back to the price list only when the code differs from the one shown, as stepping the
// copies also leads here through Refresh.
void TPrintsPage::ShowFormatPicture(const std::string& code) {
  if (code == FormatShown_)
    return;
  FormatShown_ = code;
  const db::ItemKind kind = IsPrints(Kind_) ? db::ItemKind::Prints : db::ItemKind::Special;
  FormatPicture_->SetPicture(ListPicture(orders::PriceListPath(Editor().Session().Context(), kind), code));
}

// Gives the print size for a format code, or nothing when it isn't known. Failures are cached as
// well, so a list that can't be read is tried, and its warning logged, once for each code. Entries
// stay for the life of the page.
std::optional<orders::PrintSize> TPrintsPage::SizeOf(const std::string& code) {
  const auto known = Sizes_.find(code);
  if (known != Sizes_.end())
    return known->second;
  const db::ItemKind kind = IsPrints(Kind_) ? db::ItemKind::Prints : db::ItemKind::Special;
  std::optional<orders::PrintSize> size;
  try {
    size = orders::ReadPrintSize(orders::PriceListPath(Editor().Session().Context(), kind), code);
  } catch (const std::exception& error) {
    // A damaged list shows no frame; choosing the format already told the customer.
    qWarning("Misura del formato %s non leggibile: %s", code.c_str(), error.what());
  }
  return Sizes_[code] = size;
}

// Shows the frame box only with a row, a known size and a photo that could be loaded; in any other
// case the whole box is hidden. The photo is not asked for when the size is missing.
void TPrintsPage::ShowFrame(bool hasRow, const std::string& code) {
  const std::optional<orders::PrintSize> size = hasRow ? SizeOf(code) : std::nullopt;
  const QImage photo = size ? Preview() : QImage();
  FrameBox_->setVisible(!photo.isNull());
  if (photo.isNull())
    return;
  db::DataSet& rows = Rows();
  const orders::FrameMode mode = orders::FrameModeOf(rows.Get(db::col::kRitaglio).AsInteger());
  const db::Value position = rows.Get(db::col::kPosRitaglio);
  // A row without a stored position gets the centred cut. Reading *size is allowed here because a
  // photo was loaded only if the size was there.
  FrameEditor_->SetFrame(photo, *size, mode, position.IsNull() ? orders::kCentredCrop : position.AsFloat());
  rbRiempi_->setChecked(mode == orders::FrameMode::Fill);
  rbAdatta_->setChecked(mode == orders::FrameMode::Fit);
  // A closed order still shows its frame but can't change it.
  const bool open = !Editor().Session().Closed();
  FrameEditor_->setEnabled(open);
  rbRiempi_->setEnabled(open);
  rbAdatta_->setEnabled(open);
}

// A frame chosen is saved at once, like a choice in a list: there is nothing to type.
void TPrintsPage::ChooseFrame(orders::FrameMode mode, double position) {
  // A number still in the field goes into the row first, so that the Save below stores it with the
  // frame and Refresh does not overwrite it.
  TakeTypedCopies();
  Act([&] {
    orders::PrintsEditor& items = Editor().Prints();
    // Save runs only if SetFrame reports success, so a refused frame does not store the row.
    if (items.SetFrame(Kind_, mode, position))
      items.Save(Kind_);
  });
}

// Keeps the last picture together with its key, as ShowFrame asks for it at each Refresh that has
// a known size. The empty key of a page without rows is cached the same way.
QImage TPrintsPage::Preview() const {
  db::DataSet& rows = Rows();
  const std::string key = rows.Active() && !rows.IsEmpty() ? rows.Get(db::col::kChiave).AsString() : std::string();
  if (key != PreviewKey_) {
    PreviewKey_ = key;
    PreviewImage_ = ProofPictureOf(Editor().Session().Context(), key);
  }
  return PreviewImage_;
}

} // namespace quorvi::ui
