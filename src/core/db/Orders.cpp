// The order bookkeeping operations of the database module.
#include "core/db/Tdm_Main.h"

#include "core/db/Columns.h"
#include "core/files/OrderNumber.h"

#include <string>

#include <cmath>

namespace quorvi::db {

// Inserts an open order with all counts and amounts at 0. The mode is 1 when the identity has
// modes and 0 when it has none.
int64_t Tdm_Main::CreateOrder() {
  Apply([&] {
    Execute(Db(),
            "INSERT INTO ORDINI (NUMORDINE, DATAORD, TOTLISTA, TOTSTAMPE, TOTFOTOLIBRI, TOTSPECIALI, TOTVIDEO, "
            "TOTACCESSORI, IMPORTOSTAMPE, IMPORTOLIBRI, IMPORTOSPECIALI, IMPORTOVIDEO, IMPORTOACCESSORI, "
            "IMPORTOSPEDIZIONE, IMPORTOTOTALE, CHIUSO, ORDERMODE, SHIPPINGCOST, PAYCASH, TOTALESPESE) values "
            "(:NUMORDINE, :DATAORD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, :ORDERMODE, 0, 0, 0);",
            {{"NUMORDINE", files::NewOrderNumber()},
             {"DATAORD", Value::Date(files::Now())},
             {"ORDERMODE", OrderMode::Initial(Context_.OrderMode).Stored()}});
  });
  // The new code is found by asking for the open order, which counts on no other order having
  // CHIUSO at 0.
  return OpenOrderCode();
}

// Gives -1 when every order is closed or there is none.
int64_t Tdm_Main::OpenOrderCode() {
  const std::optional<Value> code = QueryValue(Db(), "Select CODICE From ORDINI Where CHIUSO = 0", {}, col::kCodice);
  return code ? code->AsInteger() : -1;
}

// Closed orders count too.
bool Tdm_Main::HasOrders() {
  return QueryValue(Db(), "Select CODICE From ORDINI", {}, col::kCodice).has_value();
}

void Tdm_Main::SetOrderCustomer(int64_t order, int64_t customer) {
  Apply([&] {
    Execute(Db(), "UPDATE ORDINI SET CLIENTE = :CLIENTE WHERE CODICE = :OLDCODICE;",
            {{"CLIENTE", customer}, {"OLDCODICE", order}});
  });
}

void Tdm_Main::SetOrderMode(int64_t order, OrderMode mode) {
  Apply([&] {
    Execute(Db(), "UPDATE ORDINI SET ORDERMODE = :ORDERMODE WHERE CODICE = :OLDCODICE;",
            {{"ORDERMODE", mode.Stored()}, {"OLDCODICE", order}});
  });
}

// Without customers the result is a default FirstCustomerResult; otherwise it carries the code of
// the first row the query gives.
FirstCustomerResult Tdm_Main::FirstCustomer() {
  const std::optional<Value> first = QueryValue(Db(), "Select CODICE From Anagrafica;", {}, col::kCodice);
  if (!first)
    return {};
  return {false, first->AsInteger()};
}

namespace {

// The table and column names come from the kind table, never from outside text.
std::string KindTotalsSql(const ItemKindInfo& info) {
  const std::string table = info.Table;
  // A kind without an amount is counted by rows. For the others TOTAL is used because it gives 0.0
  // when there are no lines, where SUM would give NULL.
  if (!info.AmountColumn)
    return "SELECT COUNT(*) as TOTCOPIE FROM " + table + " Where CODORDINE = :CODORDINE;";
  return "SELECT TOTAL(NUMEROCOPIE) as TOTCOPIE, TOTAL(IMPORTO) as TOTIMPORTO from " + table +
         " Where CODORDINE = :CODORDINE;";
}

} // namespace

// Sums the lines of the given order but writes to the current row of orderData, so that row must
// be the same order. Lines of 2 and 3 copies at 0.50 and 1.20 give a count of 5 and an amount of
// 1.70.
void Tdm_Main::RecalcKindTotals(DataSet& orderData, ItemKind kind, int64_t order) {
  // An empty order data set would turn the edit into the insert of a stray order.
  if (orderData.IsEmpty())
    return;
  const ItemKindInfo& info = Info(kind);
  Statement query(Db(), KindTotalsSql(info));
  query.Bind(Params{{"CODORDINE", order}});
  // An aggregate without GROUP BY gives one row even when there are no lines, so the result of
  // Step needs no test.
  query.Step();
  const double count = query.Column(query.ColumnIndex("TOTCOPIE")).AsFloat();
  orderData.Edit();
  // TOTAL gives a floating-point number, so the count is rounded back to an integer.
  orderData.Set(info.CountColumn, Value(static_cast<int64_t>(std::llround(count))));
  if (info.AmountColumn)
    orderData.Set(info.AmountColumn, query.Column(query.ColumnIndex("TOTIMPORTO")).AsFloat());
  orderData.Post();
}

// Adds a change to the totals without summing the lines again; negative numbers take away. With 5
// copies and 1.70 stored, adding 2 and 0.40 gives 7 and 2.10. The amount is ignored for a kind
// that has none.
void Tdm_Main::AddToKindTotals(DataSet& orderData, ItemKind kind, int64_t order, int64_t copies, double amount) {
  if (orderData.IsEmpty())
    return;
  const ItemKindInfo& info = Info(kind);
  // The starting totals come from ORDINI, not from orderData, whose row may have been read before
  // the last change.
  Statement stored(Db(), std::string("SELECT ") + info.CountColumn + " AS TOTCOPIE" +
                             (info.AmountColumn ? std::string(", ") + info.AmountColumn + " AS TOTIMPORTO" : "") +
                             " FROM ORDINI WHERE CODICE = :CODORDINE;");
  stored.Bind(Params{{"CODORDINE", order}});
  if (!stored.Step())
    return;
  const int64_t count = stored.Column(stored.ColumnIndex("TOTCOPIE")).AsInteger() + copies;
  orderData.Edit();
  orderData.Set(info.CountColumn, Value(count));
  if (info.AmountColumn)
    orderData.Set(info.AmountColumn, stored.Column(stored.ColumnIndex("TOTIMPORTO")).AsFloat() + amount);
  orderData.Post();
}

// Renews only the amount, for when prices change but copies do not. Kinds without an amount are
// left alone, and the current row of orderData must be the given order.
void Tdm_Main::RecalcKindAmount(DataSet& orderData, ItemKind kind, int64_t order) {
  const ItemKindInfo& info = Info(kind);
  if (!info.AmountColumn || orderData.IsEmpty())
    return;
  const std::optional<Value> total = QueryValue(
      Db(), std::string("SELECT TOTAL(IMPORTO) as TOTIMPORTO from ") + info.Table + " Where CODORDINE = :CODORDINE;",
      {{"CODORDINE", order}}, "TOTIMPORTO");
  orderData.Edit();
  orderData.Set(info.AmountColumn, total ? total->AsFloat() : 0.0);
  orderData.Post();
}

} // namespace quorvi::db
