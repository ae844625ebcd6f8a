// Re-pricing the open orders after the studio published new price lists.
#include "core/db/Tdm_Main.h"

#include "core/db/OrderColumns.h"
#include "core/db/Schema.h"
#include "core/files/IdentityCode.h"

#include <exception>

namespace quorvi::db {
void Tdm_Main::RepriceOrder(int64_t order, const std::string& identityCode, const PriceListOpener& openList) {
  Apply([&] { RepriceLines(order, identityCode, openList); });
}

void Tdm_Main::RepriceLines(int64_t order, const std::string& identityCode, const PriceListOpener& openList) {
  DataSet ordUpdate(Connection_, "SELECT * FROM ORDINI WHERE CODICE = :COD;");
  ordUpdate.SetParam("COD", order);
  ordUpdate.Open();
  for (const ItemKind kind : kListedKinds) {
    const ItemKindInfo& info = Info(kind);
    // A byte of "UPDATEPRICE" per list, in the lists' order.
    if (!Context_.PriceUpdate[static_cast<size_t>(info.PriceList)])
      continue;
    const ListPrices price = openList(identityCode, kind);
    DataSet items(Connection_, std::string("SELECT * FROM ") + info.Table + " WHERE CODORDINE = :COD;");
    items.SetParam("COD", order);
    items.Open();
    bool changed = false;
    for (int row = 0; row < items.RecordCount(); ++row) {
      items.MoveTo(row);
      const double listed = price(items.Get(info.CodeColumn).AsString());
      if (listed > -1.0 && listed != items.Get(col::kPrezzo).AsFloat()) {
        items.Edit();
        items.Set(col::kPrezzo, listed);
        items.Post();
        changed = true;
      }
    }
    if (changed)
      RecalcKindAmount(ordUpdate, kind, order);
  }
}

void Tdm_Main::RepriceOpenOrders(const PriceListOpener& openList) {
  const Path remembered = Connection_.FileName();
  CloseDatabase();
  try {
    std::vector<std::string> codes;
    if (std::filesystem::exists(Context_.MainDataFile))
      codes = files::ListIdentityCodes(Context_.MainDataFile, Context_.MainDataReadOnly);
    for (const auto& code : codes) {
      const Path file = IdentityDatabase(code);
      // No file: nothing to re-price, and no empty database is left behind. A newer
      // database is not this program's to change.
      if (!DatabaseFileExists(file) || ProbeUserVersion(file) > kCurrentDatabaseVersion)
        continue;
      Connection_.Open(file);
      const int64_t order = OpenOrderCode();
      if (order >= 0)
        RepriceOrder(order, code, openList);
      Connection_.Close();
    }
  } catch (const std::exception&) {
    Connection_.Abandon();
    try {
      Reconnect(remembered);
      if (!remembered.empty())
        SQLPreferite_.Open();
    } catch (const std::exception&) {
      // The re-pricing's own error is the one to report.
    }
    throw;
  }
  Reconnect(remembered);
  if (!remembered.empty())
    SQLPreferite_.Open();
  Context_.PriceUpdate = {};
  files::WritePriceUpdate(Context_.MainDataFile, Context_.PriceUpdate);
  Context_.PriceUpdatePending = false;
}

} // namespace quorvi::db
