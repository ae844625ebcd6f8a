/*
 * Lays out a page with offered items on one side and the order's rows on the other, and keeps its
 * buttons, copies and totals up to date. A derived page calls Attach, which connects the buttons
 * and, through ShowRows, the grids and listeners. A click runs the action and then Refresh;
 * changes to the rows or the order reach Refresh through the listeners.
 */
#include "ui/orders/ItemListPage.h"

#include "core/db/OrderColumns.h"
#include "core/orders/OrderEditor.h"
#include "ui/app/RowSetGrid.h"
#include "ui/app/WindowFormats.h"
#include "ui/orders/PageParts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvi::ui {

// The two field names are kept as plain pointers, so their text must live as long as the page;
// string constants do.
TItemListPage::TItemListPage(orders::OrderEditor& editor, int tag, db::DataSet& rows, const ItemListSetup& setup,
                             QWidget* parent)
    : TOrderPage(editor, tag, parent), RowSet_(rows), TotalCopiesField_(setup.TotalCopiesField),
      TotalAmountField_(setup.TotalAmountField) {
  Offered_ = new TRowSetGrid(setup.OfferedColumns, this);
  Offered_->setAccessibleName(setup.OfferedName);
  btnAggiungi_ = MakeButton(QCoreApplication::translate("ItemListPage", "Aggiungi"), this);
  Rows_ = new TRowSetGrid(setup.RowColumns, this);
  Rows_->setAccessibleName(setup.RowsName);
  btnRimuovi_ = MakeButton(QCoreApplication::translate("ItemListPage", "Rimuovi"), this);
  btnDecrementa_ = MakeButton(QCoreApplication::translate("ItemListPage", "Decrementa"), this, setup.LessHint);
  btnIncrementa_ = MakeButton(QCoreApplication::translate("ItemListPage", "Incrementa"), this, setup.MoreHint);
  lblCopie_ = new QLabel(this);
  lblCopie_->setMinimumWidth(40);
  lblCopie_->setAlignment(Qt::AlignCenter);
  lblTotCopie_ = new QLabel(this);
  lblTotImporto_ = new QLabel(this);

  OfferedColumn_ = new QVBoxLayout;
  OfferedColumn_->addWidget(Offered_, 1);
  auto* add = new QHBoxLayout;
  add->addStretch();
  add->addWidget(btnAggiungi_);
  OfferedColumn_->addLayout(add);

  QHBoxLayout* totals = MakeTotalsRow(lblTotCopie_, lblTotImporto_, this);
  auto* copies = new QHBoxLayout;
  copies->addWidget(btnRimuovi_);
  copies->addStretch();
  copies->addWidget(new QLabel(QCoreApplication::translate("ItemListPage", "Copie"), this));
  copies->addWidget(btnDecrementa_);
  copies->addWidget(lblCopie_);
  copies->addWidget(btnIncrementa_);
  OrderedColumn_ = new QVBoxLayout;
  OrderedColumn_->addWidget(Rows_, 1);
  OrderedColumn_->addLayout(totals);
  OrderedColumn_->addLayout(copies);

  auto* body = new QHBoxLayout;
  body->addLayout(OfferedColumn_, 1);
  body->addLayout(OrderedColumn_, 1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(body, 1);
}

// Both listeners capture this page and the data sets live on after it, so a later change would
// otherwise call into a destroyed object.
TItemListPage::~TItemListPage() {
  RowSet_.RemoveListener(RowsListener_);
  Editor().Session().Ordini().RemoveListener(OrderListener_);
}

// Index 1 is just under the grid, so of several widgets the last one added stands highest.
void TItemListPage::AddBelowOffered(QWidget* widget) {
  // Between the grid and the row of "Aggiungi".
  OfferedColumn_->insertWidget(1, widget);
}

void TItemListPage::AddBelowRows(QWidget* widget) {
  OrderedColumn_->addWidget(widget);
}

// Meant to run once per page: a second call would overwrite the listener ids, and the destructor
// could no longer remove the first pair.
void TItemListPage::ShowRows(db::MemTable& offered) {
  Offered_->SetRowSet(&offered);
  Rows_->SetRowSet(&RowSet_);
  RowsListener_ = RowSet_.AddListener([this](const db::Change&) { Refresh(); });
  OrderListener_ = Editor().Session().Ordini().AddListener([this](const db::Change&) { Refresh(); });
}

// Refreshes even if the action changed no data and so no listener ran.
void TItemListPage::Act(const std::function<void()>& action) {
  RunAction(action);
  Refresh();
}

// Active is tested first, so a closed row set isn't asked whether it is empty. Without a row the
// copies show blank, not 0. The totals are read from the order's own fields, not summed from the
// rows.
bool TItemListPage::RefreshItems(bool canAdd) {
  const bool hasRow = RowSet_.Active() && !RowSet_.IsEmpty();
  btnAggiungi_->setEnabled(canAdd);
  btnRimuovi_->setEnabled(hasRow);
  btnDecrementa_->setEnabled(hasRow);
  btnIncrementa_->setEnabled(hasRow);
  lblCopie_->setText(hasRow ? QString::number(RowSet_.Get(db::col::kNumeroCopie).AsInteger()) : QString());
  db::DataSet& order = Editor().Session().Ordini();
  lblTotCopie_->setText(QString::number(order.Get(TotalCopiesField_).AsInteger()));
  lblTotImporto_->setText(EuroText(order.Get(TotalAmountField_).AsFloat()));
  return hasRow;
}

} // namespace quorvi::ui
