#include "ui/orders/VideoPage.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/orders/OrderEditor.h"
#include "ui/orders/PageParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

constexpr const char* kNoteText = "Specificare i dati per la personalizzazione dei DVD ove previsto\r\nEs.: Nome "
                                  "bambino/a, Per video di prima comunione";
constexpr const char* kNoteTitle = "Note per la personalizzazione -  ";

ItemListSetup VideoSetup() {
  return {{{db::col::kServizio, "Servizio", 70},
           {db::col::kDescrizione, "Descrizione", 260},
           {db::col::kPrezzo, "Prezzo", 80, ColumnKind::Money}},
          {{db::col::kServizio, "Servizio", 70},
           {db::col::kPrezzo, "Prezzo", 80, ColumnKind::Money},
           {db::col::kNumeroCopie, "Quantità", 70, ColumnKind::Integer},
           {db::col::kImporto, "Importo", 80, ColumnKind::Money}},
          "Video disponibili",
          "Video dell'ordine",
          {},
          {},
          db::col::kTotVideo,
          db::col::kImportoVideo};
}

} // namespace

TVideoPage::TVideoPage(orders::OrderEditor& editor, QWidget* parent)
    : TItemListPage(editor, orders::kPageVideos, editor.Session().Video(), VideoSetup(), parent) {
  setObjectName("TabVideo");
  setAccessibleName("Video");
  btnDecrementa_->setProperty("tag", 0);
  btnIncrementa_->setProperty("tag", 1);

  NotePanel_ = MakePanel(kNoteTitle, this);
  auto* noteText = new QLabel(QString::fromUtf8(kNoteText).remove('\r'), NotePanel_);
  noteText->setWordWrap(true);
  edNote_ = new QLineEdit(NotePanel_);
  edNote_->setMaxLength(128);
  edNote_->setAccessibleName("Note per la personalizzazione");
  btnSalva_ = MakeButton("Salva", NotePanel_);
  btnAnnulla_ = MakeButton("Annulla", NotePanel_);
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
  connect(btnSalva_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.SaveNote(); }); });
  connect(btnAnnulla_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.CancelNote(); }); });
  connect(edNote_, &QLineEdit::textEdited, this, [this, &items](const QString& text) {
    RunAction([&] { items.SetNote(text.toStdString()); });
    Refresh();
  });
  Refresh();
}

void TVideoPage::Refresh() {
  db::DataSet& rows = Editor().Session().Video();
  const bool hasRow = RefreshItems(!Editor().Videos().Table().IsEmpty());
  const bool editing = rows.Editing();
  NotePanel_->setEnabled(hasRow);
  btnSalva_->setEnabled(editing);
  btnAnnulla_->setEnabled(editing);
  NotePanel_->setTitle(QString::fromUtf8(kNoteTitle) + QString::fromStdString(rows.Get(db::col::kServizio).AsString()));
  const QString note = QString::fromStdString(rows.Get(db::col::kNote).AsString());
  if (edNote_->text() != note)
    edNote_->setText(note);
}

} // namespace quorvi::ui
