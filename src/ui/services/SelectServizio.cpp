/*
 * Lets the user choose a service from a grid, activate a new one by its code or download a listed
 * one again, and ends with one of the customer result codes. The grid mirrors the context's
 * service list, and SelectedIndex turns the selected row back into an index that the button
 * handlers use on that list. Handlers that download do so through DownloadInWindow and keep the
 * detailed outcome in a local variable. An event filter on the window and its children gives Enter
 * and Escape one meaning across the form. SelectServizio wraps the whole in one modal call.
 */
#include "ui/services/SelectServizio.h"
#include "ui/app/RowKeys.h"

#include "core/app/AppContext.h"
#include "core/customer/ServiceDownload.h"
#include "ui/app/CoreText.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WizardHeader.h"
#include "ui/services/DownPreview.h"
#include "ui/services/ServiceGridDelegate.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvi::ui {

namespace {

constexpr int kCodeLength = 8;

const char* const kInstructions = QT_TRANSLATE_NOOP(
    "SelectServizio",
    "Scegliere il servizio da visionare dall'elenco sottostante e cliccare su “Seleziona”.\n\n"
    "Se il servizio non è presente nell'elenco ma si è già in possesso del codice di attivazione, inserirlo nel "
    "campo sottostante per attivare la visualizzazione.");

QString RedownloadQuestion(const QString& serviceFolder) {
  return QCoreApplication::translate("SelectServizio",
                                     "A T T E N Z I O N E! \n\nSi è scelto di riscaricare il servizio: \n- ") +
         serviceFolder + "\n" +
         QCoreApplication::translate("SelectServizio", "Tutti i provini visualizzati saranno rimossi!") + "\n\n" +
         QCoreApplication::translate("SelectServizio", "Procedere comunque?");
}

const char* const kRestartNotice = QT_TRANSLATE_NOOP(
    "SelectServizio", "A T T E N Z I O N E! \n\nÈ necessario riavviare Quorvi per rendere effettive le modifiche!");

const char* const kServiceCodeRefused =
    QT_TRANSLATE_NOOP("SelectServizio", "Il codice del servizio non è valido oppure il server non è raggiungibile: "
                                        "controlla il codice e la connessione a internet.");

// The flags leave out editing, so the cell can be selected but not changed. The table takes
// ownership of the item in setItem.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// Qt reports the main Enter key and the one on the keypad as two different keys.
bool IsEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// With `cancelAllowed` false, "Annulla" and "Riscarica" are hidden and Escape does nothing.
// `context` is kept as a reference and must outlive the form.
TForm_SelectServizio::TForm_SelectServizio(app::AppContext& context, bool cancelAllowed,
                                           TDeleteFavourites deleteFavourites, std::function<void()> openCodeRequest,
                                           QWidget* parent)
    : TLocalizedForm(parent), Context_(context), CancelAllowed_(cancelAllowed),
      DeleteFavourites_(std::move(deleteFavourites)), OpenCodeRequest_(std::move(openCodeRequest)),
      StringGrid_(new QTableWidget(this)), ServiceCodeEdit_(new QLineEdit(this)),
      btnSelectServizio_(new QPushButton(QCoreApplication::translate("SelectServizio", "Seleziona"), this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("SelectServizio", "Annulla"), this)),
      btnReDownServizio_(new QPushButton(QCoreApplication::translate("SelectServizio", "Riscarica"), this)),
      btnScaricaServizio_(new QPushButton(QCoreApplication::translate("SelectServizio", "Attiva servizio"), this)),
      CodeRequestLink_(new QPushButton(QCoreApplication::translate("SelectServizio", "richiedilo adesso!"), this)) {
  setObjectName("TForm_SelectServizio");
  setWindowTitle(QCoreApplication::translate("SelectServizio", "Seleziona servizio"));

  auto* header = new TWizardHeader(QCoreApplication::translate("SelectServizio", "Seleziona un servizio"), {}, this);
  auto* instructions = new QLabel(QCoreApplication::translate("SelectServizio", kInstructions), this);
  instructions->setWordWrap(true);

  StringGrid_->setObjectName("StringGrid");
  StringGrid_->setColumnCount(3);
  StringGrid_->setHorizontalHeaderLabels({"", QCoreApplication::translate("SelectServizio", "Servizio"),
                                          QCoreApplication::translate("SelectServizio", "Codice")});
  StringGrid_->verticalHeader()->hide();
  StringGrid_->verticalHeader()->setDefaultSectionSize(20);
  StringGrid_->horizontalHeader()->setHighlightSections(false);
  StringGrid_->horizontalHeader()->setSectionsClickable(false);
  StringGrid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  StringGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  StringGrid_->setColumnWidth(0, 36);
  StringGrid_->setColumnWidth(2, 96);
  StringGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  HomeAndEndGoToRows(*StringGrid_);
  StringGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid_->setFocusPolicy(Qt::StrongFocus);
  // Arrows move in the list; Tab goes on to the code field.
  StringGrid_->setTabKeyNavigation(false);
  StringGrid_->setAccessibleName(QCoreApplication::translate("SelectServizio", "Servizi"));
  // A view does not take ownership of its delegate, so the grid is given as the parent to have it
  // deleted with the grid.
  StringGrid_->setItemDelegate(new TServiceGridDelegate(StringGrid_));
  StringGrid_->setStyleSheet("QTableWidget { background-color: rgb(10,15,32); gridline-color: rgb(48,52,66); }"
                             "QHeaderView::section { background-color: rgb(38,44,62); color: rgb(230,230,230);"
                             " border: none; border-right: 1px solid rgb(64,70,88); padding: 3px 2px;"
                             " font-weight: bold; }");
  connect(StringGrid_, &QTableWidget::itemSelectionChanged, this, &TForm_SelectServizio::StringGridSelectionChanged);
  // A double click follows the state of "Seleziona", so both ways of choosing are open or closed
  // together.
  connect(StringGrid_, &QTableWidget::cellDoubleClicked, this, [this] {
    if (btnSelectServizio_->isEnabled())
      btnSelectServizioClick();
  });

  auto* codeLabel = new QLabel(QCoreApplication::translate("SelectServizio", "Codice servizio:"), this);
  ServiceCodeEdit_->setObjectName("Edit1");
  ServiceCodeEdit_->setMaxLength(kCodeLength);
  codeLabel->setBuddy(ServiceCodeEdit_);
  // Turns typed letters into capitals. setText does not fire textEdited, so this does not call
  // itself, but it moves the cursor to the end, so the position is put back: a "b" typed after the
  // A of "ACD" gives "ABCD" with the cursor still after the B.
  connect(ServiceCodeEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString upper = text.toUpper();
    if (upper == text)
      return;
    const int cursor = ServiceCodeEdit_->cursorPosition();
    ServiceCodeEdit_->setText(upper);
    ServiceCodeEdit_->setCursorPosition(cursor);
  });

