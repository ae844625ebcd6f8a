/*
 * Tracks how far an order's mailing has got, in its INVIOORDINI row and in the name of its message
 * file. RecordSending has to come before RecordAccepted, which only updates an existing row and
 * renames an existing file. ReadSendRecord and AcceptedOpenOrders combine both signs, while
 * ReceiptPending looks at the row alone. CloseAcceptedOrder brings the row into line before it
 * closes the order.
 */
#include "core/orders/OrderSending.h"

#include "core/db/Sql.h"
#include "core/files/AtomicWrite.h"
#include "core/files/DateTime.h"

#include <SQLiteCpp/Statement.h>

#include <system_error>

namespace quorvi::orders {
namespace fs = std::filesystem;

namespace {

// These numbers are stored in STATO, so changing one would misread the rows already written.
constexpr int kSending = 1;
constexpr int kAccepted = 2;

// With the error code overload, a folder that cannot be read counts as "no file" instead of
// throwing.
bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

} // namespace

fs::path StoredMessagePath(const app::AppContext& context, const std::string& orderNumber) {
  return context.OrdersFolder / (orderNumber + ".eml");
}

fs::path AcceptedMarkerPath(const app::AppContext& context, const std::string& orderNumber) {
  return context.OrdersFolder / (orderNumber + ".ok");
}

// Without a row the state stays None: the marker is looked for only when the row says Sending, so
// a leftover .ok file alone does not make an order accepted. The test for an empty number avoids
// looking for a file named just ".ok".
OrderSendRecord ReadSendRecord(SQLite::Database& db, const app::AppContext& context, int64_t order,
                               const std::string& orderNumber) {
  OrderSendRecord record;
  SQLite::Statement query(db, "SELECT MESSAGEID, STATO, RICEVUTA FROM INVIOORDINI WHERE CODORDINE = ?;");
  query.bind(1, order);
  if (query.executeStep()) {
    record.MessageId = query.getColumn(0).getString();
    record.State = query.getColumn(1).getInt() == kAccepted ? SendingState::Accepted : SendingState::Sending;
    record.ReceiptSent = query.getColumn(2).getInt() != 0;
  }
  if (record.State == SendingState::Sending && !orderNumber.empty() && Exists(AcceptedMarkerPath(context, orderNumber)))
    record.State = SendingState::Accepted;
  return record;
}

void RecordSending(SQLite::Database& db, int64_t order, const std::string& messageId) {
  db::Execute(
      db,
      "INSERT OR REPLACE INTO INVIOORDINI (CODORDINE, MESSAGEID, STATO, DATAINVIO, RICEVUTA) "
      "VALUES (:ORDINE, :MESSAGEID, :STATO, :DATA, 0);",
      {{"ORDINE", order}, {"MESSAGEID", messageId}, {"STATO", kSending}, {"DATA", db::Value::Date(files::Now())}});
}

bool RecordAccepted(SQLite::Database& db, const app::AppContext& context, int64_t order,
                    const std::string& orderNumber) {
  std::error_code ec;
  fs::rename(StoredMessagePath(context, orderNumber), AcceptedMarkerPath(context, orderNumber), ec);
  // One success is enough. If the rename worked, a failing update is swallowed and the result is
  // true; if the rename failed but the update works, the result is true as well; if both fail, the
  // database exception goes on to the caller.
  bool recorded = !ec;
  if (recorded)
    files::SyncFolder(AcceptedMarkerPath(context, orderNumber));
  try {
    db::Execute(db, "UPDATE INVIOORDINI SET STATO = :STATO WHERE CODORDINE = :ORDINE;",
                {{"STATO", kAccepted}, {"ORDINE", order}});
    recorded = true;
  } catch (const SQLite::Exception&) {
    if (!recorded)
      throw;
  }
  return recorded;
}

void ForgetSending(SQLite::Database& db, const app::AppContext& context, int64_t order,
                   const std::string& orderNumber) {
  // The row goes first: should the delete throw, the message file is still there for the row that
  // refers to it. A file that cannot be removed is ignored.
  db::Execute(db, "DELETE FROM INVIOORDINI WHERE CODORDINE = :ORDINE;", {{"ORDINE", order}});
  std::error_code ignored;
  fs::remove(StoredMessagePath(context, orderNumber), ignored);
}

void RecordReceiptSent(SQLite::Database& db, int64_t order) {
  db::Execute(db, "UPDATE INVIOORDINI SET RICEVUTA = 1 WHERE CODORDINE = :ORDINE;", {{"ORDINE", order}});
}

// An order without a row, or one not yet marked accepted in the database, has no receipt pending.
bool ReceiptPending(SQLite::Database& db, int64_t order) {
  SQLite::Statement query(db, "SELECT RICEVUTA FROM INVIOORDINI WHERE CODORDINE = ? AND STATO = ?;");
  query.bind(1, order);
  query.bind(2, kAccepted);
  return query.executeStep() && query.getColumn(0).getInt() == 0;
}

std::vector<AcceptedOrder> AcceptedOpenOrders(SQLite::Database& db, const app::AppContext& context) {
  std::vector<AcceptedOrder> found;
  // The join leaves out rows whose order no longer exists, and a CHIUSO that was never set counts
  // as open.
  SQLite::Statement query(db, "SELECT I.CODORDINE, O.NUMORDINE, I.STATO FROM INVIOORDINI I JOIN ORDINI O "
                              "ON O.CODICE = I.CODORDINE WHERE COALESCE(O.CHIUSO, 0) = 0;");
  while (query.executeStep()) {
    AcceptedOrder order{query.getColumn(0).getInt64(), query.getColumn(1).getString()};
    // The disk is consulted only for rows the database does not already show as accepted.
    if (query.getColumn(2).getInt() == kAccepted || Exists(AcceptedMarkerPath(context, order.Number)))
      found.push_back(std::move(order));
  }
  return found;
}

void CloseAcceptedOrder(db::Tdm_Main& module, int64_t order) {
  // The order may have been found through its marker alone, so the row is set to accepted here
  // too.
  db::Execute(module.Db(), "UPDATE INVIOORDINI SET STATO = :STATO WHERE CODORDINE = :ORDINE;",
              {{"STATO", kAccepted}, {"ORDINE", order}});
  db::Execute(module.Db(), "UPDATE ORDINI SET CHIUSO = 1 WHERE CODICE = :ORDINE;", {{"ORDINE", order}});
  module.ClearFavouriteFlags();
}

} // namespace quorvi::orders
