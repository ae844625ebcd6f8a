/*
 * Edits the single photo book of the order through two data sets of the shared session: the book
 * row and its photos, tied together by CODFOTOLIBRO. An operation first checks that the order may
 * be changed, usually writes inside Session_.Apply, and then re-reads the rows it touched. Much of
 * the writing is direct SQL that bypasses the data sets, so a skipped refresh would leave them
 * showing old values. Changes to the book's model or copies also lead to new order totals, while
 * changes to photos and cover do not.
 */
#include "core/orders/PhotoBookEditor.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/db/Refresh.h"
#include "core/db/Sql.h"
#include "core/orders/FormatSelection.h"
#include "core/orders/ItemRows.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PhotoBookLayout.h"

namespace quorvi::orders {
namespace {

constexpr int kMaxCopies = 1000;

} // namespace

// The hooks capture this, so the editor must stay at the same address while these data sets can
// raise events. They repeat the open-order check on the rows themselves, which also covers an edit
// that does not start in one of the methods below.
PhotoBookEditor::PhotoBookEditor(OrderSession& session) : Session_(session) {
  db::RowSetEvents& book = Session_.FotoLibri().Events;
  book.BeforeEdit = [this](db::RowSet&) { return Session_.GuardOpenOrder(); };
  book.BeforeInsert = book.BeforeEdit;
  // Answering false refuses the post, so a book row without a model is not stored through this
  // data set.
  book.BeforePost = [this](db::RowSet& rows) {
    if (!rows.Get(db::col::kModello).IsNull())
      return true;
    Session_.Prompts().ShowMessage(texts::kBookModelNeeded);
    return false;
  };
  book.AfterPost = [this](db::RowSet&) { AfterBookPost(); };
  db::RowSetEvents& photos = Session_.FotoL().Events;
  photos.BeforeEdit = book.BeforeEdit;
  photos.BeforeInsert = book.BeforeEdit;
}

// The value -1 stands for no book: ChooseModel tests for it to start with an empty model number,
// and RefreshBook passes it on as the photo query's parameter.
int64_t PhotoBookEditor::BookCode() {
  return HasBook() ? Session_.FotoLibri().Get(db::col::kCodice).AsInteger() : -1;
}

// Reads the current book row without testing that there is one, so callers check HasBook first, as
// CanAddPhoto, Status and Footer do.
int PhotoBookEditor::RequiredPhotos() {
  return static_cast<int>(Session_.FotoLibri().Get(db::col::kNumeroFoto).AsInteger());
}

bool PhotoBookEditor::HasCover() {
  return HasBook() && !Session_.FotoLibri().Get(db::col::kFotoCopertina).IsNull();
}

// Runs after a post on the book row, such as a change of copies. The totals are stored before the
// order is re-read, otherwise it would still show the old ones.
void PhotoBookEditor::AfterBookPost() {
  Session_.Apply(
      [&] { Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::PhotoBooks, Session_.OrderCode()); });
  Session_.RefreshOrder();
  db::RefreshKeepPosition(Session_.FotoLibri());
}

// The book must be refreshed first because BookCode reads its current row; in the other order the
// photos could be fetched for a code that is no longer current.
void PhotoBookEditor::RefreshBook() {
  db::RefreshKeepPosition(Session_.FotoLibri());
  db::DataSet& photos = Session_.FotoL();
  photos.SetParam("CODFOTOLIBRO", BookCode());
  db::RefreshKeepPosition(photos);
}

bool PhotoBookEditor::ChooseModel() {
  if (!Session_.GuardOpenOrder())
    return false;
  db::DataSet& book = Session_.FotoLibri();
  if (!book.CheckBrowseMode())
    return false;
  const int64_t code = BookCode();
  FormatSelection selection(Session_.Module(), Session_.Context(),
                            {SelectionMode::PhotoBooks,
                             Session_.OrderCode(),
                             code,
                             code == -1 ? std::string() : book.Get(db::col::kModNumber).AsString(),
                             {},
                             nullptr});
  if (!Session_.Prompts().SelectFormat(selection))
    return false;
  // The selection is given the module and not this data set, so the book is re-read and then found
  // by the code the selection reports, which for a first book was unknown until now. RefreshBook
  // then loads that book's photos.
  book.Refresh();
  book.Locate(db::col::kCodice, selection.PhotoBookCode());
  RefreshBook();
  Session_.Apply(
      [&] { Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::PhotoBooks, Session_.OrderCode()); });
  Session_.RefreshOrder();
  return true;
}

