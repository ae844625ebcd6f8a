/*
 * Edits the print and special product rows of the open order through the session's two data sets.
 * The public methods only change rows; the row events hooked in the constructor check each post,
 * then update the favourites' flags and the order's totals inside Session_.Apply. A post adjusts
 * the totals by the difference from StoredBefore_, while a delete sums the order again.
 * AddAllFavourites raises Bulk_ to silence that work for each row and does it once at the end. The
 * last chosen print format lives in the session's state and is offered for the next print.
 */
#include "core/orders/PrintsEditor.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/db/Refresh.h"
#include "core/db/Sql.h"
#include "core/orders/FormatSelection.h"
#include "core/orders/ItemRows.h"
#include "core/orders/OrderTexts.h"

#include <unordered_set>

namespace quorvi::orders {
namespace {

db::ItemKind TotalsKind(PrintKind kind) {
  return kind == PrintKind::Prints ? db::ItemKind::Prints : db::ItemKind::Special;
}

const char* TableOf(PrintKind kind) {
  return kind == PrintKind::Prints ? "STAMPE" : "SPECIAL";
}

} // namespace

// The handlers capture this, so the editor must stay at its address for as long as the session's
// data sets can fire them.
PrintsEditor::PrintsEditor(OrderSession& session) : Session_(session) {
  HookEvents(PrintKind::Prints);
  HookEvents(PrintKind::Special);
}

db::DataSet& PrintsEditor::Rows(PrintKind kind) {
  return kind == PrintKind::Prints ? Session_.Stampe() : Session_.Special();
}

// Returns a reference into the session's state, so the event handlers can assign to the flag of
// either kind through it.
bool& PrintsEditor::Inserting(PrintKind kind) {
  OrderState& state = Session_.State();
  return kind == PrintKind::Prints ? state.InsertingPrint : state.InsertingSpecial;
}

void PrintsEditor::HookEvents(PrintKind kind) {
  db::RowSetEvents& events = Rows(kind).Events;
  events.BeforeEdit = [this](db::RowSet&) { return Session_.GuardOpenOrder(); };
  events.BeforeInsert = events.BeforeEdit;
  events.OnNewRecord = [](db::RowSet& rows) {
    rows.Set(db::col::kNumeroCopie, 1);
    // The framing columns are given defaults only where the row set has them, so the same handler
    // serves both kinds.
    if (rows.HasField(db::col::kRitaglio)) {
      rows.Set(db::col::kRitaglio, static_cast<int64_t>(FrameMode::Fill));
      rows.Set(db::col::kPosRitaglio, kCentredCrop);
    }
  };
  // Refuses a line without a format or with copies outside 1..1000, whichever method filled it in.
  // An accepted line has its stored copies and amount read here because the write is about to
  // replace them, and AfterPost needs the old values.
  events.BeforePost = [this, kind](db::RowSet& rows) {
    const db::Value copies = rows.Get(db::col::kNumeroCopie);
    if (!rows.Get(db::col::kFormato).IsNull() && !copies.IsNull() && copies.AsInteger() >= kMinPrintCopies &&
        copies.AsInteger() <= kMaxPrintCopies) {
      StoredBefore_ = StoredLine(kind, rows.Get(db::col::kCodice));
      return true;
    }
    Session_.Prompts().ShowMessage(texts::kFormatNeeded);
    return false;
  };
  events.AfterInsert = [this, kind](db::RowSet&) { Inserting(kind) = true; };
  events.AfterCancel = [this, kind](db::RowSet&) { Inserting(kind) = false; };
  events.AfterPost = [this, kind](db::RowSet&) { AfterPost(kind); };
  events.BeforeDelete = [this](db::RowSet& rows) {
    // The row can no longer be read once it is deleted, so its key is kept in the session's state
    // for AfterDelete.
    Session_.State().DeletedKey = rows.Get(db::col::kChiave).AsString();
    return true;
  };
  events.AfterDelete = [this, kind](db::RowSet&) { AfterDelete(kind); };
}

void PrintsEditor::UpdateFlag(PrintKind kind, const std::string& key) {
  if (kind == PrintKind::Prints)
    Session_.Module().UpdatePrintFlag(key, Session_.OrderCode());
  else
    Session_.Module().UpdateSpecialFlag(key, Session_.OrderCode());
}

void PrintsEditor::AfterPost(PrintKind kind) {
  db::DataSet& rows = Rows(kind);
  // The flag is read and cleared before the bulk return below, so a row added in bulk does not
  // leave the next plain edit looking like an insert.
  const bool inserted = Inserting(kind);
  Inserting(kind) = false;
  if (Bulk_)
    return; // "Aggiungi tutte" sets the flags and totals and commits once, at its end
  const std::string key = rows.Get(db::col::kChiave).AsString();
  Session_.Apply([&] {
    if (inserted)
      UpdateFlag(kind, key);
    // The totals change by what this line changed: summing the whole order on every post
    // would make building it line by line quadratic.
    const LineTotals after{rows.Get(db::col::kNumeroCopie).AsInteger(), rows.Get(db::col::kImporto).AsFloat()};
    // A line going from 2 copies and 1.00 to 5 copies and 2.50 adds 3 copies and 1.50 to the
    // totals. For a new line StoredBefore_ is zero, so its full copies and amount are added.
    Session_.Module().AddToKindTotals(Session_.Ordini(), TotalsKind(kind), Session_.OrderCode(),
                                      after.Copies - StoredBefore_.Copies, after.Amount - StoredBefore_.Amount);
  });
  Session_.RefreshFavourite(key);
  // The post read the row back, triggers' amounts included, and no other row changed:
  // it only has to stand where the list's order puts it.
  if (!rows.PlaceCurrentInOrder(db::col::kChiave))
    db::RefreshAndLocate(rows, db::col::kChiave);
}

// A null code or a code with no stored row gives zeros, which makes the difference in AfterPost
// equal to the whole line.
PrintsEditor::LineTotals PrintsEditor::StoredLine(PrintKind kind, const db::Value& code) {
  if (code.IsNull())
    return {};
  // The table name is one of two constants, never outside text.
  db::Statement stored(Session_.Module().Db(),
                       std::string("SELECT NUMEROCOPIE, IMPORTO FROM ") + TableOf(kind) + " WHERE CODICE = :CODICE;");
  stored.Bind(db::Params{{"CODICE", code}});
  if (!stored.Step())
    return {};
  return {stored.Column(0).AsInteger(), stored.Column(1).AsFloat()};
}

// The deleted line's copies and amount were not kept, so the totals are computed again from the
// order instead of adjusted. DeletedKey is cleared last because both the flag update and the
// favourite's refresh need it.
void PrintsEditor::AfterDelete(PrintKind kind) {
  OrderState& state = Session_.State();
  Session_.Apply([&] {
    Session_.Module().RecalcKindTotals(Session_.Ordini(), TotalsKind(kind), Session_.OrderCode());
    UpdateFlag(kind, state.DeletedKey);
  });
  Session_.RefreshFavourite(state.DeletedKey);
  state.DeletedKey.clear();
}

// Leaves the new row pending: the caller must still see that it gets a format, and then post or
// cancel it.
bool PrintsEditor::AppendRow(PrintKind kind, const std::string& key, const std::string& service,
                             const std::string& photo) {
  db::DataSet& rows = Rows(kind);
  if (!rows.Append())
    return false;
  rows.Set(db::col::kCodOrdine, Session_.OrderCode());
  rows.Set(db::col::kChiave, key);
  rows.Set(db::col::kServizio, service);
  rows.Set(db::col::kFoto, photo);
  return true;
}

bool PrintsEditor::AskPrintFormat(int startValue, const std::string& startCode, const std::string& key) {
  FormatSelection selection(Session_.Module(), Session_.Context(),
                            {SelectionMode::Prints, Session_.OrderCode(), startValue, startCode, key,
                             &Session_.Stampe(), &Session_.Prompts()});
  return Session_.Prompts().SelectFormat(selection);
}

// Reads the format from the current STAMPE row, so call it after an accepted selection and while
// that row is still current.
void PrintsEditor::RememberFormat() {
  db::DataSet& rows = Session_.Stampe();
  OrderState& state = Session_.State();
  state.LastPrintFormat = rows.Get(db::col::kCodFormato).AsString();
  state.LastPrintFormatName = rows.Get(db::col::kFormato).AsString();
  state.LastPrintPrice = rows.Get(db::col::kPrezzo).AsFloat();
}

// Copies code, name and price together into the pending row. Returns false and leaves the row
// untouched when no format has been remembered, which AddAllFavourites takes as the signal to ask.
bool PrintsEditor::TakeLastFormat() {
  const OrderState& state = Session_.State();
  if (state.LastPrintFormat.empty())
    return false;
  db::DataSet& rows = Session_.Stampe();
  rows.Set(db::col::kCodFormato, state.LastPrintFormat);
  rows.Set(db::col::kFormato, state.LastPrintFormatName);
  rows.Set(db::col::kPrezzo, state.LastPrintPrice);
  return true;
}

// On success the row is still pending, so flags and totals change only when Save posts it. A
// special product returns without a format, and BeforePost will refuse it until one has been set.
bool PrintsEditor::AddCurrentFavourite(PrintKind kind) {
  db::DataSet& favourites = Session_.Foto();
  db::DataSet& rows = Rows(kind);
  if (!Session_.GuardOpenOrder() || favourites.IsEmpty() || !rows.CheckBrowseMode())
    return false;
  const std::string key = favourites.Get(db::col::kChiave).AsString();
  const std::string service = favourites.Get(db::col::kServizio).AsString();
  const std::string photo = favourites.Get(db::col::kFoto).AsString();
  if (OrderHas(rows, db::col::kChiave, key)) {
    Session_.Prompts().ShowMessage(
        texts::FormatText(Session_.Prompts().Text(texts::kPhotoAlreadyInOrder), {photo, service}));
    return false;
  }
  if (!AppendRow(kind, key, service, photo))
    return false;
  if (kind == PrintKind::Special)
    return true;
  // The result is ignored on purpose: with no remembered format the row simply starts without one,
  // and the selection is shown in both cases.
  TakeLastFormat();
  if (AskPrintFormat(0, Session_.State().LastPrintFormat, key)) {
    RememberFormat();
    return true;
  }
  // Declining the selection drops the pending row, and AfterCancel then clears the inserting flag.
  rows.Cancel();
  return false;
}

int PrintsEditor::AddAllFavourites() {
  db::DataSet& favourites = Session_.Foto();
  db::DataSet& rows = Session_.Stampe();
  if (!Session_.GuardOpenOrder() || favourites.IsEmpty() || !rows.CheckBrowseMode())
    return 0;
  const db::Value current = rows.Get(db::col::kCodice);
  // Keys already in the order are collected once, so each favourite needs a set lookup rather than
  // a scan of the rows. Added keys join the set too, so a key that occurs twice among the
  // favourites is added once.
  std::unordered_set<std::string> printed;
  const int keyColumn = rows.FieldIndex(db::col::kChiave);
  for (int row = 0; row < rows.RecordCount(); ++row)
    printed.insert(rows.At(row, keyColumn).AsString());

  int added = 0;
  // Must run on both the normal and the failing path, since it ends bulk mode and enables the
  // controls again. Flags and totals are written before the refreshes so that these read the new
  // values, and the row that was current at the start is located again if it had a code.
  const auto finish = [&] {
    Bulk_ = false;
    if (added > 0) {
      Session_.Apply([&] {
        // Every row just added is in the order, so its favourite is in the prints.
        db::Execute(Session_.Module().Db(),
                    "Update PREFERITE Set STAMPAIN = 1 Where CHIAVE IN (Select CHIAVE From STAMPE Where CODORDINE = "
                    ":CODORDINE);",
                    {{"CODORDINE", Session_.OrderCode()}});
        Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::Prints, Session_.OrderCode());
      });
    }
    Session_.RefreshFavourites();
    rows.Refresh();
    if (!current.IsNull())
      rows.Locate(db::col::kCodice, current);
    rows.EnableControls();
    favourites.EnableControls();
  };
  Bulk_ = true;
  rows.DisableControls();
  favourites.DisableControls();
  try {
    const int favKey = favourites.FieldIndex(db::col::kChiave);
    const int favService = favourites.FieldIndex(db::col::kServizio);
    const int favPhoto = favourites.FieldIndex(db::col::kFoto);
    for (int row = 0; row < favourites.RecordCount(); ++row) {
      const std::string key = favourites.At(row, favKey).AsString();
      if (printed.contains(key))
        continue;
      if (!AppendRow(PrintKind::Prints, key, favourites.At(row, favService).AsString(),
                     favourites.At(row, favPhoto).AsString()))
        break;
      bool stop = false;
      // An accepted selection is remembered, and the next pass copies it into the row and ends the
      // loop. Declining it leads to the question whether to cancel everything: "no" shows the
      // selection again, "yes" drops this row and stops, while rows already posted stay in the
      // order.
      while (!TakeLastFormat()) {
        if (AskPrintFormat(0, rows.Get(db::col::kCodFormato).AsString(), key)) {
          RememberFormat();
        } else if (Session_.Prompts().AskYesNo(texts::kCancelAllQuestion)) {
          rows.Cancel();
          stop = true;
          break;
        }
      }
      if (stop || !rows.Post())
        break;
      printed.insert(key);
      ++added;
    }
  } catch (...) {
    // The pending row is dropped first; finish then still writes flags and totals for the rows
    // posted before the failure, and the exception goes on to the caller.
    rows.Cancel();
    finish();
    throw;
  }
  finish();
  return added;
}

