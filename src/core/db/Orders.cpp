// The order bookkeeping operations of the database module.
#include "core/db/Tdm_Main.h"

#include "core/files/OrderNumber.h"

#include <cmath>

namespace quorvi::db {
namespace {

struct KindTotals {
  const char* Sql;
  const char* CountColumn;
  const char* AmountColumn; // nullptr: the kind has no amount
};

constexpr KindTotals kKindTotals[] = {
    {"SELECT TOTAL(NUMEROCOPIE) as TOTCOPIE, TOTAL(IMPORTO) as TOTIMPORTO from STAMPE Where CODORDINE = :CODORDINE;",
     "TOTSTAMPE", "IMPORTOSTAMPE"},
    {"SELECT TOTAL(NUMEROCOPIE) as TOTCOPIE, TOTAL(IMPORTO) as TOTIMPORTO from FOTOLIBRI Where CODORDINE = "
     ":CODORDINE;",
     "TOTFOTOLIBRI", "IMPORTOLIBRI"},
    {"SELECT COUNT(*) as TOTCOPIE FROM LISTAFOTO Where CODORDINE = :CODORDINE;", "TOTLISTA", nullptr},
    {"SELECT TOTAL(NUMEROCOPIE) as TOTCOPIE, TOTAL(IMPORTO) as TOTIMPORTO from SPECIAL Where CODORDINE = :CODORDINE;",
     "TOTSPECIALI", "IMPORTOSPECIALI"},
    {"SELECT TOTAL(NUMEROCOPIE) as TOTCOPIE, TOTAL(IMPORTO) as TOTIMPORTO from VIDEO Where CODORDINE = :CODORDINE;",
     "TOTVIDEO", "IMPORTOVIDEO"},
    {"SELECT TOTAL(NUMEROCOPIE) as TOTCOPIE, TOTAL(IMPORTO) as TOTIMPORTO from ACCESSORI Where CODORDINE = "
     ":CODORDINE;",
     "TOTACCESSORI", "IMPORTOACCESSORI"},
};

struct KindAmount {
  const char* Table;
  const char* AmountColumn;
};

constexpr KindAmount kKindAmounts[] = {{"STAMPE", "IMPORTOSTAMPE"},
                                       {"FOTOLIBRI", "IMPORTOLIBRI"},
                                       {"SPECIAL", "IMPORTOSPECIALI"},
                                       {"VIDEO", "IMPORTOVIDEO"},
                                       {"ACCESSORI", "IMPORTOACCESSORI"}};

} // namespace

int64_t Tdm_Main::CreateOrder() {
  Execute(Db(),
          "INSERT INTO ORDINI (NUMORDINE, DATAORD, TOTLISTA, TOTSTAMPE, TOTFOTOLIBRI, TOTSPECIALI, TOTVIDEO, "
          "TOTACCESSORI, IMPORTOSTAMPE, IMPORTOLIBRI, IMPORTOSPECIALI, IMPORTOVIDEO, IMPORTOACCESSORI, "
          "IMPORTOSPEDIZIONE, IMPORTOTOTALE, CHIUSO, ORDERMODE, SHIPPINGCOST, PAYCASH, TOTALESPESE) values "
          "(:NUMORDINE, :DATAORD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, :ORDERMODE, 0, 0, 0);",
          {{"NUMORDINE", files::NewOrderNumber()},
           {"DATAORD", Value::Date(files::Now())},
           {"ORDERMODE", Context_.OrderMode ? 1 : 0}});
  CommitRetaining();
  return OpenOrderCode();
}

int64_t Tdm_Main::OpenOrderCode() {
  const std::optional<Value> code = QueryValue(Db(), "Select CODICE From ORDINI Where CHIUSO = 0", {}, "CODICE");
  return code ? code->AsInteger() : -1;
}

bool Tdm_Main::HasOrders() {
  return QueryValue(Db(), "Select CODICE From ORDINI", {}, "CODICE").has_value();
}

void Tdm_Main::SetOrderCustomer(int64_t order, int64_t customer) {
  Execute(Db(), "UPDATE ORDINI SET CLIENTE = :CLIENTE WHERE CODICE = :OLDCODICE;",
          {{"CLIENTE", customer}, {"OLDCODICE", order}});
  CommitRetaining();
}

void Tdm_Main::SetOrderMode(int64_t order, int mode) {
  Execute(Db(), "UPDATE ORDINI SET ORDERMODE = :ORDERMODE WHERE CODICE = :OLDCODICE;",
          {{"ORDERMODE", mode}, {"OLDCODICE", order}});
  CommitRetaining();
}

FirstCustomerResult Tdm_Main::FirstCustomer() {
  const std::optional<Value> first = QueryValue(Db(), "Select CODICE From Anagrafica;", {}, "CODICE");
  if (!first)
    return {};
  return {false, first->AsInteger()};
}

void Tdm_Main::RecalcKindTotals(DataSet& orderData, int kind, int64_t order) {
  // An empty order data set would turn the edit into the insert of a stray order.
  if (kind < 0 || kind > 5 || orderData.IsEmpty())
    return;
  const KindTotals& totals = kKindTotals[kind];
  Statement query(Db(), totals.Sql);
  query.Bind(Params{{"CODORDINE", order}});
  query.Step();
  const double count = query.Column(query.ColumnIndex("TOTCOPIE")).AsFloat();
  orderData.Edit();
  orderData.Set(totals.CountColumn, Value(static_cast<int64_t>(std::llround(count))));
  if (totals.AmountColumn)
    orderData.Set(totals.AmountColumn, query.Column(query.ColumnIndex("TOTIMPORTO")).AsFloat());
  orderData.Post();
}

void Tdm_Main::AddToKindTotals(DataSet& orderData, int kind, int64_t order, int64_t copies, double amount) {
  if (kind < 0 || kind > 5 || orderData.IsEmpty())
    return;
  const KindTotals& totals = kKindTotals[kind];
  // The column names are the constants above, never outside text.
  Statement stored(Db(), std::string("SELECT ") + totals.CountColumn + " AS TOTCOPIE" +
                             (totals.AmountColumn ? std::string(", ") + totals.AmountColumn + " AS TOTIMPORTO" : "") +
                             " FROM ORDINI WHERE CODICE = :CODORDINE;");
  stored.Bind(Params{{"CODORDINE", order}});
  if (!stored.Step())
    return;
  const int64_t count = stored.Column(stored.ColumnIndex("TOTCOPIE")).AsInteger() + copies;
  orderData.Edit();
  orderData.Set(totals.CountColumn, Value(count));
  if (totals.AmountColumn)
    orderData.Set(totals.AmountColumn, stored.Column(stored.ColumnIndex("TOTIMPORTO")).AsFloat() + amount);
  orderData.Post();
}

void Tdm_Main::RecalcKindAmount(DataSet& orderData, int kind, int64_t order) {
  if (kind < 0 || kind > 4 || orderData.IsEmpty())
    return;
  const KindAmount& amount = kKindAmounts[kind];
  // The table name is one of the constants above, never outside text.
  const std::optional<Value> total = QueryValue(
      Db(), std::string("SELECT TOTAL(IMPORTO) as TOTIMPORTO from ") + amount.Table + " Where CODORDINE = :CODORDINE;",
      {{"CODORDINE", order}}, "TOTIMPORTO");
  orderData.Edit();
  orderData.Set(amount.AmountColumn, total ? total->AsFloat() : 0.0);
  orderData.Post();
}

} // namespace quorvi::db
