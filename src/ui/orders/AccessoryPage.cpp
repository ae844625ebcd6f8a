#include "ui/orders/AccessoryPage.h"

#include "core/orders/OrderEditor.h"
#include "core/orders/PriceList.h"
#include "ui/orders/PageParts.h"
#include "ui/orders/RowSetGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvi::ui {

TAccessoryPage::TAccessoryPage(orders::OrderEditor& editor, QWidget* parent)
    : TOrderPage(editor, orders::kPageAccessories, parent) {
  setObjectName("TabAccessori");
  setAccessibleName("Accessori");

  Offered_ = new TRowSetGrid(
      {{"CODFORMATO", "Codice", 70}, {"FORMATO", "Modello", 220}, {"PREZZO", "Prezzo", 80, ColumnKind::Money}}, this);
  Offered_->setAccessibleName("Accessori disponibili");
  lblDescrizione_ = new QLabel(this);
  lblDescrizione_->setWordWrap(true);
  lblDescrizione_->setMinimumHeight(40);
  lblDescrizione_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  btnAggiungi_ = MakeButton("Aggiungi", this);
  Rows_ = new TRowSetGrid({{"CODACCESSORIO", "Codice", 70},
                           {"NUMEROCOPIE", "Quantità", 70, ColumnKind::Integer},
                           {"DESCRIZIONE", "Descrizione", 200},
                           {"IMPORTO", "Importo", 80, ColumnKind::Money}},
                          this);
  Rows_->setAccessibleName("Accessori dell'ordine");
  btnRimuovi_ = MakeButton("Rimuovi", this);
  btnDecrementa_ = MakeButton("Decrementa", this, "Decrementa la quantità");
  btnIncrementa_ = MakeButton("Incrementa", this, "Incrementa la quantità");
  lblCopie_ = new QLabel(this);
  lblCopie_->setMinimumWidth(40);
  lblCopie_->setAlignment(Qt::AlignCenter);
  lblTotCopie_ = new QLabel(this);
  lblTotImporto_ = new QLabel(this);

  auto* offered = new QVBoxLayout;
  offered->addWidget(Offered_, 1);
  offered->addWidget(lblDescrizione_);
  auto* add = new QHBoxLayout;
  add->addStretch();
  add->addWidget(btnAggiungi_);
  offered->addLayout(add);

  auto* totals = new QHBoxLayout;
  totals->addWidget(new QLabel("Totali:", this));
  totals->addWidget(lblTotCopie_);
  totals->addSpacing(16);
  totals->addWidget(lblTotImporto_);
  totals->addStretch();
  auto* copies = new QHBoxLayout;
  copies->addWidget(btnRimuovi_);
  copies->addStretch();
  copies->addWidget(new QLabel("Copie", this));
  copies->addWidget(btnDecrementa_);
  copies->addWidget(lblCopie_);
  copies->addWidget(btnIncrementa_);
  auto* ordered = new QVBoxLayout;
  ordered->addWidget(Rows_, 1);
  ordered->addLayout(totals);
  ordered->addLayout(copies);

  auto* body = new QHBoxLayout;
  body->addLayout(offered, 1);
  body->addLayout(ordered, 1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(body, 1);

  orders::AccessoryEditor& items = Editor().Accessories();
  connect(btnAggiungi_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.AddHighlighted(); }); });
  connect(btnRimuovi_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.Remove(); }); });
  connect(btnDecrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(-1); }); });
  connect(btnIncrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(1); }); });

  Offered_->SetRowSet(&items.Table());
  db::DataSet& rows = Editor().Session().Accessori();
  Rows_->SetRowSet(&rows);
  RowsListener_ = rows.AddListener([this](const db::Change&) { Refresh(); });
  OrderListener_ = Editor().Session().Ordini().AddListener([this](const db::Change&) { Refresh(); });
  TableListener_ = items.Table().AddListener([this](const db::Change&) { Refresh(); });
  Refresh();
}

TAccessoryPage::~TAccessoryPage() {
  Editor().Session().Accessori().RemoveListener(RowsListener_);
  Editor().Session().Ordini().RemoveListener(OrderListener_);
  Editor().Accessories().Table().RemoveListener(TableListener_);
}

void TAccessoryPage::Act(const std::function<void()>& action) {
  RunAction(action);
  Refresh();
}

std::string TAccessoryPage::HighlightedCode() const {
  db::MemTable& table = Editor().Accessories().Table();
  return table.Active() && !table.IsEmpty() ? table.Get("CODFORMATO").AsString() : std::string();
}

void TAccessoryPage::Refresh() {
  db::MemTable& table = Editor().Accessories().Table();
  db::DataSet& rows = Editor().Session().Accessori();
  const bool hasRow = rows.Active() && !rows.IsEmpty();
  btnAggiungi_->setEnabled(table.Active() && !table.IsEmpty());
  btnRimuovi_->setEnabled(hasRow);
  btnDecrementa_->setEnabled(hasRow);
  btnIncrementa_->setEnabled(hasRow);
  lblCopie_->setText(hasRow ? QString::number(rows.Get("NUMEROCOPIE").AsInteger()) : QString());
  lblDescrizione_->setText(QString::fromStdString(table.Get("DESCRIZIONE").AsString()));
  db::DataSet& order = Editor().Session().Ordini();
  lblTotCopie_->setText(QString::number(order.Get("TOTACCESSORI").AsInteger()));
  lblTotImporto_->setText(EuroText(order.Get("IMPORTOACCESSORI").AsFloat()));
  const std::string code = HighlightedCode();
  if (code != PreviewCodeShown_) {
    PreviewCodeShown_ = code;
    emit PreviewChanged();
  }
}

QImage TAccessoryPage::Preview() const {
  const std::string code = HighlightedCode();
  if (code != PreviewCode_) {
    PreviewCode_ = code;
    PreviewImage_ = ListPicture(Editor().Session().Context().PriceListPath(orders::kAccessoryListIndex), code);
  }
  return PreviewImage_;
}

} // namespace quorvi::ui
