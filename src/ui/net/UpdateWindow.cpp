/*
 * Runs the update dialog from the offer to the result code. The constructor builds the widgets,
 * then FormCreate takes the offer and fills one grid row per update. A click on btnAggiorna_
 * passes the offer to ApplyUpdates, whose hooks write row states and progress back into the
 * widgets while events are let through. The outcome then decides which errors are shown, whether
 * StartSetup is called and which code done() gives to ShowUpdate's caller. Running() guards both a
 * second start and closing.
 */
#include "ui/net/UpdateWindow.h"

#include "core/app/AppContext.h"
#include "ui/app/Aiuto.h"
#include "ui/app/AreaColours.h"
#include "ui/app/ButtonKeys.h"
#include "ui/app/FitWindow.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WizardHeader.h"
#include "ui/net/GridCellText.h"
#include "ui/net/PackageInstaller.h"
#include "ui/net/UpdateGridDelegate.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvi::ui {

namespace {

// The literals are only marked for translation here; translate() looks them up when they are
// shown, so the language in force at that moment counts.
constexpr const char* kUpdateCaption = QT_TRANSLATE_NOOP("UpdateWindow", "Aggiornamenti Quorvi");
constexpr const char* kSetupNotDownloaded =
    QT_TRANSLATE_NOOP("UpdateWindow", "Non è stato possibile scaricare l'aggiornamento di Quorvi: verifica la "
                                      "connessione a internet e riprova più tardi.");

const char* const kNote = QT_TRANSLATE_NOOP(
    "UpdateWindow", "I seguenti aggiornamenti sono disponibili per il download, si raccomanda di eseguire "
                    "l'aggiornamento per garantire il corretto funzionamento del programma");

// The item has no owner until setItem hands it to the grid. With ItemIsEnabled alone it can be
// neither selected nor edited.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

// What a screen reader says for the state icon of a row.
QString StateName(const QString& state) {
  if (state == QLatin1String("1"))
    return QCoreApplication::translate("UpdateWindow", "In scaricamento");
  if (state == QLatin1String("2"))
    return QCoreApplication::translate("UpdateWindow", "Scaricato");
  // Covers "0" and also any text that is not a known state.
  return QCoreApplication::translate("UpdateWindow", "Da scaricare");
}

void ShowError(const QString& text) {
  MsgBox({.Caption = QCoreApplication::translate("UpdateWindow", kUpdateCaption),
          .Text = text,
          .Icon = MsgIcon::Error,
          .DefaultResult = mrOk,
          .Width = 360});
}

} // namespace

