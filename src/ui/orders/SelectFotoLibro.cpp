/*
 * Runs a modal window in which the user picks one record of the price table held by an
 * orders::FormatSelection. That table's cursor is the shared state: list row n stands for record
 * n, ListRowChanged moves the cursor there, and ShowCurrent redraws the detail panel from the
 * record under it. The constructor builds the widgets, connects the signals and then calls
 * FillList, so the first highlighted row already goes through those signals. btnSelezionaClick
 * lets the selection judge the current record and ends the dialog with mrOk when it is accepted,
 * while reject ends it with mrCancel. SelectFormatWindow wraps all this and turns the result into
 * a bool.
 */
#include "ui/orders/SelectFotoLibro.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/orders/FormatSelection.h"
#include "core/orders/PriceList.h"
#include "ui/app/Aiuto.h"
#include "ui/app/CoreText.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TitleStrip.h"
#include "ui/app/WindowFormats.h"
#include "ui/app/WizardHeader.h"
#include "ui/orders/PageParts.h"
#include "ui/viewer/PictureBox.h"
#include "ui/viewer/ZoomFoto.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// Previews are shown at most this large before the zoom window enlarges them.
QString Text(const db::Value& value) {
  return QString::fromStdString(value.AsString());
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

} // namespace

// Keeps a reference to the selection, which therefore has to outlive the window. The widgets get
// this window as parent, so Qt deletes them with it.
TForm_SelectFotoLibro::TForm_SelectFotoLibro(orders::FormatSelection& selection, QWidget* parent)
    : TLocalizedForm(parent, Qt::Dialog | Qt::FramelessWindowHint), Selection_(selection),
      Title_(new TTitleStrip(this)), ModelsTable_(new QTableWidget(this)), Preview_(new TPictureBox(this)),
      lblFormato_(new QLabel(this)), lblCodice_(new QLabel(this)), lblPrezzo_(new QLabel(this)),
      lblDescrizione_(new QLabel(this)), lblPagine_(new QLabel(this)), lblFoto_(new QLabel(this)),
      btnSeleziona_(new QPushButton(QCoreApplication::translate("SelectFotoLibro", "Seleziona"), this)),
      btnAnnulla_(new QPushButton(QCoreApplication::translate("SelectFotoLibro", "Annulla"), this)) {
  setObjectName("TForm_SelectFotoLibro");
  const QString title = CoreText(Selection_.Title());
  setWindowTitle(title);
  Title_->SetText(title);
  auto* header = new TWizardHeader(title, CoreText(Selection_.Subtitle()), this);

  ModelsTable_->setObjectName("DBGrid1");
  ModelsTable_->setColumnCount(1);
  ModelsTable_->setHorizontalHeaderLabels({QCoreApplication::translate("SelectFotoLibro", "Modelli")});
  ModelsTable_->horizontalHeader()->setStretchLastSection(true);
  ModelsTable_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ModelsTable_->horizontalHeader()->setSectionsClickable(false);
  ModelsTable_->verticalHeader()->hide();
  ModelsTable_->verticalHeader()->setDefaultSectionSize(22);
  ModelsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  ModelsTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  ModelsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list instead of stepping through its cells, which the tab order set at the end
  // relies on.
  ModelsTable_->setTabKeyNavigation(false);
  ModelsTable_->setFixedWidth(230);
  ModelsTable_->setAccessibleName(QCoreApplication::translate("SelectFotoLibro", "Modelli"));
  ModelsTable_->installEventFilter(this);
  // Fires for mouse, keyboard and setCurrentCell alike, so the table cursor follows the highlight
  // whatever moved it.
  connect(ModelsTable_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { ListRowChanged(row); });
  // The first click of a double click has already made the row current, so the button's handler
  // finds the right record.
  connect(ModelsTable_, &QTableWidget::cellDoubleClicked, this, [this] { btnSelezionaClick(); });

  lblFormato_->setObjectName("lblFormato");
  lblFormato_->setAutoFillBackground(true);
  lblFormato_->setStyleSheet("QLabel { background-color: rgb(38,44,62); color: white; font-weight: bold;"
                             " padding: 4px 6px; }");
  Preview_->setObjectName("Image1");
  Preview_->setMinimumSize(280, 210);
  // Lets the preview take the focus by Tab or click; without focus the zoom keys handled in
  // eventFilter would not reach it.
  Preview_->setFocusPolicy(Qt::StrongFocus);
  Preview_->setAccessibleName(QCoreApplication::translate("SelectFotoLibro", "Anteprima"));
  Preview_->installEventFilter(this);
  lblCodice_->setObjectName("lblCodice");
  lblPrezzo_->setObjectName("lblPrezzo");
  lblPagine_->setObjectName("lblPagine");
  lblFoto_->setObjectName("lblFoto");
  lblDescrizione_->setObjectName("lblDescrizione");
  lblDescrizione_->setWordWrap(true);
  lblDescrizione_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* details = new QFormLayout;
  details->setHorizontalSpacing(12);
  details->setVerticalSpacing(4);
  details->addRow(BoldLabel(QCoreApplication::translate("SelectFotoLibro", "Codice"), this), lblCodice_);
  details->addRow(BoldLabel(QCoreApplication::translate("SelectFotoLibro", "Prezzo"), this), lblPrezzo_);
  // Page and photo counts get a form row for photo books alone. In the other modes both labels
  // still exist as children of the window, outside any layout, and would be drawn in its top left
  // corner if they were not hidden.
  if (Selection_.Mode() == orders::SelectionMode::PhotoBooks) {
    details->addRow(BoldLabel(QCoreApplication::translate("SelectFotoLibro", "Numero Pagine"), this), lblPagine_);
    details->addRow(BoldLabel(QCoreApplication::translate("SelectFotoLibro", "Numero foto"), this), lblFoto_);
  } else {
    lblPagine_->hide();
    lblFoto_->hide();
  }

  auto* panel = new QVBoxLayout;
  panel->setSpacing(6);
  panel->addWidget(lblFormato_);
  panel->addWidget(Preview_, 1);
  panel->addLayout(details);
  panel->addWidget(lblDescrizione_);

  auto* lists = new QHBoxLayout;
  lists->setSpacing(12);
  lists->addWidget(ModelsTable_);
  lists->addLayout(panel, 1);

  btnSeleziona_->setObjectName("btnSeleziona");
  btnAnnulla_->setObjectName("btnAnnulla");
  for (QPushButton* button : {btnSeleziona_, btnAnnulla_}) {
    button->setMinimumWidth(100);
    button->setAccessibleName(button->text());
  }
  // Enter on the list selects; on a button it presses that button.
  btnSeleziona_->setDefault(true);
  connect(btnSeleziona_, &QPushButton::clicked, this, &TForm_SelectFotoLibro::btnSelezionaClick);
  connect(btnAnnulla_, &QPushButton::clicked, this, &TForm_SelectFotoLibro::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnSeleziona_);
  buttons->addWidget(btnAnnulla_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(14, 10, 14, 12);
  body->setSpacing(10);
  body->addLayout(lists, 1);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Title_);
  column->addWidget(header);
  column->addLayout(body, 1);
  resize(640, 500);

  setTabOrder(ModelsTable_, Preview_);
  setTabOrder(Preview_, btnSeleziona_);
  setTabOrder(btnSeleziona_, btnAnnulla_);
  // Has to come after the connections: the initial setCurrentCell inside it is what moves the
  // cursor and fills the panel.
  FillList();
  ModelsTable_->setFocus();
}

