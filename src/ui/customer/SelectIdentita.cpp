/*
 * Lists the customer's identities and lets them choose one, activate another by its code, or erase
 * one. FillIdentityGrid rebuilds the list from the context on opening and after each activation or
 * deletion, and SelectedCode reads the choice back from the grid's code column. The dialog closes
 * with mrOk, mrCancel or kIdentitaNoneLeft; Changed_ turns a cancel into mrOk once the active
 * identity has been erased. SelectIdentita runs the dialog and combines that result with the
 * selected code. Activation holds a TTransferRun on the window, during which cancelling, erasing,
 * Enter and the request link are ignored.
 */
#include "ui/customer/SelectIdentita.h"
#include "ui/app/Aiuto.h"
#include "ui/app/RowKeys.h"

#include "core/app/AppContext.h"
#include "core/customer/IdentityActivation.h"
#include "core/files/Settings.h"
#include "ui/app/AreaColours.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WizardHeader.h"
#include "ui/customer/CodeEdit.h"
#include "ui/customer/CustomerKeys.h"
#include "ui/customer/IdentityGridDelegate.h"
#include "ui/customer/ProgressHooks.h"
#include "ui/customer/RichiestaCodeIS.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorvi::ui {

namespace {

// Shared by the window title and the header band, so the two stay the same.
QString Caption() {
  return QCoreApplication::translate("SelectIdentita", "Seleziona un'identità");
}

// An identity that cannot be found or read yields an empty title instead of an error. Its row is
// still listed with its code, so one bad entry does not keep the others from being shown.
QString IdentityTitle(const app::AppContext& context, const std::string& code) {
  try {
    if (const auto identity = files::ReadIdentity(code, context.MainDataFile, true))
      return QString::fromStdString(identity->Title);
  } catch (const std::exception&) {
  }
  return {};
}

// The name is joined between separately translated pieces, so translators never see it and it
// needs no placeholder.
QString DeletionQuestion(const QString& name) {
  return QCoreApplication::translate("SelectIdentita", "Si è scelto di eliminare l'identità: \n\n  ") + name + "\n\n" +
         QCoreApplication::translate(
             "SelectIdentita", "Saranno eliminati tutti gli eventuali ordini e provini associati a questa identità!") +
         "\n\n" + QCoreApplication::translate("SelectIdentita", "Si vuole comunque procedere?");
}

// One text covers a wrong code and an unreachable server, because the activation handler keeps
// just success or failure and drops the exception.
QString IdentityCodeRefused() {
  return QCoreApplication::translate(
      "SelectIdentita",
      "Il codice dell'identità non è valido oppure il server non è raggiungibile: controlla il codice "
      "e la connessione a internet.");
}

QString NoIdentityText() {
  return QCoreApplication::translate(
      "SelectIdentita",
      "Nessuna identità attiva! \n\nPer poter utilizzare il programma è necessario attivare un'identità!\n\n"
      "Il programma verrà ora terminato!");
}

} // namespace

// Pairs each code with its title and numbers it by its place in the context's list. Without a list
// the result is empty, which FillIdentityGrid shows as a grid with no rows.
std::vector<TIdentityRow> IdentityRows(const app::AppContext& context) {
  std::vector<TIdentityRow> rows;
  if (!context.Identities)
    return rows;
  // The number is set before sorting, so it follows the stored order and not the display. Stored
  // titles "Zeta" and "alfa" get 1 and 2, and the window then shows 2 alfa above 1 Zeta.
  for (const std::string& code : *context.Identities)
    rows.push_back({static_cast<int>(rows.size()) + 1, IdentityTitle(context, code), QString::fromStdString(code)});
  // Letter case is ignored, and equal titles keep their stored order because the sort is stable.
  // Unreadable identities have empty titles and come first.
  std::stable_sort(rows.begin(), rows.end(), [](const TIdentityRow& a, const TIdentityRow& b) {
    return a.Title.compare(b.Title, Qt::CaseInsensitive) < 0;
  });
  return rows;
}

