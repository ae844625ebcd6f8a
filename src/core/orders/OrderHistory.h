#pragma once
// The order history: every order of the active identity's database by NUMORDINE (as
// text), the chosen order and what the window shows of it (status, one summary line per
// item kind, the total), and the order's PDF in the orders folder, made once and then
// reused even when the order changed since.
//
// Errors: a failing query raises SQLite::Exception. Threading: the GUI thread only, like
// the database module.
#include "core/app/AppContext.h"
#include "core/db/DataSet.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Translatable.h"
#include "core/orders/OrderReport.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::orders {

namespace texts {
inline constexpr const char* kStatusOpen = QUORVI_TR_NOOP("Core", "Aperto");
inline constexpr const char* kStatusClosed = QUORVI_TR_NOOP("Core", "Chiuso");
// The amount of the photo lists, which have no price of their own.
inline constexpr const char* kNoAmount = "--- ---";
} // namespace texts

// One line of the list.
struct OrderHistoryRow {
  bool Closed = false;
  std::string Text; // NUMORDINE + ";" + DATAORD as day/month/year
  int64_t Code = 0;
};

// A summary line: caption, count and amount ("€ #,##0.00", or "--- ---" for the lists).
struct OrderKindLine {
  std::string Caption;
  bool Visible = false; // the order has items of the kind
  int64_t Count = 0;
  std::string Amount;
};

struct OrderHistoryDetail {
  std::string Number, Date, Status;
  bool Closed = false;
  // "Liste", "Stampe", "Foto Libri", "Stampe Speciali", "Video", "Accessori".
  std::array<OrderKindLine, 6> Lines;
  // As the summary shows them: the goods (IMPORTOTOTALE), the shipping and cash-on-
  // delivery costs (empty when there are none) and what the customer pays.
  std::string Goods, Shipping, CashOnDelivery;
  std::string Total;
};

// What a request for the PDF gave: the file, and whether it was made now.
struct OrderPdfResult {
  bool Ok = false;
  bool Built = false;
  std::filesystem::path File;
  std::string Error;
};

class TOrderHistory {
public:
  // Reads the list; the first order is the chosen one.
  explicit TOrderHistory(db::Tdm_Main& module);

  const std::vector<OrderHistoryRow>& Rows() const { return Rows_; }
  // 0 while the list is empty.
  int64_t SelectedCode() const { return Selected_; }
  // Chooses the order with this code; false (and nothing changes) when there is none.
  bool Select(int64_t code);

  // "Apri": the list holds an order.
  bool CanOpen() const { return !Rows_.empty(); }
  // "Stampa" and "PDF": the chosen order is confirmed.
  bool CanPrint() const;
  // "Invia conferma": the chosen order is confirmed but its receipt did not go.
  bool CanSendReceipt() const;
  // nullopt while the list is empty.
  std::optional<OrderHistoryDetail> Detail() const;

  // The chosen order's report, with the extra charges (preview and PDF).
  OrderReportData Report(const app::AppContext& context) const;
  // Makes sure the orders folder exists and the chosen order's PDF is in it, writing it
  // only when missing. Errors of the database propagate; a folder or writer failure
  // comes back with its reason.
  OrderPdfResult ProvidePdf(const app::AppContext& context, const OrderPdfWriter& writer) const;

private:
  db::Tdm_Main& Module_;
  db::DataSet SQLHistoryOrd_;
  std::vector<OrderHistoryRow> Rows_;
  int64_t Selected_ = 0;
};

// The date the list and the panel show: DATAORD as day/month/year, empty when unset.
std::string OrderDateText(const db::Value& date);

} // namespace quorvi::orders