  auto* requestLabel = new QLabel(
      QCoreApplication::translate("SelectServizio", "Se non sei in possesso del codice di attivazione "), this);
  CodeRequestLink_->setObjectName("PhxLabel1");
  CodeRequestLink_->setFlat(true);
  CodeRequestLink_->setCursor(Qt::PointingHandCursor);
  // A mouse click on the link leaves the focus where it was; the keyboard still reaches it with
  // Tab.
  CodeRequestLink_->setFocusPolicy(Qt::TabFocus);
  ShowLinkColour();
  connect(CodeRequestLink_, &QPushButton::clicked, this, [this] {
    if (OpenCodeRequest_)
      OpenCodeRequest_();
  });

  btnSelectServizio_->setObjectName("btnSelectServizio");
  btnAnnulla_->setObjectName("btnAnnulla");
  btnReDownServizio_->setObjectName("btnReDownServizio");
  btnScaricaServizio_->setObjectName("btnScaricaServizio");
  for (QPushButton* button : {btnSelectServizio_, btnAnnulla_, btnReDownServizio_, btnScaricaServizio_}) {
    button->setAutoDefault(false); // Enter belongs to the window
    button->setMinimumWidth(90);
  }
  connect(btnSelectServizio_, &QPushButton::clicked, this, &TForm_SelectServizio::btnSelectServizioClick);
  connect(btnAnnulla_, &QPushButton::clicked, this, [this] { done(customer::kServiceUnchanged); });
  connect(btnReDownServizio_, &QPushButton::clicked, this, &TForm_SelectServizio::btnReDownServizioClick);
  connect(btnScaricaServizio_, &QPushButton::clicked, this, &TForm_SelectServizio::btnScaricaServizioClick);

  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(codeLabel);
  codeRow->addWidget(ServiceCodeEdit_, 1);
  codeRow->addWidget(btnScaricaServizio_);
  auto* requestRow = new QHBoxLayout;
  requestRow->setSpacing(0);
  requestRow->addWidget(requestLabel);
  requestRow->addWidget(CodeRequestLink_);
  requestRow->addStretch();
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(btnReDownServizio_);
  buttonRow->addStretch();
  buttonRow->addWidget(btnSelectServizio_);
  buttonRow->addWidget(btnAnnulla_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(14, 10, 14, 12);
  body->setSpacing(8);
  body->addWidget(instructions);
  body->addWidget(StringGrid_, 1);
  body->addLayout(codeRow);
  body->addLayout(requestRow);
  body->addSpacing(4);
  body->addLayout(buttonRow);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header);
  column->addLayout(body, 1);
  resize(480, 520);

