/*
 * Edits the accessory rows of the session's order. Rows change through the session's data set,
 * whose events, hooked in the constructor, ask GuardOpenOrder before an edit or insert and
 * recompute the accessory totals after a post or delete.
 */
#include "core/orders/AccessoryEditor.h"

#include "core/db/OrderColumns.h"
#include "core/db/Refresh.h"
#include "core/orders/ItemRows.h"
#include "core/orders/PriceList.h"

namespace quorvi::orders {
namespace {

constexpr int kMaxCopies = 1000;

} // namespace

AccessoryEditor::AccessoryEditor(OrderSession& session) : Session_(session) {
  db::RowSetEvents& events = Session_.Accessori().Events;
  // The handlers keep this, so the editor must stay alive and in place while the row set can still
  // raise events.
  events.BeforeEdit = [this](db::RowSet&) { return Session_.GuardOpenOrder(); };
  events.BeforeInsert = events.BeforeEdit;
  events.AfterPost = [this](db::RowSet&) {
    Session_.Apply([&] {
      Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::Accessories, Session_.OrderCode());
    });
    db::RefreshKeepPosition(Session_.Accessori());
  };
  events.AfterDelete = [this](db::RowSet&) {
    Session_.Apply([&] {
      Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::Accessories, Session_.OrderCode());
    });
  };
}

void AccessoryEditor::FillTable() {
  FillPriceTable(Table_, Session_.Context(), db::ItemKind::Accessories);
}

bool AccessoryEditor::AddHighlighted() {
  if (Table_.IsEmpty() || !Session_.GuardOpenOrder())
    return false;
  db::DataSet& rows = Session_.Accessori();
  if (!rows.Append())
    return false;
  rows.Set(db::col::kCodOrdine, Session_.OrderCode());
  // The price table names its columns for formats; here they hold the accessory's code and
  // description.
  rows.Set(db::col::kCodAccessorio, Table_.Get(db::col::kCodFormato));
  rows.Set(db::col::kDescrizione, Table_.Get(db::col::kFormato));
  rows.Set(db::col::kNumeroCopie, 1);
  rows.Set(db::col::kPrezzo, Table_.Get(db::col::kPrezzo).AsFloat());
  return rows.Post();
}

bool AccessoryEditor::Remove() {
  db::DataSet& rows = Session_.Accessori();
  return Session_.GuardOpenOrder() && !rows.IsEmpty() && rows.Delete();
}

bool AccessoryEditor::StepCopies(int delta) {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function.
  return Session_.GuardOpenOrder() && orders::StepCopies(Session_.Accessori(), delta, 1, kMaxCopies, true);
}

} // namespace quorvi::orders