bool PrintsEditor::AddFurtherFormat(PrintKind kind) {
  db::DataSet& rows = Rows(kind);
  if (!Session_.GuardOpenOrder() || rows.IsEmpty() || !rows.CheckBrowseMode())
    return false;
  // The values are copied before AppendRow, because appending makes the new, empty row the current
  // one. There is no check for a duplicate here: a second row for the same photo is the purpose.
  const std::string service = rows.Get(db::col::kServizio).AsString();
  const std::string photo = rows.Get(db::col::kFoto).AsString();
  const std::string code = rows.Get(db::col::kCodFormato).AsString();
  const std::string key = service + photo;
  if (!AppendRow(kind, key, service, photo))
    return false;
  if (kind == PrintKind::Special)
    return true;
  if (AskPrintFormat(1, code, key)) {
    RememberFormat();
    return true;
  }
  rows.Cancel();
  return false;
}

bool PrintsEditor::ChooseFormat(PrintKind kind) {
  db::DataSet& rows = Rows(kind);
  if (!Session_.GuardOpenOrder() || rows.IsEmpty())
    return false;
  if (kind == PrintKind::Prints) {
    if (!AskPrintFormat(0, rows.Get(db::col::kCodFormato).AsString(), rows.Get(db::col::kChiave).AsString()))
      return false;
    RememberFormat();
    return true;
  }
  // A special product's format is not remembered, so it never becomes the format offered for the
  // next print.
  FormatSelection selection(
      Session_.Module(), Session_.Context(),
      {SelectionMode::Special, Session_.OrderCode(), 0, rows.Get(db::col::kCodFormato).AsString(), {}, &rows});
  return Session_.Prompts().SelectFormat(selection);
}