TForm_Update::TForm_Update(app::AppContext& context, QWidget* parent)
    : TLocalizedForm(parent), Context_(context), StringGrid_(new QTableWidget(this)),
      btnAggiorna_(new QPushButton(QCoreApplication::translate("UpdateWindow", "Aggiorna"), this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("UpdateWindow", "Annulla"), this)),
      lblStato_(new QLabel(this)), ProgressBar_(new QProgressBar(this)) {
  setObjectName("TForm_Update");
  setWindowTitle("Quorvi ");
  auto* header = new TWizardHeader(QCoreApplication::translate("UpdateWindow", "Aggiornamenti disponibili"),
                                   QCoreApplication::translate("UpdateWindow", kNote), this);

  StringGrid_->setObjectName("StringGrid");
  StringGrid_->setColumnCount(4);
  // Column 3 holds the update's type as data; the user sees only icon, name and version.
  StringGrid_->setColumnHidden(3, true);
  StringGrid_->horizontalHeader()->hide();
  StringGrid_->verticalHeader()->hide();
  StringGrid_->setAccessibleName(QCoreApplication::translate("UpdateWindow", "Aggiornamenti disponibili"));
  // Rows as high as the desktop's font needs, never lower than on a default desktop.
  StringGrid_->verticalHeader()->setDefaultSectionSize(std::max(22, StringGrid_->fontMetrics().height() + 6));
  StringGrid_->setColumnWidth(0, 24);
  StringGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // Wide enough for a sample version with the text margin on both sides: an advance of 120 gives
  // 120 + 4 + 8 = 132, while one of 60 gives 72 and the minimum of 110 applies.
  StringGrid_->setColumnWidth(
      2,
      std::max(110, StringGrid_->fontMetrics().horizontalAdvance(QStringLiteral("0.00.000")) + 2 * kGridTextLeft + 8));
  StringGrid_->setSelectionMode(QAbstractItemView::NoSelection);
  StringGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid_->setFocusPolicy(Qt::NoFocus);
  // A view does not own its delegate, so the grid is made its parent and deletes it.
  StringGrid_->setItemDelegate(new TUpdateGridDelegate(StringGrid_));
  // The grid has colours of its own: white on grey whatever the desktop's.
  SetAreaColours(*StringGrid_,
                 {.Text = Qt::white, .Background = QColor(kUpdateCellGrey, kUpdateCellGrey, kUpdateCellGrey)});
  // The 106 repeats kUpdateCellGrey as text. Change both together, or the cells will differ from
  // the empty area around them.
  StringGrid_->setStyleSheet("QTableWidget { background-color: rgb(106,106,106); gridline-color: rgb(80,80,80); }");
  // The state icons are named to a screen reader as the rows change.
  connect(StringGrid_, &QTableWidget::itemChanged, this, [](QTableWidgetItem* item) {
    // setData on this item raises itemChanged again. The second pass sets the same name, which the
    // item ignores as no change, so the recursion ends there.
    if (item->column() == 0)
      item->setData(Qt::AccessibleTextRole, StateName(item->text()));
  });

  lblStato_->setObjectName("lblStato");
  ProgressBar_->setObjectName("ProgressBar");
  ProgressBar_->setRange(0, 1000);
  ProgressBar_->setTextVisible(false);
  ShowProgressBar(false);

  btnAggiorna_->setObjectName("btnAggiorna");
  // Keeps the dialog from making a default button of its own choice; Return and Enter are bound to
  // btnAggiorna_ at the end of the constructor.
  btnAggiorna_->setAutoDefault(false);
  btnAggiorna_->setMinimumWidth(90);
  connect(btnAggiorna_, &QPushButton::clicked, this, &TForm_Update::btnAggiornaClick);
  btnAnnulla_->setObjectName("btnAnnulla");
  btnAnnulla_->setAutoDefault(false);
  btnAnnulla_->setMinimumWidth(90);
  btnAnnulla_->hide();
  connect(btnAnnulla_, &QPushButton::clicked, this, &TForm_Update::CancelDownloads);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(btnAnnulla_);
  buttonRow->addWidget(btnAggiorna_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(14, 10, 14, 12);
  body->setSpacing(6);
  body->addWidget(StringGrid_, 1);
  body->addWidget(lblStato_);
  body->addWidget(ProgressBar_);
  body->addSpacing(4);
  body->addLayout(buttonRow);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header);
  column->addLayout(body, 1);
  // Has to come before the minimum height is set, which is worked out from the row count: three
  // rows of 22 pixels with a frame of 1 need 3 * 22 + 2 = 68.
  FormCreate();
  // Every row in view: the grid takes no keyboard focus, so nothing may need scrolling.
  StringGrid_->setMinimumHeight(StringGrid_->rowCount() * StringGrid_->verticalHeader()->defaultSectionSize() +
                                2 * StringGrid_->frameWidth());
  ResizeToFit(*this, {460, 340});
  // Enter updates, as the window's one command; Escape closes it when nothing runs.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
    AddButtonKey(btnAggiorna_, QKeySequence(key), this);
  AddGuideKey(this, Context_);
  btnAggiorna_->setFocus();
}

// Grid row n shows entry n of Offer_.Rows(), and SetRowState addresses rows by that position, so
// the grid must not be sorted or have rows inserted. Offer_ is kept for the later click, because
// the offer can be taken only once.
void TForm_Update::FormCreate() {
  Offer_ = net::TakeUpdateOffer(Context_);
  const std::vector<net::UpdateRow> rows = Offer_.Rows();
  StringGrid_->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const net::UpdateRow& item = rows[static_cast<size_t>(row)];
    StringGrid_->setItem(row, 0, Cell("0"));
    StringGrid_->item(row, 0)->setData(Qt::AccessibleTextRole, StateName(QStringLiteral("0")));
    StringGrid_->setItem(row, 1, Cell(QString::fromStdString(item.Name)));
    StringGrid_->setItem(row, 2, Cell(QString::fromStdString(item.Version)));
    StringGrid_->setItem(row, 3, Cell(QString::number(item.Type)));
  }
}

// Changing the text is enough: the delegate picks the icon from it, and the itemChanged handler
// renames the icon for screen readers. A row without an item is ignored.
void TForm_Update::SetRowState(size_t row, int state) {
  if (QTableWidgetItem* item = StringGrid_->item(static_cast<int>(row), 0))
    item->setText(QString::number(state));
}

