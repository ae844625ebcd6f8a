#pragma once
// The database module: the one connection to the active identity's database, its
// creation and upgrades, the favourites query, and the small operations on favourites
// and orders the windows share. "Commit" below is commit-retaining: the connection's
// transaction stays open.
//
// Threading: the GUI thread only, like its connection and data sets.
#include "core/app/AppContext.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/ItemKind.h"
#include "core/db/OrderMode.h"
#include "core/db/PriceListOpener.h"
#include "core/db/UnitOfWork.h"

#include <optional>
#include <string>
#include <type_traits>

namespace quorvi::db {

inline constexpr int kAllChecked = 33; // icon of the check-all button: every favourite checked
inline constexpr int kSomeUnchecked = 32;

struct FirstCustomerResult {
  bool Empty = true;
  int64_t Code = -1;
};

class Tdm_Main {
public:
  // Starts disconnected, with no database file.
  explicit Tdm_Main(app::AppContext& context);
  // Commits, closes the favourites query and disconnects.
  ~Tdm_Main();
  Tdm_Main(const Tdm_Main&) = delete;
  Tdm_Main& operator=(const Tdm_Main&) = delete;

  Connection& SQLite3Con() { return Connection_; }
  SQLite::Database& Db() { return Connection_.Db(); }
  DataSet& SQLPreferite() { return SQLPreferite_; }
  void CommitRetaining() { Connection_.CommitRetaining(); }
  // Runs work as one unit of work and commits it: when work throws, the database is as
  // it was before and the exception goes on. Inside another unit the commit waits for
  // that unit's.
  template <typename Work> std::invoke_result_t<Work&> Apply(Work&& work) {
    UnitOfWork unit(Connection_);
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
      work();
      unit.Commit();
      CommitRetaining();
    } else {
      auto result = work();
      unit.Commit();
      CommitRetaining();
      return result;
    }
  }

  // Builds the full schema when the context's DatabaseFile does not exist. Returns the
  // message to show when that failed ("Impossibile creare il Database!"); a database
  // half-built by a failed creation is removed, so the next start tries again.
  std::optional<std::string> CreateDatabase();
  // The main window's opening sequence for DatabaseFile: create when missing, open,
  // read the version, upgrade every identity when it is old, open the favourites.
  // Returns CreateDatabase's message, if any. Throws DatabaseError for a file that is
  // not a database or a database newer than this program (the file is not touched).
  std::optional<std::string> OpenDatabase();
  // Commits and disconnects (before the active identity changes).
  void CloseDatabase();

  int ReadUserVersion();
  // Brings the database of every identity of the settings file to the current version.
  // An identity without a database file is skipped and gets no file; a database of a
  // newer version is left alone; a file that is not a database stops the run with
  // DatabaseError (the databases done before it stay upgraded).
  void MigrateDatabases();

  // Favourites. The changes commit as one unit of work each, but for the membership
  // flags, which the order editors set inside their own units.
  void AddFavourite(const files::ServiceRecord& service, const std::string& proofNumber);
  void ClearFavourites();
  void DeleteServiceFavourites(const std::string& serviceNumber);
  void SetFavouriteChecked(int64_t codice, int value);
  void SetAllChecked(int value);
  int CheckAllState();
  bool AnyChecked();
  void UpdatePrintFlag(const std::string& key, int64_t order);
  void UpdateSpecialFlag(const std::string& key, int64_t order);
  void UpdateListFlag(const std::string& key, int64_t order);
  void UpdateBookFlag(const std::string& key, int64_t photoBook);
  void ClearFavouriteFlags();

  // Orders; each change commits as one unit of work.
  int64_t CreateOrder(); // the new open order's CODICE, -1 when none is found
  int64_t OpenOrderCode();
  bool HasOrders();
  void SetOrderCustomer(int64_t order, int64_t customer);
  void SetOrderMode(int64_t order, OrderMode mode);
  FirstCustomerResult FirstCustomer();
  // Writes the kind's count (and amount) into the current row of the order data set and
  // posts it.
  void RecalcKindTotals(DataSet& orderData, ItemKind kind, int64_t order);
  // The same after one line of the kind changed by copies and amount: the stored totals
  // plus the change, without summing the order's lines again.
  void AddToKindTotals(DataSet& orderData, ItemKind kind, int64_t order, int64_t copies, double amount);
  // Amount only; a kind without an amount does nothing.
  void RecalcKindAmount(DataSet& orderData, ItemKind kind, int64_t order);

  // Re-prices the first open order of every identity from its price lists, as the
  // context's PriceUpdate flags say, then clears "UPDATEPRICE" in the settings file.
  void RepriceOpenOrders(const PriceListOpener& openList);
  // One unit: a list that cannot be read part-way leaves the order as it was.
  void RepriceOrder(int64_t order, const std::string& identityCode, const PriceListOpener& openList);

private:
  Path IdentityDatabase(const std::string& code) const;
  // Upgrades one database file when it exists and is older than the current version.
  void MigrateFile(const Path& file);
  void UpdateFlag(const char* presenceSql, const char* ownerParam, const char* updateSql, const std::string& key,
                  int64_t owner);
  void Reconnect(const Path& file);
  void RepriceLines(int64_t order, const std::string& identityCode, const PriceListOpener& openList);

  app::AppContext& Context_;
  Connection Connection_;
  DataSet SQLPreferite_;
};

} // namespace quorvi::db