bool PrintsEditor::StepCopies(PrintKind kind, int delta) {
  return Session_.GuardOpenOrder() && orders::StepCopies(Rows(kind), delta, kMinPrintCopies, kMaxPrintCopies, false);
}

bool PrintsEditor::SetCopies(PrintKind kind, int copies) {
  // The bounds are tested before Edit, so a refused number does not put the row into edit state.
  db::DataSet& rows = Rows(kind);
  // The same bounds as the buttons'.
  if (copies < kMinPrintCopies || copies > kMaxPrintCopies || !Session_.GuardOpenOrder() || rows.IsEmpty() ||
      !rows.Edit())
    return false;
  rows.Set(db::col::kNumeroCopie, copies);
  return true;
}

bool PrintsEditor::SetFrame(PrintKind kind, FrameMode mode, double position) {
  db::DataSet& rows = Rows(kind);
  if (!Session_.GuardOpenOrder() || rows.IsEmpty() || !rows.Edit())
    return false;
  rows.Set(db::col::kRitaglio, static_cast<int64_t>(mode));
  // The position is normalised before it is stored: 1.4, for instance, is written as the centred
  // 0.5.
  rows.Set(db::col::kPosRitaglio, CropPositionOf(position));
  return true;
}

bool PrintsEditor::Save(PrintKind kind) {
  return Rows(kind).Post();
}

void PrintsEditor::CancelEdit(PrintKind kind) {
  Rows(kind).Cancel();
}

// Flags and totals follow through BeforeDelete and AfterDelete, so nothing more has to be updated
// here.
bool PrintsEditor::Remove(PrintKind kind) {
  db::DataSet& rows = Rows(kind);
  if (!Session_.GuardOpenOrder() || rows.IsEmpty())
    return false;
  return rows.Delete();
}

} // namespace quorvi::orders
