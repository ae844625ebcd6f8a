/*
 * Shows the accessory price list beside the order's accessory rows, on top of TItemListPage, which
 * gets its columns and captions from AccessorySetup. Each change reported by the editor's table
 * runs Refresh, which updates the lists and the description and emits PreviewChanged when another
 * code is highlighted. Preview then loads the picture on request and keeps it until the code
 * changes.
 */
#include "ui/orders/AccessoryPage.h"

#include "core/db/OrderColumns.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/PriceList.h"
#include "ui/orders/PageParts.h"

#include <QCoreApplication>
#include <QLabel>

namespace quorvi::ui {

namespace {

ItemListSetup AccessorySetup() {
  return {{{db::col::kCodFormato, QCoreApplication::translate("AccessoryPage", "Codice"), 70},
           {db::col::kFormato, QCoreApplication::translate("AccessoryPage", "Modello"), 220},
           {db::col::kPrezzo, QCoreApplication::translate("AccessoryPage", "Prezzo"), 80, ColumnKind::Money}},
          {{db::col::kCodAccessorio, QCoreApplication::translate("AccessoryPage", "Codice"), 70},
           {db::col::kNumeroCopie, QCoreApplication::translate("AccessoryPage", "Quantità"), 70, ColumnKind::Integer},
           {db::col::kDescrizione, QCoreApplication::translate("AccessoryPage", "Descrizione"), 200},
           {db::col::kImporto, QCoreApplication::translate("AccessoryPage", "Importo"), 80, ColumnKind::Money}},
          QCoreApplication::translate("AccessoryPage", "Accessori disponibili"),
          QCoreApplication::translate("AccessoryPage", "Accessori dell'ordine"),
          QCoreApplication::translate("AccessoryPage", "Decrementa la quantità"),
          QCoreApplication::translate("AccessoryPage", "Incrementa la quantità"),
          db::col::kTotAccessori,
          db::col::kImportoAccessori};
}

} // namespace

TAccessoryPage::TAccessoryPage(orders::OrderEditor& editor, QWidget* parent)
    : TItemListPage(editor, orders::kPageAccessories, editor.Session().Accessori(), AccessorySetup(), parent) {
  setObjectName("TabAccessori");
  setAccessibleName(QCoreApplication::translate("AccessoryPage", "Accessori"));

  lblDescrizione_ = new QLabel(this);
  lblDescrizione_->setWordWrap(true);
  lblDescrizione_->setMinimumHeight(40);
  lblDescrizione_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  AddBelowOffered(lblDescrizione_);

  orders::AccessoryEditor& items = Editor().Accessories();
  Attach(items);
  // The listener captures this page, so its number is kept for the destructor. The label is
  // created earlier because Refresh writes to it.
  TableListener_ = items.Table().AddListener([this](const db::Change&) { Refresh(); });
  Refresh();
}

TAccessoryPage::~TAccessoryPage() {
  // The table belongs to the editor and lives on; without this it would call Refresh on a
  // destroyed page.
  Editor().Accessories().Table().RemoveListener(TableListener_);
}

// Gives an empty string when the table is closed or has no rows, so callers need no check of their
// own.
std::string TAccessoryPage::HighlightedCode() const {
  db::MemTable& table = Editor().Accessories().Table();
  return table.Active() && !table.IsEmpty() ? table.Get(db::col::kCodFormato).AsString() : std::string();
}

void TAccessoryPage::Refresh() {
  db::MemTable& table = Editor().Accessories().Table();
  RefreshItems(table.Active() && !table.IsEmpty());
  lblDescrizione_->setText(QString::fromStdString(table.Get(db::col::kDescrizione).AsString()));
  const std::string code = HighlightedCode();
  // The table also reports changes that leave the highlight alone; comparing codes avoids
  // redrawing the preview for those. The initial "-" makes even an empty code count as new the
  // first time.
  if (code != PreviewCodeShown_) {
    PreviewCodeShown_ = code;
    emit PreviewChanged();
  }
}

QImage TAccessoryPage::Preview() const {
  const std::string code = HighlightedCode();
  // A cache apart from PreviewCodeShown_: that one tells what was announced, this one what was
  // loaded. Repeated calls for one code read the price list once.
  if (code != PreviewCode_) {
    PreviewCode_ = code;
    PreviewImage_ = ListPicture(orders::PriceListPath(Editor().Session().Context(), db::ItemKind::Accessories), code);
  }
  return PreviewImage_;
}

} // namespace quorvi::ui