  btnAnnulla_->setVisible(CancelAllowed_);
  // Needs the grid's columns, the buttons and `CancelAllowed_` in place, since it also sets which
  // buttons are enabled and visible.
  FillGrid();

  // Every key reaches the window before its controls.
  installEventFilter(this);
  // findChildren goes down through all levels, so inner widgets such as the grid's viewport are
  // covered too. It sees the widgets that exist now, which is why it stands at the end; a child
  // added later needs its own filter.
  for (QWidget* child : findChildren<QWidget*>())
    child->installEventFilter(this);
}

// Index into the context's service list, or -1 with nothing selected. It is read from the number
// in the first column, which FillGrid writes as index plus one: a row showing "3" gives 2.
int TForm_SelectServizio::SelectedIndex() const {
  const QList<QTableWidgetSelectionRange> ranges = StringGrid_->selectedRanges();
  if (ranges.isEmpty())
    return -1;
  const QTableWidgetItem* number = StringGrid_->item(ranges.front().topRow(), 0);
  return number ? number->text().toInt() - 1 : -1;
}

// Rebuilds the grid from the context's list, with a null list treated as empty, and keeps the
// selection near where it was. If row 4 was current and 3 services remain, row 2 is selected, the
// last one.
void TForm_SelectServizio::FillGrid() {
  // Read before the grid is cleared. With no current row, currentRow is -1 and the first row is
  // taken.
  const int row = qMax(0, StringGrid_->currentRow());
  const int count = Context_.Services ? static_cast<int>(Context_.Services->size()) : 0;
  StringGrid_->clearContents();
  StringGrid_->setRowCount(count);
  for (int i = 0; i < count; ++i) {
    const files::ServiceRecord& service = (*Context_.Services)[static_cast<size_t>(i)].second;
    StringGrid_->setItem(i, 0, Cell(QString::number(i + 1)));
    // The studio's name of the service reads better than its folder on the server; the
    // folder stays as the cell's hint and stands in for a service without a description.
    QTableWidgetItem* name =
        Cell(QString::fromStdString(service.Description.empty() ? service.ServerFolder : service.Description));
    name->setToolTip(QString::fromStdString(service.ServerFolder));
    StringGrid_->setItem(i, 1, name);
    QTableWidgetItem* code = Cell(QString::fromStdString((*Context_.Services)[static_cast<size_t>(i)].first));
    // The download state is attached to the code cell as data under its own role, so it does not
    // appear in the cell's text.
    code->setData(kPreviewDownloadedRole, service.PreviewDownloaded != 0);
    StringGrid_->setItem(i, 2, code);
  }
  btnSelectServizio_->setEnabled(count > 0);
  if (count > 0)
    StringGrid_->selectRow(qMin(row, count - 1));
  // Called directly as well, because an empty list selects no row and so cannot be relied on to
  // send the signal that updates "Riscarica".
  StringGridSelectionChanged();
}

