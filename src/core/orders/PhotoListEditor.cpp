#include "core/orders/PhotoListEditor.h"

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
  events.BeforeDelete = [this](db::RowSet& rows) {
    Session_.State().DeletedKey = rows.Get("CHIAVE").AsString();
    return true;
  };
  events.AfterPost = [this](db::RowSet&) { AfterPost(); };
  events.AfterDelete = [this](db::RowSet&) { AfterDelete(); };
}

void PhotoListEditor::AfterPost() {
  db::DataSet& rows = Session_.ListaFoto();
  OrderState& state = Session_.State();
  Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::PhotoLists, Session_.OrderCode());
  Session_.Module().UpdateListFlag(rows.Get("CHIAVE").AsString(), Session_.OrderCode());
  Session_.Commit();
  Session_.RefreshFavourites();
  if (state.InsertingListPhoto) {
    state.InsertingListPhoto = false;
    db::RefreshAndLocate(rows, "CHIAVE");
  } else {
    db::RefreshKeepPosition(rows);
  }
}

void PhotoListEditor::AfterDelete() {
  OrderState& state = Session_.State();
  Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::PhotoLists, Session_.OrderCode());
  Session_.Module().UpdateListFlag(state.DeletedKey, Session_.OrderCode());
  Session_.Commit();
  state.DeletedKey.clear();
  Session_.RefreshFavourites();
}

bool PhotoListEditor::AddCurrentFavourite() {
  db::DataSet& favourites = Session_.Foto();
  db::DataSet& rows = Session_.ListaFoto();
  if (!Session_.GuardOpenOrder() || favourites.IsEmpty() || !rows.CheckBrowseMode())
    return false;
  const std::string key = favourites.Get("CHIAVE").AsString();
  if (OrderHas(rows, "CHIAVE", key)) {
    rows.Locate("CHIAVE", key);
    Session_.Prompts().ShowMessage(
        texts::FormatText(Session_.Prompts().Text(texts::kPhotoAlreadyInList),
                          {favourites.Get("FOTO").AsString(), files::ProofKey::Parse(key).Service()}));
    return false;
  }
  if (!rows.Append())
    return false;
  rows.Set("CODORDINE", Session_.OrderCode());
  rows.Set("CHIAVE", key);
  rows.Set("FOTO", favourites.Get("FOTO"));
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
