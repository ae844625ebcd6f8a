/*
 * Backs the window where a print format, special format or photo book model is chosen. The
 * constructor loads the price list for the mode into Table_ and places it on the starting row;
 * Seleziona then works on whatever row is current. Prints and special formats go into the caller's
 * target row, which stays in edit, while a photo book is inserted or updated directly in
 * FOTOLIBRI. BookCode_ carries the state between the two book cases.
 */
#include "core/orders/FormatSelection.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/db/Sql.h"
#include "core/files/OrderNumber.h"
#include "core/files/ProofKey.h"
#include "core/files/Translatable.h"
#include "core/orders/OrderPrompts.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"

#include <stdexcept>

namespace quorvi::orders {
namespace {

struct Header {
  std::string Title, Subtitle;
};

// The mode's numeric value is the index, so the headers must stay in the order of SelectionMode,
// and a new mode needs its own entry here.
const Header& HeaderOf(SelectionMode mode) {
  static const Header headers[] = {
      {QUORVI_TR_NOOP("Core", "Formati di stampa"),
       QUORVI_TR_NOOP("Core", "Scegli il formato di stampa dall'elenco in basso e clicca su Seleziona")},
      {QUORVI_TR_NOOP("Core", "Formato di stampa speciale"),
       QUORVI_TR_NOOP("Core", "Scegli il formato di stampa dall'elenco in basso e clicca su Seleziona")},
      {QUORVI_TR_NOOP("Core", "Foto Libri"),
       QUORVI_TR_NOOP("Core", "Scegli il foto libro dall'elenco in basso e clicca su Seleziona")},
  };
  return headers[static_cast<int>(mode)];
}

} // namespace

db::ItemKind ListedKind(SelectionMode mode) {
  switch (mode) {
  case SelectionMode::Prints: return db::ItemKind::Prints;
  case SelectionMode::Special: return db::ItemKind::Special;
  default: return db::ItemKind::PhotoBooks;
  }
}

FormatSelection::FormatSelection(db::Tdm_Main& module, const app::AppContext& context, SelectionRequest request)
    : Module_(module), Request_(std::move(request)) {
  const db::ItemKind kind = ListedKind(Request_.Mode);
  ListPath_ = PriceListPath(context, kind);
  FillPriceTable(Table_, ListPath_, kind);
  // For photo books StartValue is the row's CODICE, and -1 later sends SelectModel to the insert
  // branch.
  if (Request_.Mode == SelectionMode::PhotoBooks)
    BookCode_ = Request_.StartValue;
  // A new book has no model to open on, so the table stays where filling left it.
  if (Request_.StartValue != -1 && !Table_.IsEmpty())
    Table_.Locate(db::col::kCodFormato, db::Value(Request_.StartCode));
}

const std::string& FormatSelection::Title() const {
  return HeaderOf(Request_.Mode).Title;
}

const std::string& FormatSelection::Subtitle() const {
  return HeaderOf(Request_.Mode).Subtitle;
}

bool FormatSelection::SelectEnabled() const {
  if (Table_.IsEmpty())
    return false;
  // The value 1 marks a further format only outside photo books; there it could be the CODICE of a
  // real book, which must not block its current model.
  if (Request_.Mode != SelectionMode::PhotoBooks && Request_.StartValue == 1)
    return Table_.Get(db::col::kCodFormato).AsString() != Request_.StartCode;
  return true;
}

// Checks SelectEnabled again, so a call that does not come from the enabled button, on an empty
// list for instance, changes nothing.
SelectOutcome FormatSelection::Seleziona() {
  if (!SelectEnabled())
    return {};
  return Request_.Mode == SelectionMode::PhotoBooks ? SelectModel() : SelectFormat();
}

SelectOutcome FormatSelection::SelectFormat() {
  if (!Request_.Target)
    throw std::logic_error("FormatSelection: no target row");
  const std::string code = Table_.Get(db::col::kCodFormato).AsString();
  if (Request_.Mode == SelectionMode::Prints) {
    // The same photo may appear in an order several times, but only once per format. The check
    // asks the STAMPE table itself, so it sees rows stored there and not an unposted edit.
    const bool duplicate =
        db::QueryValue(Module_.Db(),
                       "Select CHIAVE, CODFORMATO From STAMPE Where CHIAVE = :CHIAVE AND CODFORMATO = :CODFORMATO AND "
                       "CODORDINE = :CODORDINE;",
                       {{"CHIAVE", Request_.PhotoKey}, {"CODFORMATO", code}, {"CODORDINE", Request_.OrderCode}},
                       db::col::kChiave)
            .has_value();
    if (duplicate) {
      const files::ProofKey key = files::ProofKey::Parse(Request_.PhotoKey);
      return {false,
              texts::FormatText(TextIn(Request_.Texts, texts::kFormatAlreadyInOrder), {key.Proof(), key.Service()})};
    }
  }
  db::DataSet& target = *Request_.Target;
  // A row already in edit is used as it is. If editing cannot start, the window stays open without
  // a message.
  if (!target.Editing() && !target.Edit())
    return {};
  // Code, description and price are copied together, so the line keeps the price of the moment of
  // choice. Posting is left to the caller.
  target.Set(db::col::kCodFormato, code);
  target.Set(db::col::kFormato, Table_.Get(db::col::kFormato));
  target.Set(db::col::kPrezzo, Table_.Get(db::col::kPrezzo).AsFloat());
  return {true, {}};
}

SelectOutcome FormatSelection::SelectModel() {
  // These five values are common to both statements; each branch adds only what it needs.
  const db::Params model{{"MODNUMBER", Table_.Get(db::col::kCodFormato)},
                         {"MODELLO", Table_.Get(db::col::kFormato)},
                         {"NUMEROPAGINE", Table_.Get(kPagesField)},
                         {"NUMEROFOTO", Table_.Get(db::col::kFoto)},
                         {"PREZZO", Table_.Get(db::col::kPrezzo).AsFloat()}};
  db::Params params = model;
  Module_.Apply([&] {
    if (BookCode_ == -1) {
      params.emplace_back("CODORDINE", Request_.OrderCode);
      params.emplace_back("CODICEFOTOLIBRO", "FL" + files::NewOrderNumber());
      // Set for a new book only. The update leaves NUMEROCOPIE and CODICEFOTOLIBRO alone, so
      // changing the model keeps the copies already chosen.
      params.emplace_back("NUMEROCOPIE", 1);
      db::Execute(Module_.Db(),
                  "INSERT INTO FOTOLIBRI (CODORDINE, CODICEFOTOLIBRO, MODNUMBER, MODELLO, NUMEROPAGINE, NUMEROFOTO, "
                  "PREZZO, NUMEROCOPIE) VALUES (:CODORDINE, :CODICEFOTOLIBRO, :MODNUMBER, :MODELLO, :NUMEROPAGINE, "
                  ":NUMEROFOTO, :PREZZO, :NUMEROCOPIE);",
                  params);
      // Has to be read right after the insert, before another one on this connection replaces it.
      // With the code kept, a second Seleziona updates this book instead of adding another.
      BookCode_ = Module_.Db().getLastInsertRowid();
    } else {
      params.emplace_back("OLDCODICE", BookCode_);
      db::Execute(Module_.Db(),
                  "UPDATE FOTOLIBRI SET MODNUMBER = :MODNUMBER, MODELLO = :MODELLO, NUMEROPAGINE = :NUMEROPAGINE,"
                  "NUMEROFOTO = :NUMEROFOTO, PREZZO = :PREZZO WHERE CODICE = :OLDCODICE;",
                  params);
    }
  });
  return {true, {}};
}

} // namespace quorvi::orders
