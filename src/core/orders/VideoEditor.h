#pragma once
// Videos of the services that offer one: the table of offered videos, the order's video
// rows with copies and a personalisation note.
#include "core/db/MemTable.h"
#include "core/orders/OrderSession.h"

#include <string>

namespace quorvi::orders {

inline constexpr size_t kMaxVideoNoteLength = 128; // characters

// SERVIZIO, DESCRIZIONE, PREZZO of every service whose Videos option is set and whose
// video price is sane, by SERVIZIO.
void FillVideoTable(db::MemTable& table, const files::ServiceList& services);

class VideoEditor {
public:
  // Hooks the row events of the session's VIDEO data set.
  explicit VideoEditor(OrderSession& session);

  // Fills the offered videos from the context's services.
  void FillTable();
  db::MemTable& Table() { return Table_; }

  // "Aggiungi": the highlighted video of the table, once per service.
  bool AddHighlighted();
  bool Remove();
  // Copies between 1 and 1000, posted at once.
  bool StepCopies(int delta);
  // Typing in the note field; "Salva" posts, "Annulla" cancels.
  bool SetNote(const std::string& note);
  bool SaveNote();
  void CancelNote();

private:
  OrderSession& Session_;
  db::MemTable Table_;
};

} // namespace quorvi::orders