void TForm_SelectServizio::StringGridSelectionChanged() {
  const int index = SelectedIndex();
  // The index test comes first, since -1 or a null list must not reach the list access.
  const bool downloaded = index >= 0 && (*Context_.Services)[static_cast<size_t>(index)].second.PreviewDownloaded != 0;
  btnReDownServizio_->setVisible(CancelAllowed_ && downloaded);
}

// Lightness runs from 0 to 255 and 128 splits it in half: a white window at 255 gets the dark
// blue, a window at 50 the light one.
void TForm_SelectServizio::ShowLinkColour() {
  // The studio's blue on a light window; a dark desktop's window needs a lighter one.
  const bool light = palette().color(QPalette::Window).lightness() >= 128;
  CodeRequestLink_->setStyleSheet(
      QStringLiteral("QPushButton { border: none; padding: 1px 4px; color: %1;"
                     " text-decoration: underline; text-align: left; }")
          .arg(light ? QStringLiteral("rgb(0,102,204)") : QStringLiteral("rgb(140,196,255)")));
}

void TForm_SelectServizio::changeEvent(QEvent* event) {
  TLocalizedForm::changeEvent(event);
  // The link's colour is fixed in its style sheet and would not follow a switch between a light
  // and a dark desktop by itself.
  if (event->type() == QEvent::PaletteChange)
    ShowLinkColour();
}

void TForm_SelectServizio::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // The keyboard starts on the list to choose from; with nothing listed, on the code
  // that would add a service.
  if (StringGrid_->rowCount() > 0)
    StringGrid_->setFocus(Qt::OtherFocusReason);
  else
    ServiceCodeEdit_->setFocus(Qt::OtherFocusReason);
}

// Handles Enter and Escape before the widget that has the focus. The button case must come first,
// or Enter on "Annulla" would choose a service instead. Other keys pass on unchanged, so the
// arrows and typing work as usual.
bool TForm_SelectServizio::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter on a button the keyboard reached is that button's.
    auto* button = qobject_cast<QPushButton*>(watched);
    if (IsEnter(key) && button && button->hasFocus()) {
      button->click();
      return true;
    }
    // Enter anywhere else, the code field included, chooses the selected service. The key is
    // consumed even when "Seleziona" is disabled, so that the focused widget does not act on it.
    if (IsEnter(key)) {
      if (btnSelectServizio_->isEnabled())
        btnSelectServizioClick();
      return true;
    }
    if (key == Qt::Key_Escape) {
      if (CancelAllowed_)
        done(customer::kServiceUnchanged);
      // Escape is consumed even where cancelling is not allowed; otherwise QDialog would handle it
      // and call reject.
      return true;
    }
  }
  return TLocalizedForm::eventFilter(watched, event);
}

// Closing the window ends here too, and gives the same result as "Annulla" instead of QDialog's
// own code.
void TForm_SelectServizio::reject() {
  done(customer::kServiceUnchanged);
}

// An empty text shows no box, so callers pass the outcome's error on without testing it first.
void TForm_SelectServizio::ShowError(const QString& error) {
  if (!error.isEmpty())
    MsgBox({.Caption = "Quorvi", .Text = error, .Icon = MsgIcon::Error, .DefaultResult = mrOk, .Width = 300});
}

