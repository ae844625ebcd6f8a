#pragma once
// Lists of order numbers the customer mails to the studio's orders mailbox in one mail
// ("Lista Ordini"), for example the paper orders collected at a school. NORDMAIL keeps
// every number ever sent: a number is refused while it is in the list being made and,
// with its send date, once it was sent. The rows are written only after the mailbox
// accepted the mail, one committed row per number in list order.
//
// Database errors raise std::exception (SQLite::Exception) to the caller.
// Threading: the GUI thread (the module's connection); the mail is sent synchronously.
#include "core/app/AppContext.h"
#include "core/db/DataSet.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Translatable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::orders {

namespace texts {
inline constexpr const char* kOrderListSent = QUORVI_TR_NOOP("Core", "Elenco Ordini inviato con successo! ");
inline constexpr const char* kOrderListNotSent = QUORVI_TR_NOOP("Core", "Errore durante l'invio della mail!");
inline constexpr const char* kOrderListEmpty = QUORVI_TR_NOOP("Core", "Inserire almeno un numero di ordine prima!");
inline constexpr const char* kSelectOrderFirst = QUORVI_TR_NOOP("Core", "Selezionare un ordine prima!");
} // namespace texts

inline constexpr std::size_t kOrderNumberLength = 10;
inline constexpr const char* kOrderListSubject = "Lista Ordini";

// Upper case, as the entry field shows it (order numbers are ASCII).
std::string NormaliseOrderNumber(std::string_view text);
bool IsFullOrderNumber(std::string_view text);

// A send date as the window shows it: "dd/mm/yyyy hh:mm:ss", the date alone at
// midnight, empty for no date.
std::string SendDateText(const db::Value& date);

// The mail's body: each number followed by CR LF.
std::string OrderListBody(const std::vector<std::string>& numbers);

struct MailingOutcome {
  bool Sent = false;   // the mailbox accepted the list and every number is recorded
  std::string Message; // what to tell the user
};

class TOrderNumberMailing {
public:
  static constexpr const char* kSelectSql = "Select CODICE, NUMORDINE, DATAINVIO, INVIATO from NORDMAIL;";

  TOrderNumberMailing(db::Tdm_Main& dm, const app::AppContext& context);

  // The numbers sent so far, for the grid.
  db::DataSet& SQLNOrdMail() { return SQLNOrdMail_; }

  // Why `number` (normalised) cannot join `entries`: already among them, or already
  // sent, with the date; nullopt when it can.
  std::optional<std::string> Check(std::string_view number, const std::vector<std::string>& entries);

  // Checks the list again (nothing goes out if one number no longer passes), mails it
  // from the main account and records the numbers; the sent rows are read again when
  // the grid's query is open. A recording failure after the mail went out raises an
  // error that says so.
  MailingOutcome Send(const std::vector<std::string>& entries);

private:
  std::optional<std::string> SentOn(const std::string& number);
  void Record(const std::vector<std::string>& numbers);

  db::Tdm_Main& Dm_;
  const app::AppContext& Context_;
  db::DataSet SQLNOrdMail_;
};

} // namespace quorvi::orders