// Label and bar are reset when shown as well as when hidden, so a new download does not start with
// the figures of the last one.
void TForm_Update::ShowProgressBar(bool visible) {
  lblStato_->clear();
  ProgressBar_->setValue(0);
  lblStato_->setVisible(visible);
  ProgressBar_->setVisible(visible);
}

void TForm_Update::ShowProgress(int permille, const std::string& status) {
  lblStato_->setText(QString::fromStdString(status));
  // Values outside the bar's range are clamped: 1200 shows as 1000, -5 as 0.
  ProgressBar_->setValue(qBound(0, permille, 1000));
}

bool TForm_Update::Running() const {
  return TTransferRun::Running(this);
}

// Does the whole update inside the click: ApplyUpdates returns only when the downloads have ended,
// then errors are reported, a setup may be started and the window closes.
void TForm_Update::btnAggiornaClick() {
  // Events are handled during the downloads, so this slot could be entered again before the first
  // call has returned.
  if (Running())
    return;
  btnAnnulla_->show();
  // Declared outside the block because it is needed after run has ended; the message boxes and
  // done() below come after the run's lifetime.
  net::UpdateOutcome outcome;
  {
    // "Annulla" stays live and stops the download under way; the rest waits.
    TTransferRun run(this, btnAnnulla_);
    // The hooks refer to run, so they are declared after it and destroyed before it.
    net::UpdateHooks hooks;
    hooks.OnRowState = [this, &run](size_t row, int state) {
      SetRowState(row, state);
      run.ShowNow();
    };
    hooks.OnProgressShown = [this](bool visible) { ShowProgressBar(visible); };
    hooks.OnProgress = [this, &run](int permille, const std::string& status) {
      ShowProgress(permille, status);
      // A full bar is seen, however fast the file came.
      if (permille >= 1000)
        run.ShowNow();
      else
        run.KeepResponsive();
    };
    // The way a click on "Annulla" reaches ApplyUpdates: run records the request and is asked for
    // it here.
    hooks.CancelRequested = [&run] { return run.CancelAsked(); };
    outcome = net::ApplyUpdates(Context_, Offer_, hooks);
  }
  btnAggiorna_->setEnabled(false);
  btnAnnulla_->hide();
  // Two independent checks: both messages may appear, one after the other, before the window
  // closes.
  if (!outcome.SetupRefused.empty())
    ShowError(QString::fromStdString(outcome.SetupRefused));
  if (outcome.SetupNotDownloaded)
    ShowError(QCoreApplication::translate("UpdateWindow", kSetupNotDownloaded));
  // StartSetup is called only when the outcome asks for it. If the start fails, the result is
  // kUpdateApplied, so the caller does not end the program with no installer running.
  const bool started = outcome.Result == net::kUpdateStartSetup && StartSetup(outcome.Setup);
  done(started ? net::kUpdateStartSetup : net::kUpdateApplied);
}

// A .deb package goes to the system's installer, anything else is run as a program. On failure the
// user has already been told when this returns false.
bool TForm_Update::StartSetup(const std::filesystem::path& setup) {
  if (setup.extension() == ".deb") {
    if (HandToInstaller(setup))
      return true;
    ShowError(
        QCoreApplication::translate("UpdateWindow", "Non è stato possibile avviare l'installazione del pacchetto ") +
        QString::fromStdString(setup.filename().string()) + ".");
    return false;
  }
  const QString program = QString::fromStdString(setup.string());
  // Downloaded files carry no execute permission.
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  // Started detached, since the caller ends this program afterwards. The setup gets no arguments
  // and has the data folder as its working directory.
  if (QProcess::startDetached(program, {}, QString::fromStdString(Context_.DataFolder.string())))
    return true;
  ShowError(
      QCoreApplication::translate("UpdateWindow", "Non è stato possibile avviare il programma di installazione ") +
      QString::fromStdString(setup.filename().string()) + ".");
  return false;
}

// The run itself takes the click as its cancel.
void TForm_Update::CancelDownloads() {
  // Only shows that the click was taken and prevents further ones; the download stops when
  // ApplyUpdates next asks CancelRequested.
  if (Running())
    btnAnnulla_->setEnabled(false);
}

// Escape and the close box both arrive here. During a run the call does nothing, so the window
// stays open; otherwise it ends with kUpdateClosed instead of the dialog's usual 0, which keeps it
// apart from the other results.
void TForm_Update::reject() {
  if (!Running())
    done(kUpdateClosed);
}

int ShowUpdate(QWidget* parent, app::AppContext& context) {
  TForm_Update form(context, parent);
  return form.exec();
}

} // namespace quorvi::ui