// Adds one list row per record in table order, so row and record numbers stay equal; sorting or
// filtering the list alone would break ListRowChanged.
void TForm_SelectFotoLibro::FillList() {
  db::MemTable& table = Selection_.Table();
  // The record the selection starts on. With start 2, setCurrentCell(2, 0) signals row 2,
  // ListRowChanged moves the cursor to record 2 and the panel shows it.
  const int start = table.CurrentIndex();
  const int name = table.FieldIndex(db::col::kFormato);
  ModelsTable_->setRowCount(table.RecordCount());
  for (int row = 0; row < table.RecordCount(); ++row) {
    auto* item = new QTableWidgetItem(Text(table.At(row, name)));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    ModelsTable_->setItem(row, 0, item);
  }
  if (start >= 0)
    ModelsTable_->setCurrentCell(start, 0);
  // Needed when start is negative: no cell becomes current, no signal comes, and the panel and
  // button would keep their initial state.
  ShowCurrent();
}

// Qt reports row -1 when no cell is current; the cursor then stays where it was.
void TForm_SelectFotoLibro::ListRowChanged(int row) {
  if (row < 0)
    return;
  Selection_.Table().MoveTo(row);
  ShowCurrent();
}

// Redraws the whole panel from the record under the cursor. For an empty table the format, price,
// note, pages and photos are blanked, so no amount is shown for a record that does not exist.
void TForm_SelectFotoLibro::ShowCurrent() {
  db::MemTable& table = Selection_.Table();
  const bool any = !table.IsEmpty();
  const std::string code = table.Get(db::col::kCodFormato).AsString();
  QImage picture;
  // The picture is asked for only when the record's preview flag is set; otherwise it stays null
  // and counts as missing below.
  if (any && table.Get(orders::kPreviewField).AsBoolean())
    picture = ListPicture(Selection_.ListPath(), code);
  // Taken from the picture itself, not from the flag, so a flagged record whose picture comes back
  // null offers no hand cursor and no zoom.
  HasPreview_ = !picture.isNull();
  Preview_->SetPicture(picture);
  Preview_->SetNote(any ? QCoreApplication::translate("SelectFotoLibro", "Immagine non disponibile.") : QString());
  Preview_->setCursor(HasPreview_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  lblFormato_->setText(any ? Text(table.Get(db::col::kFormato)) : QString());
  lblCodice_->setText(QString::fromStdString(code));
  lblPrezzo_->setText(any ? EuroText(table.Get(db::col::kPrezzo).AsFloat()) : QString());
  lblDescrizione_->setText(Text(table.Get(db::col::kDescrizione)));
  lblPagine_->setText(any ? Text(table.Get("PAGINE")) : QString());
  lblFoto_->setText(any ? Text(table.Get(db::col::kFoto)) : QString());
  // The answer can differ from record to record, so it is asked again after each move of the
  // cursor.
  btnSeleziona_->setEnabled(Selection_.SelectEnabled());
}

// Reached from the button and from a double click in the list. The double click ignores the
// button's state, hence the check here.
void TForm_SelectFotoLibro::btnSelezionaClick() {
  if (!btnSeleziona_->isEnabled())
    return;
  orders::SelectOutcome outcome;
  // An exception must not leave a slot and run through Qt's event loop. It is shown as an error
  // and the window stays open for another choice.
  try {
    outcome = Selection_.Seleziona();
  } catch (const std::exception& error) {
    MsgBox({.Caption = "Quorvi",
            .Text = QString::fromUtf8(error.what()),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Width = 360});
    return;
  }
  // Closed is tested first, so a message that comes with an accepted choice is not shown. A
  // refusal without a message leaves the window open silently.
  if (outcome.Closed) {
    done(mrOk);
    return;
  }
  if (!outcome.Message.empty())
    MsgBox({.Caption = "Quorvi",
            .Text = CoreText(outcome.Message),
            .Icon = MsgIcon::Attention,
            .DefaultResult = mrOk,
            .Width = 460});
}

void TForm_SelectFotoLibro::ZoomPreview() {
  if (HasPreview_)
    ShowZoomFoto(Preview_->Picture(), this);
}

// Annulla is connected here and QDialog sends Escape here too, so both end with mrCancel instead
// of QDialog's own Rejected code.
void TForm_SelectFotoLibro::reject() {
  done(mrCancel);
}

// Watches the list and the preview; returning true consumes the event, and everything else goes on
// to the base class.
bool TForm_SelectFotoLibro::eventFilter(QObject* watched, QEvent* event) {
  // The list has one column: Home and End go to its first and last model.
  if (watched == ModelsTable_ && event->type() == QEvent::KeyPress && ModelsTable_->rowCount() > 0) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Home || key == Qt::Key_End) {
      // By default Home and End move between the columns of a row. With 5 models End goes to row
      // 4; the rowCount test above keeps End from computing row -1 on an empty list.
      ModelsTable_->setCurrentCell(key == Qt::Key_Home ? 0 : ModelsTable_->rowCount() - 1, 0);
      return true;
    }
  }
  if (watched == Preview_) {
    if (event->type() == QEvent::MouseButtonRelease) {
      ZoomPreview();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Return and Enter have to be consumed here, or the dialog would pass them to its default
      // button and select the format.
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        ZoomPreview();
        return true;
      }
    }
  }
  return TLocalizedForm::eventFilter(watched, event);
}

// Blocks until the dialog ends. The table's cursor stays on the last highlighted record even after
// a cancel, so callers should rely on the returned bool. Without a context no guide key is added.
bool SelectFormatWindow(orders::FormatSelection& selection, QWidget* parent, const app::AppContext* context) {
  TForm_SelectFotoLibro form(selection, parent);
  if (context)
    AddGuideKey(&form, *context);
  return form.exec() == mrOk;
}

} // namespace quorvi::ui
