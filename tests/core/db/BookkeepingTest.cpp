/*
 * Checks the bookkeeping that the database module keeps around an order: favourites and their
 * flags, the open order and its customer, and the totals of each kind of item. The tests put lines
 * straight into the tables, call the module and read the outcome back by SQL or through a data set
 * on the order's row. Flags and recalculated totals are derived from the lines, so the lines must
 * be there before the call. The grand totals come from database triggers and are seen only after
 * the row is written and read back.
 */
#include "core/db/DbDate.h"

#include "core/db/DbFixture.h"

#include <cmath>

using namespace quorvi;
using quorvi::test::DbFixture;

namespace {

class BookkeepingTest : public DbFixture {
protected:
  files::ServiceRecord Service(const std::string& number) {
    files::ServiceRecord service;
    service.Number = number;
    return service;
  }
  // Opens a set on the one row of the order and keeps it in the fixture. The next call replaces
  // that set, so a reference returned earlier must not be used after it.
  db::DataSet& OrderData(int64_t order) {
    orderData = std::make_unique<db::DataSet>(Module().SQLite3Con(), "Select * From ORDINI where CODICE = :CODICE;");
    orderData->SetParam("CODICE", order);
    orderData->Open();
    return *orderData;
  }
  // A table name cannot be bound as a parameter, so it is joined into the text and must be a
  // literal from the test. The values are bound.
  void AddLine(const char* table, int64_t order, const std::string& key, int copies, double price) {
    db::Execute(Module().Db(),
                std::string("INSERT INTO ") + table +
                    " (CODORDINE, CHIAVE, NUMEROCOPIE, PREZZO) VALUES (:CODORDINE, :CHIAVE, :N, :P)",
                {{"CODORDINE", order}, {"CHIAVE", key}, {"N", copies}, {"P", price}});
  }
  // As a member of the derived class it is destroyed before the DbFixture base, so the set goes
  // before the base's members do.
  std::unique_ptr<db::DataSet> orderData;
};

} // namespace

TEST_F(BookkeepingTest, FavouritesAreAddedClearedAndNumberedAgainFromOne) {
  auto& m = Module();
  m.AddFavourite(Service("00012"), "00345");
  m.AddFavourite(Service("00012"), "00346");
  m.AddFavourite(Service("00099"), "00001");
  // CHIAVE is the service number followed by the photo number: 00012 and 00345 give 0001200345.
  // The last part joins STAMPAIN and CHECKED, both 0 for a new favourite.
  EXPECT_EQ(Scalar("SELECT CHIAVE || '/' || SERVIZIO || '/' || FOTO || '/' || STAMPAIN || CHECKED FROM PREFERITE "
                   "WHERE CODICE = 1")
                .AsString(),
            "0001200345/00012/00345/00");
  // Removes both favourites of service 00012 and leaves the one of 00099.
  m.DeleteServiceFavourites("00012");
  EXPECT_EQ(Scalar("SELECT count(*) FROM PREFERITE").AsInteger(), 1);
  m.ClearFavourites();
  EXPECT_EQ(Scalar("SELECT count(*) FROM PREFERITE").AsInteger(), 0);
  // After a clear the numbering starts over, so the next favourite gets CODICE 1 and not 4.
  m.AddFavourite(Service("00012"), "00001");
  EXPECT_EQ(Scalar("SELECT CODICE FROM PREFERITE").AsInteger(), 1);
}