// closeActive is kept for the life of the window and handed to EraseIdentity with each deletion.
// The context is held by reference and changes while the dialog is open.
TForm_SelectIdentita::TForm_SelectIdentita(app::AppContext& context, std::function<void()> closeActive, QWidget* parent)
    : TLocalizedForm(parent), Context_(context), CloseActive_(std::move(closeActive)),
      StringGrid_(new QTableWidget(this)), IdentityCodeEdit_(new QLineEdit(this)),
      RequestLink_(new QLabel(
          QCoreApplication::translate("SelectIdentita", "<a href=\"request\">richiedilo adesso!</a>"), this)),
      ActivationProgress_(new QProgressBar(this)),
      btnSelectIdentita_(new QPushButton(QCoreApplication::translate("SelectIdentita", "Seleziona"), this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("SelectIdentita", "Annulla"), this)),
      btnAttivaIdentita_(new QPushButton(QCoreApplication::translate("SelectIdentita", "Attiva"), this)),
      btnElimina_(new QPushButton(QCoreApplication::translate("SelectIdentita", "Elimina"), this)) {
  setObjectName("TForm_SelectIdentita");
  setWindowTitle(Caption());
  auto* header = new TWizardHeader(
      Caption(),
      QCoreApplication::translate(
          "SelectIdentita",
          "Scegli l'identità, attivane una nuova con il suo codice o elimina quella che non usi più."),
      this);

  StringGrid_->setObjectName("StringGrid");
  StringGrid_->setColumnCount(3);
  StringGrid_->horizontalHeader()->hide();
  StringGrid_->verticalHeader()->hide();
  StringGrid_->setShowGrid(false);
  // With whole rows and single selection, the current row stands for the chosen identity;
  // SelectedCode and the deletion both rely on that.
  StringGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  HomeAndEndGoToRows(*StringGrid_);
  StringGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A view does not take ownership of its delegate, so the grid is given as its parent to have it
  // deleted along with the grid.
  StringGrid_->setItemDelegate(new TIdentityGridDelegate(StringGrid_));
  StringGrid_->setColumnWidth(0, kNumberWidth);
  StringGrid_->setColumnWidth(2, kCodeWidth);
  // The title column takes the width left by the number and the code, so the rows fill the grid at
  // any window size.
  StringGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  StringGrid_->verticalHeader()->setDefaultSectionSize(24);
  QPalette dark = StringGrid_->palette();
  dark.setColor(QPalette::Base, QColor(TIdentityGridDelegate::kBackground));
  StringGrid_->setPalette(dark);
  // The list's whole area is the delegate's colours, whatever the desktop's.
  SetAreaColours(*StringGrid_->viewport(), {.Text = QColor(TIdentityGridDelegate::kText),
                                            .Background = QColor(TIdentityGridDelegate::kBackground)});
  StringGrid_->setMinimumHeight(180);
  // By default Tab walks through a table's cells. Off, it leaves the list, which the tab order set
  // further down needs.
  StringGrid_->setTabKeyNavigation(false);
  StringGrid_->setAccessibleName(QCoreApplication::translate("SelectIdentita", "Identità"));
  // The signal's row and column are ignored: the first click of the pair has already made that row
  // current.
  connect(StringGrid_, &QTableWidget::cellDoubleClicked, this, [this] { btnSelectIdentitaClick(); });

  IdentityCodeEdit_->setObjectName("Edit1");
  MakeCodeEdit(IdentityCodeEdit_);
  RequestLink_->setObjectName("PhxLabel1");
  // Tab reaches the link and Enter follows it.
  RequestLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The href is a marker that no browser opens; activating the link by mouse or keyboard leads to
  // the request window.
  connect(RequestLink_, &QLabel::linkActivated, this, [this] { PhxLabel1Click(); });
  ActivationProgress_->setObjectName("ProgressBar1");
  ActivationProgress_->setRange(0, 1000);
  ActivationProgress_->setTextVisible(false);
  ActivationProgress_->hide();

  btnSelectIdentita_->setObjectName("btnSelectIdentita");
  btnAnnulla_->setObjectName("btnAnnulla");
  btnAttivaIdentita_->setObjectName("btnAttivaIdentita");
  btnElimina_->setObjectName("btnElimina");
  // Auto-default is off so that QDialog does not press a button on Enter; keyPressEvent chooses
  // the action from the focus.
  for (QPushButton* button : {btnSelectIdentita_, btnAnnulla_, btnAttivaIdentita_, btnElimina_}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(100);
  }
  connect(btnSelectIdentita_, &QPushButton::clicked, this, &TForm_SelectIdentita::btnSelectIdentitaClick);
  connect(btnAnnulla_, &QPushButton::clicked, this, &TForm_SelectIdentita::btnAnnullaClick);
  connect(btnAttivaIdentita_, &QPushButton::clicked, this, &TForm_SelectIdentita::btnAttivaIdentitaClick);
  connect(btnElimina_, &QPushButton::clicked, this, &TForm_SelectIdentita::btnEliminaClick);

  auto* listRow = new QHBoxLayout;
  listRow->addWidget(StringGrid_, 1);
  auto* listButtons = new QVBoxLayout;
  listButtons->addWidget(btnElimina_);
  listButtons->addStretch();
  listRow->addLayout(listButtons);

  auto* codeLabel = new QLabel(QCoreApplication::translate("SelectIdentita", "Codice identità"), this);
  QFont bold = codeLabel->font();
  bold.setBold(true);
  codeLabel->setFont(bold);
  codeLabel->setBuddy(IdentityCodeEdit_);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(codeLabel);
  codeRow->addWidget(IdentityCodeEdit_);
  codeRow->addWidget(btnAttivaIdentita_);
  codeRow->addSpacing(12);
  codeRow->addWidget(new QLabel(QCoreApplication::translate("SelectIdentita", "Non hai il codice?"), this));
  codeRow->addWidget(RequestLink_);
  codeRow->addStretch();
  IdentityCodeEdit_->setFixedWidth(140);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ActivationProgress_, 1);
  buttons->addStretch();
  buttons->addWidget(btnSelectIdentita_);
  buttons->addWidget(btnAnnulla_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 12, 16, 14);
  body->setSpacing(10);
  body->addLayout(listRow, 1);
  body->addLayout(codeRow);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header);
  column->addLayout(body, 1);
  resize(660, 400);

  // Delete erases the identity the list points at, after the same question.
  auto* erase = new QShortcut(QKeySequence(Qt::Key_Delete), StringGrid_, nullptr, nullptr, Qt::WidgetShortcut);
  // The shortcut works while the grid itself has the focus, so Delete in the code field still
  // edits text. The button's state is tested because an empty list disables it.
  connect(erase, &QShortcut::activated, this, [this] {
    if (btnElimina_->isEnabled())
      btnEliminaClick();
  });
  AddGuideKey(this, Context_);
  // Tab reads the window as it is laid out: the list and its button, the code row, then
  // the buttons that close the window.
  QWidget* previous = StringGrid_;
  for (QWidget* next : std::initializer_list<QWidget*>{btnElimina_, IdentityCodeEdit_, btnAttivaIdentita_, RequestLink_,
                                                       btnSelectIdentita_, btnAnnulla_}) {
    // setTabOrder links one pair at a time, so each widget becomes the start of the next pair and
    // the calls form one chain.
    setTabOrder(previous, next);
    previous = next;
  }
  StringGrid_->setFocus();

  // The list opens on the identity in use.
  FillIdentityGrid(Context_.ActiveIdentityCode);
}

