/*
 * Builds the order page for videos on top of the shared item list page and adds a panel for the
 * note of the current video row. Typed text goes straight to the video editor, while "Salva" and
 * "Annulla" keep or drop the edit. The page holds no copy of the note: Refresh reads the row back
 * from the session's video data set and sets the field, the title and the buttons from it.
 */
#include "ui/orders/VideoPage.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/orders/OrderEditor.h"
#include "ui/orders/PageParts.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// The whole text, "\r\n" included, is the key for its translation, so a change here loses the
// translated text. The constructor strips the '\r' after the lookup.
constexpr const char* kNoteText =
    QT_TRANSLATE_NOOP("VideoPage", "Specificare i dati per la personalizzazione dei DVD ove previsto\r\nEs.: Nome "
                                   "bambino/a, Per video di prima comunione");
constexpr const char* kNoteTitle = QT_TRANSLATE_NOOP("VideoPage", "Note per la personalizzazione -  ");

ItemListSetup VideoSetup() {
  return {{{db::col::kServizio, QCoreApplication::translate("VideoPage", "Servizio"), 70},
           {db::col::kDescrizione, QCoreApplication::translate("VideoPage", "Descrizione"), 260},
           {db::col::kPrezzo, QCoreApplication::translate("VideoPage", "Prezzo"), 80, ColumnKind::Money}},
          {{db::col::kServizio, QCoreApplication::translate("VideoPage", "Servizio"), 70},
           {db::col::kPrezzo, QCoreApplication::translate("VideoPage", "Prezzo"), 80, ColumnKind::Money},
           {db::col::kNumeroCopie, QCoreApplication::translate("VideoPage", "Quantità"), 70, ColumnKind::Integer},
           {db::col::kImporto, QCoreApplication::translate("VideoPage", "Importo"), 80, ColumnKind::Money}},
          QCoreApplication::translate("VideoPage", "Video disponibili"),
          QCoreApplication::translate("VideoPage", "Video dell'ordine"),
          {},
          {},
          db::col::kTotVideo,
          db::col::kImportoVideo};
}

} // namespace

TVideoPage::TVideoPage(orders::OrderEditor& editor, QWidget* parent)
    : TItemListPage(editor, orders::kPageVideos, editor.Session().Video(), VideoSetup(), parent) {
  setObjectName("TabVideo");
  setAccessibleName(QCoreApplication::translate("VideoPage", "Video"));
  btnDecrementa_->setProperty("tag", 0);
  btnIncrementa_->setProperty("tag", 1);

  NotePanel_ = MakePanel(QCoreApplication::translate("VideoPage", kNoteTitle), this);
  auto* noteText = new QLabel(QCoreApplication::translate("VideoPage", kNoteText).remove('\r'), NotePanel_);
  noteText->setWordWrap(true);
  edNote_ = new QLineEdit(NotePanel_);
  edNote_->setMaxLength(128);
  edNote_->setAccessibleName(QCoreApplication::translate("VideoPage", "Note per la personalizzazione"));
  btnSalva_ = MakeButton(QCoreApplication::translate("VideoPage", "Salva"), NotePanel_);
  btnAnnulla_ = MakeButton(QCoreApplication::translate("VideoPage", "Annulla"), NotePanel_);
  auto* note = new QVBoxLayout(NotePanel_);
  note->addWidget(noteText);
  note->addWidget(edNote_);
  auto* noteButtons = new QHBoxLayout;
  noteButtons->addStretch();
  noteButtons->addWidget(btnSalva_);
  noteButtons->addWidget(btnAnnulla_);
  note->addLayout(noteButtons);
  AddBelowRows(NotePanel_);

  orders::VideoEditor& items = Editor().Videos();
  Attach(items);
  // The lambdas capture the editor object that `items` refers to, not the local name, so they stay
  // valid after the constructor returns.
  connect(btnSalva_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.SaveNote(); }); });
  connect(btnAnnulla_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.CancelNote(); }); });
  // textEdited fires for the user's typing but not for setText, so the setText in Refresh does not
  // come back here as a new edit. Refresh runs after each keystroke so that the two buttons follow
  // the row's editing state.
  connect(edNote_, &QLineEdit::textEdited, this, [this, &items](const QString& text) {
    RunAction([&] { items.SetNote(text.toStdString()); });
    Refresh();
  });
  // Has to come last, because Refresh uses the note widgets created above.
  Refresh();
}

void TVideoPage::Refresh() {
  db::DataSet& rows = Editor().Session().Video();
  const bool hasRow = RefreshItems(!Editor().Videos().Table().IsEmpty());
  const bool editing = rows.Editing();
  NotePanel_->setEnabled(hasRow);
  btnSalva_->setEnabled(editing);
  btnAnnulla_->setEnabled(editing);
  NotePanel_->setTitle(QCoreApplication::translate("VideoPage", kNoteTitle) +
                       QString::fromStdString(rows.Get(db::col::kServizio).AsString()));
  const QString note = QString::fromStdString(rows.Get(db::col::kNote).AsString());
  // setText moves the cursor to the end. Without this check, a letter typed in the middle of the
  // note would throw the cursor to the end, since Refresh runs on each keystroke.
  if (edNote_->text() != note)
    edNote_->setText(note);
}

} // namespace quorvi::ui
