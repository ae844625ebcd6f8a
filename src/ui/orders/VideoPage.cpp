#include "ui/orders/VideoPage.h"

#include "core/orders/OrderEditor.h"
#include "ui/orders/PageParts.h"
#include "ui/orders/RowSetGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

constexpr const char* kNoteText = "Specificare i dati per la personalizzazione dei DVD ove previsto\r\nEs.: Nome "
                                  "bambino/a, Per video di prima comunione";
constexpr const char* kNoteTitle = "Note per la personalizzazione -  ";

} // namespace

TVideoPage::TVideoPage(orders::OrderEditor& editor, QWidget* parent) : TOrderPage(editor, orders::kPageVideos, parent) {
  setObjectName("TabVideo");
  setAccessibleName("Video");

  Offered_ = new TRowSetGrid(
      {{"SERVIZIO", "Servizio", 70}, {"DESCRIZIONE", "Descrizione", 260}, {"PREZZO", "Prezzo", 80, ColumnKind::Money}},
      this);
  Offered_->setAccessibleName("Video disponibili");
  btnAggiungi_ = MakeButton("Aggiungi", this);
  Rows_ = new TRowSetGrid({{"SERVIZIO", "Servizio", 70},
                           {"PREZZO", "Prezzo", 80, ColumnKind::Money},
                           {"NUMEROCOPIE", "Quantità", 70, ColumnKind::Integer},
                           {"IMPORTO", "Importo", 80, ColumnKind::Money}},
                          this);
  Rows_->setAccessibleName("Video dell'ordine");
  btnRimuovi_ = MakeButton("Rimuovi", this);
  btnDecrementa_ = MakeButton("Decrementa", this);
  btnIncrementa_ = MakeButton("Incrementa", this);
  btnDecrementa_->setProperty("tag", 0);
  btnIncrementa_->setProperty("tag", 1);
  lblCopie_ = new QLabel(this);
  lblCopie_->setMinimumWidth(40);
  lblCopie_->setAlignment(Qt::AlignCenter);
  lblTotCopie_ = new QLabel(this);
  lblTotImporto_ = new QLabel(this);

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

  auto* offered = new QVBoxLayout;
  offered->addWidget(Offered_, 1);
  auto* add = new QHBoxLayout;
  add->addStretch();
  add->addWidget(btnAggiungi_);
  offered->addLayout(add);

  auto* copies = new QHBoxLayout;
  copies->addWidget(btnRimuovi_);
  copies->addStretch();
  copies->addWidget(new QLabel("Copie", this));
  copies->addWidget(btnDecrementa_);
  copies->addWidget(lblCopie_);
  copies->addWidget(btnIncrementa_);
  auto* totals = new QHBoxLayout;
  totals->addWidget(new QLabel("Totali:", this));
  totals->addWidget(lblTotCopie_);
  totals->addSpacing(16);
  totals->addWidget(lblTotImporto_);
  totals->addStretch();
  auto* ordered = new QVBoxLayout;
  ordered->addWidget(Rows_, 1);
  ordered->addLayout(totals);
  ordered->addLayout(copies);
  ordered->addWidget(NotePanel_);

  auto* body = new QHBoxLayout;
  body->addLayout(offered, 1);
  body->addLayout(ordered, 1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(body, 1);

  orders::VideoEditor& items = Editor().Videos();
  connect(btnAggiungi_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.AddHighlighted(); }); });
  connect(btnRimuovi_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.Remove(); }); });
  connect(btnDecrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(-1); }); });
  connect(btnIncrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(1); }); });
  connect(btnSalva_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.SaveNote(); }); });
  connect(btnAnnulla_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.CancelNote(); }); });
  connect(edNote_, &QLineEdit::textEdited, this, [this, &items](const QString& text) {
    RunAction([&] { items.SetNote(text.toStdString()); });
    Refresh();
  });

  Offered_->SetRowSet(&items.Table());
  db::DataSet& rows = Editor().Session().Video();
  Rows_->SetRowSet(&rows);
  RowsListener_ = rows.AddListener([this](const db::Change&) { Refresh(); });
  OrderListener_ = Editor().Session().Ordini().AddListener([this](const db::Change&) { Refresh(); });
  Refresh();
}

TVideoPage::~TVideoPage() {
  Editor().Session().Video().RemoveListener(RowsListener_);
  Editor().Session().Ordini().RemoveListener(OrderListener_);
}

void TVideoPage::Act(const std::function<void()>& action) {
  RunAction(action);
  Refresh();
}

void TVideoPage::Refresh() {
  db::DataSet& rows = Editor().Session().Video();
  const bool hasRow = rows.Active() && !rows.IsEmpty();
  const bool editing = rows.Editing();
  btnAggiungi_->setEnabled(!Editor().Videos().Table().IsEmpty());
  btnRimuovi_->setEnabled(hasRow);
  btnDecrementa_->setEnabled(hasRow);
  btnIncrementa_->setEnabled(hasRow);
  NotePanel_->setEnabled(hasRow);
  btnSalva_->setEnabled(editing);
  btnAnnulla_->setEnabled(editing);
  lblCopie_->setText(hasRow ? QString::number(rows.Get("NUMEROCOPIE").AsInteger()) : QString());
  NotePanel_->setTitle(QString::fromUtf8(kNoteTitle) + QString::fromStdString(rows.Get("SERVIZIO").AsString()));
  const QString note = QString::fromStdString(rows.Get("NOTE").AsString());
  if (edNote_->text() != note)
    edNote_->setText(note);
  db::DataSet& order = Editor().Session().Ordini();
  lblTotCopie_->setText(QString::number(order.Get("TOTVIDEO").AsInteger()));
  lblTotImporto_->setText(EuroText(order.Get("IMPORTOVIDEO").AsFloat()));
}

} // namespace quorvi::ui