bool PhotoBookEditor::RemoveBook() {
  if (!Session_.GuardOpenOrder() || !HasBook() || !Session_.Prompts().AskToRemove(texts::kRemoveBookQuestion))
    return false;
  db::DataSet& book = Session_.FotoLibri();
  // Drops an unposted edit before the row's code is read and the row is deleted by SQL.
  book.Cancel();
  const int64_t code = BookCode();
  Session_.Apply([&] {
    SQLite::Database& db = Session_.Module().Db();
    db::Execute(db, "delete FROM FOTOL where CODFOTOLIBRO = :CODFOTOLIBRO", {{"CODFOTOLIBRO", code}});
    db::Execute(db, "DELETE FROM FOTOLIBRI WHERE CODICE = :CODICE;", {{"CODICE", code}});
    // There is no WHERE here, so the flag of every favourite is cleared; RemovePhoto clears just
    // the one with the removed key.
    db::Execute(db, "Update PREFERITE Set FOTOLIBROIN = 0;");
    Session_.Module().RecalcKindTotals(Session_.Ordini(), db::ItemKind::PhotoBooks, Session_.OrderCode());
  });
  Session_.RefreshOrder();
  book.Refresh();
  RefreshBook();
  Session_.RefreshFavourites();
  return true;
}

// With 20 required photos, a book of 19 takes one more and a book of 20 takes none.
bool PhotoBookEditor::CanAddPhoto() {
  return HasBook() && PhotoCount() < RequiredPhotos();
}

bool PhotoBookEditor::AddCurrentFavourite() {
  db::DataSet& favourites = Session_.Foto();
  if (!Session_.GuardOpenOrder() || favourites.IsEmpty() || !CanAddPhoto())
    return false;
  db::DataSet& photos = Session_.FotoL();
  const std::string key = favourites.Get(db::col::kChiave).AsString();
  // A photo may be in the book once. A duplicate makes the existing row current, so the customer
  // sees which one is meant, and nothing is written.
  if (OrderHas(photos, db::col::kChiave, key)) {
    photos.Locate(db::col::kChiave, key);
    Session_.Prompts().ShowMessage(
        texts::FormatText(Session_.Prompts().Text(texts::kPhotoAlreadyInBook),
                          {favourites.Get(db::col::kFoto).AsString(), favourites.Get(db::col::kServizio).AsString()}));
    return false;
  }
  const int64_t code = BookCode();
  // The new row and the favourite's flag are written in one Apply, and a refused Append or Post
  // leaves before the flag is touched.
  const bool added = Session_.Apply([&] {
    if (!photos.Append())
      return false;
    photos.Set(db::col::kCodFotoLibro, code);
    photos.Set(db::col::kChiave, key);
    photos.Set(db::col::kFoto, favourites.Get(db::col::kFoto));
    photos.Set(db::col::kCopertina, false);
    if (!photos.Post())
      return false;
    Session_.Module().UpdateBookFlag(key, code);
    return true;
  });
  if (!added)
    return false;
  Session_.RefreshFavourites();
  db::RefreshAndLocate(photos, db::col::kChiave);
  return true;
}

bool PhotoBookEditor::RemovePhoto() {
  db::DataSet& photos = Session_.FotoL();
  if (!Session_.GuardOpenOrder() || photos.IsEmpty())
    return false;
  OrderState& state = Session_.State();
  // The key and the cover flag are read before Delete, because afterwards the current row is no
  // longer the removed photo.
  state.DeletedKey = photos.Get(db::col::kChiave).AsString();
  const bool wasCover = photos.Get(db::col::kCopertina).AsBoolean();
  const bool removed = Session_.Apply([&] {
    if (!photos.Delete())
      return false;
    SQLite::Database& db = Session_.Module().Db();
    db::Execute(db, "Update PREFERITE Set FOTOLIBROIN = 0 Where CHIAVE = :CHIAVE;", {{"CHIAVE", state.DeletedKey}});
    // HasCover looks at FOTOCOPERTINA of the book, so removing the cover photo must empty it too.
    // The book row is re-read below just in this case.
    if (wasCover)
      db::Execute(db, "UPDATE FOTOLIBRI SET FOTOCOPERTINA = NULL WHERE CODICE = :CODICE;", {{"CODICE", BookCode()}});
    return true;
  });
  if (!removed)
    return false;
  if (wasCover)
    db::RefreshKeepPosition(Session_.FotoLibri());
  state.DeletedKey.clear();
  Session_.RefreshFavourites();
  return true;
}