// Rebuilds the rows and settles the selection. A non-empty `select` that is found wins; otherwise
// the selection stays at its old position, which after a deletion is the row that moved up. Both
// list buttons are off when no row is left.
void TForm_SelectIdentita::FillIdentityGrid(const std::string& select) {
  // Read before the grid is cleared. currentRow is -1 when nothing is current, and the lower bound
  // turns that into the first row.
  int selected = std::max(0, StringGrid_->currentRow());
  const std::vector<TIdentityRow> rows = IdentityRows(Context_);
  StringGrid_->clearContents();
  StringGrid_->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const TIdentityRow& identity = rows[static_cast<size_t>(row)];
    // The grid takes ownership of the items. Column 2 must hold the bare code, since SelectedCode
    // returns its text as the identity's key.
    StringGrid_->setItem(row, 0, new QTableWidgetItem(QString::number(identity.Number)));
    StringGrid_->setItem(row, 1, new QTableWidgetItem(identity.Title));
    StringGrid_->setItem(row, 2, new QTableWidgetItem(identity.Code));
    if (!select.empty() && identity.Code.toStdString() == select)
      selected = row;
  }
  // A larger font widens the number and the code rather than cutting them.
  for (const auto& [column, width] : {std::pair{0, kNumberWidth}, std::pair{2, kCodeWidth}}) {
    // The column is first fitted to its text and then raised to its usual width if narrower, so
    // the constants act as minimums.
    StringGrid_->resizeColumnToContents(column);
    StringGrid_->setColumnWidth(column, std::max(width, StringGrid_->columnWidth(column)));
  }
  // Keeps the position inside the shortened list: erasing the last of four rows leaves selected at
  // 3 with three rows, and min(3, 2) picks the new last one.
  if (!rows.empty())
    StringGrid_->selectRow(std::min(selected, static_cast<int>(rows.size()) - 1));
  btnSelectIdentita_->setEnabled(!rows.empty());
  btnElimina_->setEnabled(!rows.empty());
}

