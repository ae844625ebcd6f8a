/*
 * Keeps the order's photo list, its totals and the favourites' list flags in step. The public
 * methods just change rows; the follow-up work hangs on the data set's events, so it also runs for
 * a row changed elsewhere through the same data set. Two fields of the session state carry facts
 * from one event to a later one: whether the row is new, and the key of a deleted row.
 */
#include "core/orders/PhotoListEditor.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/db/Refresh.h"
#include "core/files/ProofKey.h"
#include "core/orders/ItemRows.h"
#include "core/orders/OrderTexts.h"

namespace quorvi::orders {

PhotoListEditor::PhotoListEditor(OrderSession& session) : Session_(session) {
  db::RowSetEvents& events = Session_.ListaFoto().Events;
  events.BeforeEdit = [this](db::RowSet&) { return Session_.GuardOpenOrder(); };
  events.BeforeInsert = events.BeforeEdit;
  events.AfterInsert = [this](db::RowSet&) { Session_.State().InsertingListPhoto = true; };
  events.AfterCancel = [this](db::RowSet&) { Session_.State().InsertingListPhoto = false; };
  // Saved now because AfterDelete can no longer read the key from the removed row.
  events.BeforeDelete = [this](db::RowSet& rows) {
    Session_.State().DeletedKey = rows.Get(db::col::kChiave).AsString();
    return true;
  };
  events.AfterPost = [this](db::RowSet&) { AfterPost(); };
  events.AfterDelete = [this](db::RowSet&) { AfterDelete(); };
}

// The flag update takes its key from the posted row, so it must come before the rows are
// refreshed. A new row is then found again by its key, while an edited one just keeps its
// position.
void PhotoListEditor::AfterPost() {
  db::DataSet& rows = Session_.ListaFoto();
  OrderState& state = Session_.State();
  Session_.Apply([&] {
    Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::PhotoLists, Session_.OrderCode());
    Session_.Module().UpdateListFlag(rows.Get(db::col::kChiave).AsString(), Session_.OrderCode());
  });
  Session_.RefreshFavourites();
  if (state.InsertingListPhoto) {
    state.InsertingListPhoto = false;
    db::RefreshAndLocate(rows, db::col::kChiave);
  } else {
    db::RefreshKeepPosition(rows);
  }
}

void PhotoListEditor::AfterDelete() {
  OrderState& state = Session_.State();
  Session_.Apply([&] {
    Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::PhotoLists, Session_.OrderCode());
    Session_.Module().UpdateListFlag(state.DeletedKey, Session_.OrderCode());
  });
  state.DeletedKey.clear();
  Session_.RefreshFavourites();
}

// Stops at Post: totals, flags and refreshes follow from the AfterPost hook, so adding them here
// would do the work twice.
bool PhotoListEditor::AddCurrentFavourite() {
  db::DataSet& favourites = Session_.Foto();
  db::DataSet& rows = Session_.ListaFoto();
  if (!Session_.GuardOpenOrder() || favourites.IsEmpty() || !rows.CheckBrowseMode())
    return false;
  const std::string key = favourites.Get(db::col::kChiave).AsString();
  // A photo is listed once; a second attempt selects the existing row and stores nothing.
  if (OrderHas(rows, db::col::kChiave, key)) {
    rows.Locate(db::col::kChiave, key);
    Session_.Prompts().ShowMessage(
        texts::FormatText(Session_.Prompts().Text(texts::kPhotoAlreadyInList),
                          {favourites.Get(db::col::kFoto).AsString(), files::ProofKey::Parse(key).Service()}));
    return false;
  }
  if (!rows.Append())
    return false;
  rows.Set(db::col::kCodOrdine, Session_.OrderCode());
  rows.Set(db::col::kChiave, key);
  rows.Set(db::col::kFoto, favourites.Get(db::col::kFoto));
  return rows.Post();
}

bool PhotoListEditor::Remove() {
  db::DataSet& rows = Session_.ListaFoto();
  return Session_.GuardOpenOrder() && !rows.IsEmpty() && rows.Delete();
}

Readiness PhotoListEditor::Status() {
  return PhotoListReadiness(Session_.Ordini(), Session_.Context().PhotoListCount, &Session_.Prompts());
}

std::string PhotoListEditor::Footer() {
  return std::to_string(Session_.ListaFoto().RecordCount()) + " di " +
         std::to_string(Session_.Context().PhotoListCount);
}

} // namespace quorvi::orders