TEST_F(BookkeepingTest, CheckedStateOfTheFavourites) {
  auto& m = Module();
  EXPECT_EQ(m.CheckAllState(), db::kAllChecked); // nothing unchecked in an empty table
  EXPECT_FALSE(m.AnyChecked());
  m.AddFavourite(Service("00001"), "00001");
  m.AddFavourite(Service("00001"), "00002");
  // The same state stands for no row checked, as here, and for one of two checked, as below.
  EXPECT_EQ(m.CheckAllState(), db::kSomeUnchecked);
  m.SetFavouriteChecked(2, 1);
  EXPECT_TRUE(m.AnyChecked());
  EXPECT_EQ(m.CheckAllState(), db::kSomeUnchecked);
  m.SetAllChecked(1);
  EXPECT_EQ(m.CheckAllState(), db::kAllChecked);
  m.SetAllChecked(0);
  EXPECT_FALSE(m.AnyChecked());
  // Each change is committed by the module, not by the window that asked for it.
  m.SetFavouriteChecked(1, 1);
  // A second connection sees only committed data. The sum of 1 therefore shows that the change to
  // favourite 1 was committed, and that SetAllChecked(0) was as well.
  SQLite::Database reader(DatabaseOf("SCUOLA00001").string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(reader.execAndGet("SELECT SUM(CHECKED) FROM PREFERITE").getInt(), 1);
}

TEST_F(BookkeepingTest, MembershipFlagsFollowTheOrderLines) {
  auto& m = Module();
  m.AddFavourite(Service("00001"), "00001");
  const int64_t order = m.CreateOrder();
  // The favourite's key is entered once in each place a flag looks at. Prints, specials and the
  // photo list hang on the order; the photo book page hangs on the book's own code.
  AddLine("STAMPE", order, "0000100001", 1, 1.0);
  AddLine("SPECIAL", order, "0000100001", 1, 1.0);
  db::Execute(m.Db(), "INSERT INTO LISTAFOTO (CODORDINE, CHIAVE) VALUES (:O, '0000100001')", {{"O", order}});
  db::Execute(m.Db(), "INSERT INTO FOTOLIBRI (CODORDINE) VALUES (:O)", {{"O", order}});
  const int64_t book = Scalar("SELECT CODICE FROM FOTOLIBRI").AsInteger();
  db::Execute(m.Db(), "INSERT INTO FOTOL (CODFOTOLIBRO, CHIAVE, COPERTINA) VALUES (:B, '0000100001', 0)",
              {{"B", book}});

  // Each call looks up whether the key occurs in the given order or book, and writes the answer to
  // its own column.
  m.UpdatePrintFlag("0000100001", order);
  m.UpdateSpecialFlag("0000100001", order);
  m.UpdateListFlag("0000100001", order);
  m.UpdateBookFlag("0000100001", book);
  EXPECT_EQ(Scalar("SELECT STAMPAIN || SPECIALEIN || LISTAIN || FOTOLIBROIN FROM PREFERITE").AsString(), "1111");

  // A line of another order, or a photo book other than the favourite's, does not count.
  m.UpdatePrintFlag("0000100001", order + 1);
  m.UpdateBookFlag("0000100001", book + 1);
  EXPECT_EQ(Scalar("SELECT STAMPAIN || SPECIALEIN || LISTAIN || FOTOLIBROIN FROM PREFERITE").AsString(), "0110");
  m.ClearFavouriteFlags();
  EXPECT_EQ(Scalar("SELECT STAMPAIN || SPECIALEIN || LISTAIN || FOTOLIBROIN FROM PREFERITE").AsString(), "0000");
}

TEST_F(BookkeepingTest, OrdersAreCreatedOpenWithNumberDateAndMode) {
  auto& m = Module();
  // -1 means that no order is open.
  EXPECT_EQ(m.OpenOrderCode(), -1);
  EXPECT_FALSE(m.HasOrders());
  ctx.OrderMode = true;
  // Taken before the order is created, as the lower end for its date. A date counts in days, so
  // 5.0 / 86400 allows five seconds.
  const files::TDateTime before = files::Now();
  const int64_t order = m.CreateOrder();
  EXPECT_EQ(order, m.OpenOrderCode());
  EXPECT_TRUE(m.HasOrders());
  db::DataSet& data = OrderData(order);
  EXPECT_EQ(data.Get("ORDERMODE").AsInteger(), 1);
  EXPECT_EQ(data.Get("CHIUSO").AsInteger(), 0);
  EXPECT_EQ(data.Get("NUMORDINE").AsString().size(), 10u);
  EXPECT_NEAR(data.Get("DATAORD").AsDateTime(), before, 5.0 / 86400);

  // Closing the order leaves none open, although it still exists. The next one is created with the
  // mode the context has at that moment.
  db::Execute(m.Db(), "UPDATE ORDINI SET CHIUSO = 1");
  EXPECT_EQ(m.OpenOrderCode(), -1);
  ctx.OrderMode = false;
  const int64_t second = m.CreateOrder();
  EXPECT_EQ(OrderData(second).Get("ORDERMODE").AsInteger(), 0);

  m.SetOrderMode(second, db::OrderMode::ShipTransfer);
  // With an empty customer table the result says Empty and carries -1 as the code.
  EXPECT_EQ(m.FirstCustomer().Empty, true);
  EXPECT_EQ(m.FirstCustomer().Code, -1);
  db::Execute(m.Db(), "INSERT INTO ANAGRAFICA (NOME) VALUES ('Anna'), ('Bruno')");
  const db::FirstCustomerResult first = m.FirstCustomer();
  EXPECT_FALSE(first.Empty);
  m.SetOrderCustomer(second, first.Code);
  // ShipTransfer is stored as 3, and the customer's code follows after the slash.
  EXPECT_EQ(
      Scalar("SELECT ORDERMODE || '/' || CLIENTE FROM ORDINI WHERE CODICE = " + std::to_string(second)).AsString(),
      "3/" + std::to_string(first.Code));
}

// Each kind's lines land in its own ORDINI columns and in no other kind's.
TEST_F(BookkeepingTest, EveryKindTotalsItsOwnTableIntoItsOwnColumns) {
  auto& m = Module();
  for (const db::ItemKind kind : db::kItemKinds) {
    const db::ItemKindInfo& info = db::Info(kind);
    SCOPED_TRACE(info.Table);
    // Each kind gets an order of its own, so lines entered for an earlier kind cannot count here.
    const int64_t order = m.CreateOrder();
    const std::string table = info.Table;
    // Kinds with an amount count copies: 2 + 1 = 3, worth 2 * 1.5 + 1 * 4 = 7. Kinds without one
    // count rows, and three are inserted. Both ways give 3, so one expectation serves all kinds.
    if (info.AmountColumn)
      db::Execute(m.Db(), "INSERT INTO " + table + " (CODORDINE, NUMEROCOPIE, PREZZO) VALUES (:O, 2, 1.5), (:O, 1, 4)",
                  {{"O", order}});
    else
      db::Execute(m.Db(), "INSERT INTO " + table + " (CODORDINE, CHIAVE) VALUES (:O, 'a'), (:O, 'b'), (:O, 'c')",
                  {{"O", order}});
    db::DataSet& data = OrderData(order);
    m.RecalcKindTotals(data, kind, order);
    for (const db::ItemKind other : db::kItemKinds) {
      const db::ItemKindInfo& o = db::Info(other);
      EXPECT_EQ(data.Get(o.CountColumn).AsInteger(), other == kind ? 3 : 0) << o.CountColumn;
      if (o.AmountColumn) {
        EXPECT_DOUBLE_EQ(data.Get(o.AmountColumn).AsFloat(), other == kind ? 7.0 : 0.0) << o.AmountColumn;
      }
    }
    // Adds to the stored totals without looking at the lines: 3 + 2 = 5 pieces and 7 + 1 = 8. No
    // line backs the extra amount, so RecalcKindAmount brings it back to 7.
    m.AddToKindTotals(data, kind, order, 2, 1.0);
    EXPECT_EQ(data.Get(info.CountColumn).AsInteger(), 5);
    if (info.AmountColumn) {
      EXPECT_DOUBLE_EQ(data.Get(info.AmountColumn).AsFloat(), 8.0);
      m.RecalcKindAmount(data, kind, order);
      EXPECT_DOUBLE_EQ(data.Get(info.AmountColumn).AsFloat(), 7.0);
    }
    // Closed before the next round creates its order, so that at most one is open at a time.
    db::Execute(m.Db(), "UPDATE ORDINI SET CHIUSO = 1 WHERE CODICE = :O", {{"O", order}});
  }
}

TEST_F(BookkeepingTest, KindTotalsWriteCountsAmountsAndTheTriggeredGrandTotals) {
  auto& m = Module();
  const int64_t order = m.CreateOrder();
  // The two lines make 5 copies and 2 * 1.25 + 3 * 2.0 = 8.5.
  AddLine("STAMPE", order, "a", 2, 1.25);
  AddLine("STAMPE", order, "b", 3, 2.0);
  // This second order is entered as closed and has the highest CODICE, which is how the next
  // statement finds it. Its 7 copies must not show up in the first order's totals.
  db::Execute(m.Db(), "INSERT INTO ORDINI (CHIUSO) VALUES (1)");
  AddLine("STAMPE", Scalar("SELECT max(CODICE) FROM ORDINI").AsInteger(), "c", 7, 9.0); // another order
  db::Execute(m.Db(), "INSERT INTO LISTAFOTO (CODORDINE, CHIAVE) VALUES (:O, 'a'), (:O, 'b'), (:O, 'c')",
              {{"O", order}});
  db::DataSet& data = OrderData(order);

  m.RecalcKindTotals(data, db::ItemKind::Prints, order);
  // The recalculation edits and posts the row itself, so the set is back in Browse and not left in
  // edit.
  EXPECT_EQ(data.State(), db::DataSetState::Browse);
  EXPECT_EQ(data.Get("TOTSTAMPE").AsInteger(), 5);
  EXPECT_DOUBLE_EQ(data.Get("IMPORTOSTAMPE").AsFloat(), 8.5);
  EXPECT_DOUBLE_EQ(data.Get("IMPORTOTOTALE").AsFloat(), 8.5); // read back after the triggers ran
  EXPECT_DOUBLE_EQ(data.Get("TOTALESPESE").AsFloat(), 8.5);

  // A photo list has a count but no price: three rows give 3, and the grand total stays at 8.5.
  m.RecalcKindTotals(data, db::ItemKind::PhotoLists, order);
  EXPECT_EQ(data.Get("TOTLISTA").AsInteger(), 3);
  EXPECT_DOUBLE_EQ(data.Get("IMPORTOTOTALE").AsFloat(), 8.5);

  db::DataSet missing(m.SQLite3Con(), "Select * From ORDINI where CODICE = :CODICE;");
  missing.SetParam("CODICE", order + 100);
  missing.Open();
  m.RecalcKindTotals(missing, db::ItemKind::Prints, order + 100); // no order row: nothing is inserted
  EXPECT_TRUE(missing.IsEmpty());
  // The two orders made above, and no third.
  EXPECT_EQ(Scalar("SELECT count(*) FROM ORDINI").AsInteger(), 2);

  // Changes the lines behind the module's back. RecalcKindAmount then gives (2 + 3) * 1 = 5 and
  // leaves the count alone; the last check reads the row from the database to see that the grand
  // total followed.
  db::Execute(m.Db(), "UPDATE STAMPE SET PREZZO = 1 WHERE CODORDINE = :O", {{"O", order}});
  m.RecalcKindAmount(data, db::ItemKind::Prints, order);
  EXPECT_DOUBLE_EQ(data.Get("IMPORTOSTAMPE").AsFloat(), 5.0);
  EXPECT_EQ(data.Get("TOTSTAMPE").AsInteger(), 5);
  EXPECT_DOUBLE_EQ(Scalar("SELECT TOTALESPESE FROM ORDINI WHERE CODICE = " + std::to_string(order)).AsFloat(), 5.0);
}
