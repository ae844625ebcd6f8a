/*
 * Keeps a list of the orders and one chosen order, and derives from it what the history window
 * shows and may do. The constructor copies the query's rows into Rows_ once, while SQLHistoryOrd_
 * stays open with its cursor on the chosen order. Select moves the cursor and Selected_ together;
 * CanPrint, Detail and ProvidePdf read the row under the cursor, while CanSendReceipt and Report
 * also pass on Selected_, so the two must name the same order.
 */
#include "core/orders/OrderHistory.h"
#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/orders/OrderSending.h"

#include "core/files/OrderNumber.h"
#include "core/orders/ConfirmOrder.h"
#include "core/orders/Money.h"

#include <system_error>

namespace quorvi::orders {
namespace {

constexpr const char* kSqlHistory = "Select * From ORDINI Order By NUMORDINE;";

// The history lists the photo lists first.
constexpr std::array<db::ItemKind, 6> kKinds{db::ItemKind::PhotoLists, db::ItemKind::Prints, db::ItemKind::PhotoBooks,
                                             db::ItemKind::Special,    db::ItemKind::Videos, db::ItemKind::Accessories};

// The order number names a file in the orders folder: it must stay a plain name there.
bool PlainFileName(const std::string& name) {
  // Both separators are refused, so a number like "A/15" cannot lead into a subfolder. An embedded
  // NUL is refused because system calls would end the name there.
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

} // namespace

std::string OrderDateText(const db::Value& date) {
  return date.IsNull() || date.AsString().empty() ? std::string() : files::FormatDateDMY(date.AsDateTime());
}

TOrderHistory::TOrderHistory(db::Tdm_Main& module) : Module_(module), SQLHistoryOrd_(module.SQLite3Con(), kSqlHistory) {
  SQLHistoryOrd_.Open();
  SQLHistoryOrd_.DisableControls();
  for (bool more = SQLHistoryOrd_.First(); more && !SQLHistoryOrd_.Eof(); more = SQLHistoryOrd_.Next())
    Rows_.push_back({SQLHistoryOrd_.Get(db::col::kChiuso).AsBoolean(),
                     SQLHistoryOrd_.Get(db::col::kNumOrdine).AsString() + ";" +
                         OrderDateText(SQLHistoryOrd_.Get(db::col::kDataOrd)),
                     SQLHistoryOrd_.Get(db::col::kCodice).AsInteger()});
  // The walk left the cursor at the end; it goes back to the first row to agree with the Selected_
  // set below.
  SQLHistoryOrd_.First();
  SQLHistoryOrd_.EnableControls();
  if (!Rows_.empty())
    Selected_ = Rows_.front().Code;
}

bool TOrderHistory::Select(int64_t code) {
  // An empty list has Selected_ at 0, so without the second test Select(0) would report success
  // there.
  if (code == Selected_ && !Rows_.empty())
    return true;
  if (!SQLHistoryOrd_.Locate(db::col::kCodice, db::Value(code)))
    return false;
  Selected_ = code;
  return true;
}

bool TOrderHistory::CanPrint() const {
  return !Rows_.empty() && SQLHistoryOrd_.Get(db::col::kChiuso).AsBoolean();
}

bool TOrderHistory::CanSendReceipt() const {
  // The order of the tests matters: the receipt is looked up only for a closed order in a list
  // that is not empty.
  return CanPrint() && ReceiptPending(Module_.Db(), Selected_);
}

std::optional<OrderHistoryDetail> TOrderHistory::Detail() const {
  if (Rows_.empty())
    return std::nullopt;
  const db::DataSet& order = SQLHistoryOrd_;
  OrderHistoryDetail detail;
  detail.Number = order.Get(db::col::kNumOrdine).AsString();
  detail.Date = OrderDateText(order.Get(db::col::kDataOrd));
  detail.Closed = order.Get(db::col::kChiuso).AsBoolean();
  detail.Status = detail.Closed ? texts::kStatusClosed : texts::kStatusOpen;
  // kKinds and detail.Lines run in parallel with six entries each, so the order of kKinds is the
  // order of the lines. Lines with a count of 0 are filled in too and only marked as not visible.
  for (size_t i = 0; i < kKinds.size(); ++i) {
    OrderKindLine& line = detail.Lines[i];
    const db::ItemKindInfo& kind = db::Info(kKinds[i]);
    line.Caption = kind.Caption;
    line.Count = order.Get(kind.CountColumn).AsInteger();
    line.Visible = line.Count > 0;
    line.Amount = kind.AmountColumn ? FormatEuro(order.Get(kind.AmountColumn).AsFloat()) : texts::kNoAmount;
  }
  const double goods = order.Get(db::col::kImportoTotale).AsFloat();
  const double shipping = order.Get(db::col::kShippingCost).AsFloat();
  const double cash = order.Get(db::col::kPayCash).AsFloat();
  detail.Goods = FormatEuro(goods);
  detail.Shipping = shipping != 0 ? FormatEuro(shipping) : std::string();
  detail.CashOnDelivery = cash != 0 ? FormatEuro(cash) : std::string();
  // Goods of 30.00, shipping of 5.00 and cash of 3.50 give 38.50. A zero charge has an empty text
  // but still takes part in the sum.
  detail.Total = FormatEuro(goods + shipping + cash);
  return detail;
}

OrderReportData TOrderHistory::Report(const app::AppContext& context) const {
  return ReadOrderReport(Module_, context, Selected_, true);
}

OrderPdfResult TOrderHistory::ProvidePdf(const app::AppContext& context, const OrderPdfWriter& writer) const {
  OrderPdfResult result;
  const std::string number = SQLHistoryOrd_.Get(db::col::kNumOrdine).AsString();
  if (Rows_.empty() || !PlainFileName(number)) {
    result.Error = "Numero d'ordine non valido: \"" + number + "\"";
    return result;
  }
  std::error_code ec;
  std::filesystem::create_directories(context.OrdersFolder, ec);
  if (ec) {
    result.Error = context.OrdersFolder.string() + ": " + ec.message();
    return result;
  }
  result.File = OrderPdfPath(context, number);
  // An existing file returns with Built still false. If the check itself fails, the file counts as
  // missing and the writer is tried.
  if (std::filesystem::exists(result.File, ec)) {
    result.Ok = true;
    return result;
  }
  // Set before the writer runs, so a failed attempt comes back with Built true and Ok false.
  result.Built = true;
  result.Ok = writer && writer(Report(context), result.File, result.Error);
  return result;
}

} // namespace quorvi::orders
