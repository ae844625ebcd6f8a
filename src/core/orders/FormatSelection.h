#pragma once
// The format selection window's decisions: which price list it shows, where it opens,
// when "Seleziona" is enabled, and what "Seleziona" writes (a print or special format
// into the target row, or a photo book's model into the database).
#include "core/app/AppContext.h"
#include "core/db/DataSet.h"
#include "core/db/ItemKind.h"
#include "core/db/MemTable.h"
#include "core/db/Tdm_Main.h"

#include <cstdint>
#include <string>

namespace quorvi::orders {

class IOrderPrompts;

enum class SelectionMode { Prints, Special, PhotoBooks };
// The kind whose price list the window shows.
db::ItemKind ListedKind(SelectionMode mode);

struct SelectionRequest {
  SelectionMode Mode = SelectionMode::Prints;
  int64_t OrderCode = -1;
  // Prints and special: 0 a normal choice, 1 a further format of the same photo (the
  // start code may not be chosen). Photo books: the book's CODICE, -1 for a new book.
  int64_t StartValue = 0;
  std::string StartCode;                // the row the list opens on
  std::string PhotoKey;                 // prints only: CHIAVE of the photo being priced
  db::DataSet* Target = nullptr;        // prints and special: the row receiving the format
  const IOrderPrompts* Texts = nullptr; // the language of the messages; Italian without
};

struct SelectOutcome {
  bool Closed = false; // the window closes with OK
  std::string Message; // shown while the window stays open; empty when nothing to say
};

class FormatSelection {
public:
  FormatSelection(db::Tdm_Main& module, const app::AppContext& context, SelectionRequest request);

  SelectionMode Mode() const { return Request_.Mode; }
  const std::string& Title() const;
  const std::string& Subtitle() const;
  // CODFORMATO, FORMATO, DESCRIZIONE, PAGINE, FOTO, PREVIEW, PREZZO sorted by FORMATO.
  db::MemTable& Table() { return Table_; }
  // The price list the previews come from.
  const app::Path& ListPath() const { return ListPath_; }

  bool SelectEnabled() const;
  // "Seleziona" on the table's current row.
  SelectOutcome Seleziona();
  // The book's CODICE after a photo book was created or changed.
  int64_t PhotoBookCode() const { return BookCode_; }

private:
  SelectOutcome SelectFormat();
  SelectOutcome SelectModel();

  db::Tdm_Main& Module_;
  SelectionRequest Request_;
  app::Path ListPath_;
  db::MemTable Table_;
  int64_t BookCode_ = -1;
};

} // namespace quorvi::orders
