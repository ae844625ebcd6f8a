#pragma once
// "Conferma pagamento": the confirmed orders of the active identity, the chosen order's
// customer, and the mail that tells the studio's payments mailbox an order was paid
// (template 3, from the main account), with the bank receipt attached when one is given.
// Nothing is recorded about a sent confirmation: an order can be confirmed any number of
// times.
//
// Database errors raise SQLite::Exception to the caller.
// Threading: the GUI thread, like the module's connection; Send blocks until the mail
// server answered.
#include "core/app/AppContext.h"
#include "core/db/DataSet.h"
#include "core/files/Translatable.h"
#include "core/net/MailTemplates.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvi::db {
class Tdm_Main;
}

namespace quorvi::orders {

namespace texts {
inline constexpr const char* kPaymentSent =
    QUORVI_TR_NOOP("Core", "La conferma di pagamento è stata inviata con successo!");
inline constexpr const char* kPaymentFailed =
    QUORVI_TR_NOOP("Core", "Errore! Impossibile inviare la conferma di pagamento!");
// The chosen receipt went missing or cannot be read: the mail is not sent without it.
inline constexpr const char* kReceiptUnreadable = QUORVI_TR_NOOP(
    "Core", "Impossibile leggere la ricevuta allegata:\n%s\n\nLa conferma di pagamento non è stata inviata.\nRimuovere "
            "l'allegato o sceglierne un altro e inviare di nuovo.");
} // namespace texts

inline constexpr const char* kConfirmedOrdersSql = "Select * From ORDINI Where CHIUSO = 1 Order By NUMORDINE;";
inline constexpr const char* kOrderCustomerSql = "SELECT * FROM ANAGRAFICA WHERE CODICE = :CODICE;";

// One row of the list of confirmed orders.
struct ConfirmedOrderRow {
  int64_t Code = -1;
  std::string Number;
  std::string Date; // day/month/year
  // "NUMORDINE;DATAORD", what the list draws.
  std::string ListText() const { return Number + ";" + Date; }
};

// The current order as the window shows it.
struct PaymentOrderView {
  std::string Number;
  std::string Date;
  double Amount = 0; // TOTALESPESE
  std::string Nome, Cognome;
};

enum class PaymentSendResult {
  Sent,
  Refused,           // the server did not accept the mail
  ReceiptUnreadable, // nothing was sent
};

class PaymentConfirmation {
public:
  PaymentConfirmation(db::Tdm_Main& dm, const app::AppContext& context);
  ~PaymentConfirmation();
  PaymentConfirmation(const PaymentConfirmation&) = delete;
  PaymentConfirmation& operator=(const PaymentConfirmation&) = delete;

  // Opens the confirmed orders with the first one current and its customer read.
  void Open();
  void Close();

  db::DataSet& SQLHistoryOrd() { return SQLHistoryOrd_; }
  db::DataSet& SQLAnagrafica() { return SQLAnagrafica_; }

  std::vector<ConfirmedOrderRow> Rows() const;
  // Makes the order with this CODICE current, its customer following; false when it is
  // not in the list.
  bool Select(int64_t code);
  int64_t SelectedCode() const;
  // "Invia" needs an order.
  bool CanSend() const { return SQLHistoryOrd_.Active() && !SQLHistoryOrd_.IsEmpty(); }
  PaymentOrderView Current() const;

  // Template 3 for the current order; `receipt` is the attached file's path or empty.
  net::PaymentTextValues MailValues(const std::filesystem::path& receipt) const;
  // The confirmation of the current order to the payments mailbox, the receipt attached
  // when `receipt` is not empty.
  PaymentSendResult Send(const std::filesystem::path& receipt);
  // After Send returned Refused: what the customer can do about it (may be empty).
  const std::string& FailureAdvice() const { return FailureAdvice_; }

private:
  void FollowOrder();

  std::string FailureAdvice_;
  const app::AppContext& Context_;
  db::DataSet SQLHistoryOrd_;
  db::DataSet SQLAnagrafica_;
};

// A file that can be attached: a regular file this process can open for reading.
bool ReceiptReadable(const std::filesystem::path& file);

} // namespace quorvi::orders
