#pragma once
// The record of an order's way to the studio, kept in the identity database beside the
// order and, for the one step a full disk must not stop, in the orders folder:
//
//   nothing       the order is open;
//   Sending       its message is composed and stored (NUMORDINE.eml) and handed to the
//                 server, or about to be: the outcome is not known, the order is frozen,
//                 and a new attempt sends those very bytes again;
//   Accepted      the studio's mailbox accepted it: it is never mailed again, and what is
//                 left (closing, receipt) is finished by the next attempt or start.
//
// At the acceptance the stored message is renamed to NUMORDINE.ok first, which needs no
// disk space, then the database row is updated; either one counts.
//
// Database errors raise SQLite::Exception; nothing here commits.
#include "core/app/AppContext.h"
#include "core/db/Tdm_Main.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::orders {

enum class SendingState { None, Sending, Accepted };

struct OrderSendRecord {
  SendingState State = SendingState::None;
  std::string MessageId;
  bool ReceiptSent = false;
};

std::filesystem::path StoredMessagePath(const app::AppContext& context, const std::string& orderNumber);
std::filesystem::path AcceptedMarkerPath(const app::AppContext& context, const std::string& orderNumber);

// The database's record, Accepted also when only the marker says so.
OrderSendRecord ReadSendRecord(SQLite::Database& db, const app::AppContext& context, int64_t order,
                               const std::string& orderNumber);

void RecordSending(SQLite::Database& db, int64_t order, const std::string& messageId);
// The marker first, then the row; false when neither could be written.
bool RecordAccepted(SQLite::Database& db, const app::AppContext& context, int64_t order,
                    const std::string& orderNumber);
// After a definite refusal: the order is open again and its stored message goes.
void ForgetSending(SQLite::Database& db, const app::AppContext& context, int64_t order, const std::string& orderNumber);
void RecordReceiptSent(SQLite::Database& db, int64_t order);
// The studio has the order but the customer's copy did not go.
bool ReceiptPending(SQLite::Database& db, int64_t order);

struct AcceptedOrder {
  int64_t Code = 0;
  std::string Number;
};
// Orders the studio accepted that are not closed yet.
std::vector<AcceptedOrder> AcceptedOpenOrders(SQLite::Database& db, const app::AppContext& context);
// Closes them, as the confirmation would have: the order closed, the favourites' order
// flags cleared. The caller commits.
void CloseAcceptedOrder(db::Tdm_Main& module, int64_t order);

} // namespace quorvi::orders
