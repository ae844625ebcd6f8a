#pragma once
// Prints and special products: adding favourites (one, all, a further format), choosing
// formats, copies, save, cancel, remove, and the row events that keep the favourites'
// membership flags and the order's totals in step with the rows.
#include "core/orders/OrderSession.h"
#include "core/orders/PrintFrame.h"

namespace quorvi::orders {

enum class PrintKind { Prints, Special };

// The copies of one line, however they are set (typed, stepped, added): a line of no
// copies would be an empty line of the order.
inline constexpr int kMinPrintCopies = 1;
inline constexpr int kMaxPrintCopies = 1000;

class PrintsEditor {
public:
  // Hooks the row events of the session's STAMPE and SPECIAL data sets.
  explicit PrintsEditor(OrderSession& session);

  // "Aggiungi foto": the current favourite as a new row; for prints the format is
  // asked at once (pre-filled with the last one chosen). False when nothing was added.
  bool AddCurrentFavourite(PrintKind kind);
  // "Aggiungi tutte": every checked favourite not yet printed, in the last chosen format
  // (asked for once when none was chosen). Returns the number of rows added.
  int AddAllFavourites();
  // "Aggiungi altro formato": a new row for the current row's photo.
  bool AddFurtherFormat(PrintKind kind);
  // "Seleziona formato" for the current row.
  bool ChooseFormat(PrintKind kind);
  // "Decrementa" (-1, down to 1) / "Incrementa" (+1, up to 1000); the row is not posted.
  bool StepCopies(PrintKind kind, int delta);
  // A number typed into "Copie:"; the row is not posted. Numbers outside the bounds are
  // refused.
  bool SetCopies(PrintKind kind, int copies);
  // How the current row's print is framed; the row is not posted.
  bool SetFrame(PrintKind kind, FrameMode mode, double position);
  bool Save(PrintKind kind);
  void CancelEdit(PrintKind kind);
  bool Remove(PrintKind kind);

  db::DataSet& Rows(PrintKind kind);

private:
  void HookEvents(PrintKind kind);
  void AfterPost(PrintKind kind);
  void AfterDelete(PrintKind kind);
  bool& Inserting(PrintKind kind);
  void UpdateFlag(PrintKind kind, const std::string& key);
  // Appends a row for the photo; false when the guard or a pending row refused.
  bool AppendRow(PrintKind kind, const std::string& key, const std::string& service, const std::string& photo);
  bool AskPrintFormat(int startValue, const std::string& startCode, const std::string& key);
  void RememberFormat();
  bool TakeLastFormat();

  struct LineTotals {
    int64_t Copies = 0;
    double Amount = 0;
  };
  // What the database holds for the row with that CODICE; nothing for a new row.
  LineTotals StoredLine(PrintKind kind, const db::Value& code);

  OrderSession& Session_;
  LineTotals StoredBefore_; // of the row being posted, read just before its write
  bool Bulk_ = false;       // "Aggiungi tutte": flags, totals, commit and refreshes once, at its end
};

} // namespace quorvi::orders