// Gives an empty string when no row is current or the code cell is missing. Callers treat that as
// nothing chosen, so it must not be confused with a real code.
std::string TForm_SelectIdentita::SelectedCode() const {
  const int row = StringGrid_->currentRow();
  if (row < 0 || row >= StringGrid_->rowCount() || !StringGrid_->item(row, 2))
    return {};
  return StringGrid_->item(row, 2)->text().toStdString();
}

// Enter and a double click come here without passing through the button, so its state is tested to
// keep an empty list from being accepted.
void TForm_SelectIdentita::btnSelectIdentitaClick() {
  if (btnSelectIdentita_->isEnabled())
    done(mrOk);
}

// After the active identity has been erased there is nothing to go back to, so leaving counts as
// mrOk and the selected row becomes the choice.
void TForm_SelectIdentita::btnAnnullaClick() {
  if (!TTransferRun::Running(this))
    done(Changed_ ? mrOk : mrCancel);
}

// Escape and the close box end up here, and so follow the same busy check and the same result as
// the button.
void TForm_SelectIdentita::reject() {
  btnAnnullaClick();
}

void TForm_SelectIdentita::keyPressEvent(QKeyEvent* event) {
  // The key is consumed even when nothing is done with it. During a transfer this keeps Enter from
  // starting a second activation or closing the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter on a button presses it, in the code field activates the code, elsewhere
    // opens the identity the list points at.
    if (TTransferRun::Running(this) || PressFocusedButton())
      return;
    // The code field has no returnPressed connection in this dialog, so the key it passes on is
    // the single trigger for the activation.
    if (QApplication::focusWidget() == IdentityCodeEdit_)
      btnAttivaIdentitaClick();
    else
      btnSelectIdentitaClick();
    return;
  }
  TLocalizedForm::keyPressEvent(event);
}

