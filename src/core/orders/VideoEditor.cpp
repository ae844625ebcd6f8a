/*
 * Keeps the table of videos on offer and the order's video rows. FillTable builds the table from
 * the context's services, and AddHighlighted copies its current row into the session's VIDEO data
 * set and posts it. The events hooked in the constructor guard edits and inserts, and recalculate
 * the video totals after each post or delete. Notes differ from the other changes: SetNote leaves
 * the row pending until SaveNote or CancelNote.
 */
#include "core/orders/VideoEditor.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/db/Refresh.h"
#include "core/orders/ItemRows.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"

namespace quorvi::orders {
namespace {

constexpr int kMaxCopies = 1000;

} // namespace

// Services without a video or with a price IsSanePrice rejects are left out, so AddHighlighted
// cannot offer them.
void FillVideoTable(db::MemTable& table, const files::ServiceList& services) {
  table.DisableControls();
  table.DefineFields({{db::col::kServizio}, {db::col::kDescrizione}, {db::col::kPrezzo, db::FieldKind::Float}});
  table.Open();
  for (const auto& [key, service] : services) {
    if (!service.Videos || !IsSanePrice(service.VideoPrice))
      continue;
    table.Append();
    table.Set(db::col::kServizio, service.Number);
    table.Set(db::col::kDescrizione, service.Description);
    table.Set(db::col::kPrezzo, service.VideoPrice);
    table.Post();
  }
  table.SortOnFields({db::col::kServizio});
  table.EnableControls();
}

// The handlers capture this, so the editor must stay at its address while the data set can fire
// them.
VideoEditor::VideoEditor(OrderSession& session) : Session_(session) {
  db::RowSetEvents& events = Session_.Video().Events;
  events.BeforeEdit = [this](db::RowSet&) { return Session_.GuardOpenOrder(); };
  events.BeforeInsert = events.BeforeEdit;
  events.AfterPost = [this](db::RowSet&) {
    Session_.Apply(
        [&] { Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::Videos, Session_.OrderCode()); });
    // The refresh reads the rows again, so the posted one is located by its service, which
    // AddHighlighted admits only once per order.
    db::RefreshAndLocate(Session_.Video(), db::col::kServizio);
  };
  events.AfterDelete = [this](db::RowSet&) {
    Session_.Apply(
        [&] { Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::Videos, Session_.OrderCode()); });
  };
}

void VideoEditor::FillTable() {
  // A context without services gives an empty table, which AddHighlighted refuses.
  FillVideoTable(Table_, Session_.Context().Services.value_or(files::ServiceList{}));
}

bool VideoEditor::AddHighlighted() {
  if (Table_.IsEmpty() || !Session_.GuardOpenOrder())
    return false;
  db::DataSet& rows = Session_.Video();
  if (!rows.CheckBrowseMode())
    return false;
  const std::string service = Table_.Get(db::col::kServizio).AsString();
  if (OrderHas(rows, db::col::kServizio, service)) {
    Session_.Prompts().ShowMessage(texts::FormatText(Session_.Prompts().Text(texts::kVideoAlreadyInOrder), {service}));
    return false;
  }
  if (!rows.Append())
    return false;
  rows.Set(db::col::kCodOrdine, Session_.OrderCode());
  rows.Set(db::col::kServizio, service);
  rows.Set(db::col::kPrezzo, Table_.Get(db::col::kPrezzo).AsFloat());
  rows.Set(db::col::kNumeroCopie, 1);
  // Posting at once fires AfterPost, so the totals already include the video when this returns.
  return rows.Post();
}

bool VideoEditor::Remove() {
  db::DataSet& rows = Session_.Video();
  return Session_.GuardOpenOrder() && !rows.IsEmpty() && rows.Delete();
}

bool VideoEditor::StepCopies(int delta) {
  return Session_.GuardOpenOrder() && orders::StepCopies(Session_.Video(), delta, 1, kMaxCopies, true);
}

// The open-order guard is applied through BeforeEdit rather than called here. A longer note is cut
// to 128 characters, not refused.
bool VideoEditor::SetNote(const std::string& note) {
  db::DataSet& rows = Session_.Video();
  if (rows.IsEmpty() || !rows.Edit())
    return false;
  rows.Set(db::col::kNote, CutCharacters(note, kMaxVideoNoteLength));
  return true;
}

bool VideoEditor::SaveNote() {
  return Session_.Video().Post();
}

void VideoEditor::CancelNote() {
  Session_.Video().Cancel();
}

} // namespace quorvi::orders