bool PhotoBookEditor::SetCover() {
  db::DataSet& photos = Session_.FotoL();
  if (!Session_.GuardOpenOrder() || photos.IsEmpty() || photos.Get(db::col::kCopertina).AsBoolean())
    return false;
  const int64_t code = BookCode();
  // The flag is cleared on the whole book before it is set on one photo, which keeps a single
  // cover. The values still come from the photo that was current at the start, since these
  // statements do not move the data set.
  Session_.Apply([&] {
    SQLite::Database& db = Session_.Module().Db();
    db::Execute(db, "UPDATE FOTOL SET COPERTINA = 0 WHERE CODFOTOLIBRO = :CODFOTOLIBRO;", {{"CODFOTOLIBRO", code}});
    db::Execute(db, "UPDATE FOTOL SET COPERTINA = 1 WHERE CODICE = :CODICE;",
                {{"CODICE", photos.Get(db::col::kCodice)}});
    db::Execute(db, "UPDATE FOTOLIBRI SET FOTOCOPERTINA = :FOTO, CHIAVE = :CHIAVE WHERE CODICE = :CODICE;",
                {{"FOTO", photos.Get(db::col::kFoto)}, {"CHIAVE", photos.Get(db::col::kChiave)}, {"CODICE", code}});
  });
  RefreshBook();
  return true;
}

bool PhotoBookEditor::RemoveCover() {
  if (!Session_.GuardOpenOrder() || !HasCover())
    return false;
  const int64_t code = BookCode();
  Session_.Apply([&] {
    SQLite::Database& db = Session_.Module().Db();
    db::Execute(db, "UPDATE FOTOL SET COPERTINA = 0 WHERE CODFOTOLIBRO = :CODFOTOLIBRO;", {{"CODFOTOLIBRO", code}});
    db::Execute(db, "UPDATE FOTOLIBRI SET FOTOCOPERTINA = NULL, CHIAVE = NULL WHERE CODICE = :CODICE;",
                {{"CODICE", code}});
  });
  RefreshBook();
  return true;
}

// Turns the drop into a complete new numbering. MovedOrder returns an empty list for an index
// outside the book, which ends the move before anything is written.
bool PhotoBookEditor::MovePhoto(int from, int to) {
  db::DataSet& photos = Session_.FotoL();
  if (!Session_.GuardOpenOrder() || !photos.Active() || from == to)
    return false;
  const std::vector<int> order = MovedOrder(photos.RecordCount(), from, to);
  if (order.empty() || !photos.CheckBrowseMode())
    return false;
  const int codeColumn = photos.FieldIndex(db::col::kCodice);
  // Remembered by code, since after the refresh the index `from` belongs to another photo.
  const db::Value moved = photos.At(from, codeColumn);
  const bool stored = Session_.Apply([&] {
    SQLite::Database& db = Session_.Module().Db();
    // Places count from 1. Moving index 0 to 2 among four photos gives the order 1, 2, 0, 3, so
    // the moved photo is stored with POSIZIONE 3 and the last one keeps 4. The loaded rows stay in
    // their old order until Refresh, so At still finds the right codes.
    for (size_t place = 0; place < order.size(); ++place)
      db::Execute(db, "UPDATE FOTOL SET POSIZIONE = :POSIZIONE WHERE CODICE = :CODICE;",
                  {{"POSIZIONE", static_cast<int64_t>(place + 1)}, {"CODICE", photos.At(order[place], codeColumn)}});
    return true;
  });
  if (!stored)
    return false;
  photos.Refresh();
  photos.Locate(db::col::kCodice, moved);
  return true;
}

// The orders:: prefix is needed: without it the name would find this one-argument method instead
// of the free function.
bool PhotoBookEditor::StepCopies(int delta) {
  return Session_.GuardOpenOrder() && HasBook() && orders::StepCopies(Session_.FotoLibri(), delta, 1, kMaxCopies, true);
}

Readiness PhotoBookEditor::Status() {
  return PhotoBookReadiness(PhotoCount(), HasBook() ? RequiredPhotos() : 0, HasCover(), &Session_.Prompts());
}

std::string PhotoBookEditor::Footer() {
  return std::to_string(PhotoCount()) + " di " + std::to_string(HasBook() ? RequiredPhotos() : 0);
}

} // namespace quorvi::orders