// Activates the typed code and refreshes the list whatever the outcome. Success selects the new
// identity, a failure with an already listed code passes without a message, and other failures
// show one.
void TForm_SelectIdentita::btnAttivaIdentitaClick() {
  if (TTransferRun::Running(this))
    return;
  const std::string code = IdentityCodeEdit_->text().toStdString();
  const auto& known = Context_.Identities;
  // Worked out before the activation, because a successful one adds the code to this same list.
  // Case is ignored, so "ab1" counts as listed when "AB1" is there.
  const bool listed =
      known && std::any_of(known->begin(), known->end(), [&code](const std::string& k) {
        return QString::fromStdString(k).compare(QString::fromStdString(code), Qt::CaseInsensitive) == 0;
      });
  bool activated = false;
  {
    // The block ends the transfer before the list is refilled and a message is shown, so the
    // window is no longer marked busy by then.
    TTransferRun run(this);
    try {
      activated = customer::ActivateIdentity(Context_, code, ProgressBarHooks(run, ActivationProgress_));
    } catch (const std::exception&) {
      // An exception is handled like a refused code; its text is not shown.
      activated = false;
    }
  }
  // "Seleziona" straight after "Attiva" opens the identity just activated.
  FillIdentityGrid(activated ? Context_.Identities->back() : std::string());
  // A code already listed is left alone; any other failure needs a word.
  if (!activated && !listed)
    MsgBox({.Caption = "Quorvi",
            .Text = IdentityCodeRefused(),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Width = 400});
}

// Erases the selected identity after a question, then refreshes the list. If none is left the
// dialog closes by itself with its own result.
void TForm_SelectIdentita::btnEliminaClick() {
  // The code is copied before the question is asked, so the identity erased is the one that was
  // named, whatever happens to the grid afterwards.
  const std::string code = SelectedCode();
  if (TTransferRun::Running(this) || code.empty())
    return;
  const QString name = StringGrid_->item(StringGrid_->currentRow(), 1)->text();
  // Deleting cannot be undone: Enter alone must not do it.
  if (MsgBox({.Caption = "Quorvi",
              .Text = DeletionQuestion(name),
              .Icon = MsgIcon::Identity,
              .DefaultResult = mrNo,
              .Width = 550,
              .ShowOk = false,
              .ShowNo = true,
              .ShowSi = true}) != mrYes)
    return;
  try {
    // Once the active identity is gone the main window must switch, whatever is
    // erased after it.
    if (customer::EraseIdentity(Context_, code, CloseActive_))
      Changed_ = true;
  } catch (const std::exception& error) {
    // A failed deletion is reported but does not end the handler: the list is still refreshed and
    // checked, since part of the work may have been done.
    MsgBox({.Caption = "Quorvi",
            .Text = QString::fromLocal8Bit(error.what()),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Width = 450});
  }
  // No code is passed, so the selection stays at the same position, or moves to the last row if
  // that position is gone.
  FillIdentityGrid();
  if (!Context_.Identities || Context_.Identities->empty()) {
    MsgBox({.Caption = "Quorvi", .Text = NoIdentityText(), .DefaultResult = mrOk, .Width = 550});
    // This result is separate from mrOk and mrCancel because there is no identity to select or
    // return to, and the text just shown announces that the program ends.
    done(kIdentitaNoneLeft);
  }
}

// From this window the request is for an identity code. It opens on top of the dialog and its
// result is ignored, since sending a request does not change the list.
void TForm_SelectIdentita::PhxLabel1Click() {
  if (!TTransferRun::Running(this))
    ShowRichiestaCodeIS(this, Context_, customer::CodeRequestKind::Identity);
}

// Runs the dialog and settles the result in order: none left is passed straight on, an accepted
// dialog without a selected row becomes a cancel, and the remaining cases go to
// SelectIdentitaResult with the chosen and the active code.
int SelectIdentita(QWidget* parent, app::AppContext& context, std::string& activeCode,
                   const std::function<void()>& closeActive) {
  TForm_SelectIdentita form(context, closeActive, parent);
  const int result = form.exec();
  if (result == kIdentitaNoneLeft)
    return kIdentitaNoneLeft;
  // The form has closed but still exists until the function returns, so its grid can be read.
  // After the active identity is erased and the window cancelled, this is the row the selection
  // moved to.
  const std::string chosen = form.SelectedCode();
  if (result == mrOk && chosen.empty())
    return mrCancel;
  return customer::SelectIdentitaResult(result == mrOk ? mrOk : mrCancel, chosen, activeCode);
}

} // namespace quorvi::ui