// A service whose preview is already downloaded is selected directly; another one goes through the
// download window, with its hooks. In both cases the form then closes with the outcome's result,
// after showing an error if there is one.
void TForm_SelectServizio::btnSelectServizioClick() {
  const int index = SelectedIndex();
  if (index < 0)
    return;
  customer::SelectOutcome outcome;
  if ((*Context_.Services)[static_cast<size_t>(index)].second.PreviewDownloaded) {
    outcome = customer::SelectService(Context_, index);
  } else {
    // The returned flag only decides how the download window closes. The result and the error come
    // back through `outcome`, which can be captured by reference because the call blocks until
    // that window has closed.
    DownloadInWindow(this, [&](const customer::TransferHooks& hooks) {
      outcome = customer::SelectService(Context_, index, hooks);
      return outcome.Result == customer::kServiceChosen;
    });
  }
  ShowError(CoreText(outcome.Error));
  done(outcome.Result);
}

// Activates the typed code and refills the grid. The form stays open, so the user still has to
// choose a service.
void TForm_SelectServizio::btnScaricaServizioClick() {
  const QString code = ServiceCodeEdit_->text();
  // Taken before the activation, so it tells whether the code was in the list when the button was
  // pressed. The comparison ignores case, as listed codes need not be in capitals like the typed
  // one.
  const bool listed = Context_.Services &&
                      std::any_of(Context_.Services->begin(), Context_.Services->end(), [&code](const auto& entry) {
                        return code.compare(QString::fromStdString(entry.first), Qt::CaseInsensitive) == 0;
                      });
  customer::Outcome outcome;
  {
    // The inner block ends the transfer run before a message box can open.
    TTransferRun run(this);
    run.KeepResponsive();
    outcome = customer::ActivateService(Context_, code.toStdString());
  }
  // A code already listed is left alone; any other failure needs a word.
  ShowError(outcome || listed || !outcome.Error.empty()
                ? CoreText(outcome.Error)
                : QCoreApplication::translate("SelectServizio", kServiceCodeRefused));
  FillGrid();
}

// Asks first, then downloads the selected service again. The form closes only when the result asks
// for a restart; with another result it stays open after the error, if there is one.
void TForm_SelectServizio::btnReDownServizioClick() {
  const int index = SelectedIndex();
  if (index < 0)
    return;
  const QString folder = QString::fromStdString((*Context_.Services)[static_cast<size_t>(index)].second.ServerFolder);
  // Nothing has been changed up to this point, and an answer other than yes leaves it so.
  if (MsgBox({.Caption = "Quorvi",
              .Text = RedownloadQuestion(folder),
              .Icon = MsgIcon::Attention,
              .DefaultResult = mrYes,
              .Width = 320,
              .ShowOk = false,
              .ShowNo = true,
              .ShowSi = true}) != mrYes)
    return;
  customer::SelectOutcome outcome;
  DownloadInWindow(this, [&](const customer::TransferHooks& hooks) {
    outcome = customer::RedownloadService(Context_, index, DeleteFavourites_, hooks);
    // Here a result other than "unchanged" counts as success for the download window; the restart
    // case is told apart below, from `outcome`.
    return outcome.Result != customer::kServiceUnchanged;
  });
  ShowError(CoreText(outcome.Error));
  if (outcome.Result != customer::kServiceRestart)
    return;
  // The notice is modal, so the user has read it before the form closes with the restart code.
  MsgBox({.Caption = "Quorvi",
          .Text = QCoreApplication::translate("SelectServizio", kRestartNotice),
          .Icon = MsgIcon::Attention,
          .DefaultResult = mrOk,
          .Width = 320});
  done(customer::kServiceRestart);
}

// Shows the form modally and turns its result code and the selected row into the caller's result.
// The row is read after exec returns, which works because the form is a local that lives until the
// end of this function. `serviceIndex` is handed to SelectServizioResult, not set here.
int SelectServizio(QWidget* parent, app::AppContext& context, int& serviceIndex, bool cancelAllowed,
                   const std::function<void(const std::string& serviceNumber)>& deleteFavourites,
                   const std::function<void()>& openCodeRequest) {
  TForm_SelectServizio form(context, cancelAllowed, deleteFavourites, openCodeRequest, parent);
  const int result = form.exec();
  return customer::SelectServizioResult(result, form.SelectedIndex(), serviceIndex);
}

} // namespace quorvi::ui
