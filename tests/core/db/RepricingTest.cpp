/*
 * Runs the re-pricing of orders against price lists written into the identity folder and checks
 * line prices, order totals and the stored flags. A test fills an order through AddLine, sets the
 * order's amounts by hand where totals matter, writes lists and flags, calls the module and reads
 * the result back. The flags say which lists count; they are cleared after a complete run and kept
 * when a damaged list stops it. Lines read through Prices need 2 copies, since it checks the
 * amount as twice the price.
 */
#include "core/files/DataFile.h"
#include "core/orders/PriceList.h"

#include <fstream>
#include <map>

#include "core/db/DbFixture.h"
#include "core/orders/PriceListFixture.h"

using namespace quorvi;
using quorvi::test::DbFixture;
using quorvi::test::WritePriceList;

namespace {

class RepricingTest : public DbFixture {
protected:
  void SetUp() override { SetUpContext({"SCUOLA00001", "SCUOLA00002", "SCUOLANODB"}); }

  // Table and column names cannot be bound as SQL parameters, so they are joined into the text
  // while the values are bound. Nothing is committed here.
  void AddLine(db::Tdm_Main& m, const char* table, const char* codeColumn, int64_t order, const std::string& code,
               int copies, double price) {
    db::Execute(m.Db(),
                std::string("INSERT INTO ") + table + " (CODORDINE, " + codeColumn +
                    ", NUMEROCOPIE, PREZZO) VALUES (:O, :C, :N, :P)",
                {{"O", order}, {"C", code}, {"N", copies}, {"P", price}});
  }
  // Line prices of one table, by code.
  std::map<std::string, double> Prices(const std::string& table, const char* codeColumn, int64_t order) {
    std::map<std::string, double> out;
    db::Statement s(Module().Db(),
                    "SELECT " + std::string(codeColumn) + ", PREZZO, IMPORTO FROM " + table + " WHERE CODORDINE = :O");
    s.Bind(db::Params{{"O", order}});
    while (s.Step()) {
      // Keyed by code, so two lines with the same code would leave only the later one.
      out[s.Column(0).AsString()] = s.Column(1).AsFloat();
      EXPECT_DOUBLE_EQ(s.Column(2).AsFloat(), s.Column(1).AsFloat() * 2) << "amount follows the price";
    }
    return out;
  }
  double OrderValue(const char* column, int64_t order) {
    return Scalar(std::string("SELECT ") + column + " FROM ORDINI WHERE CODICE = " + std::to_string(order)).AsFloat();
  }
};

} // namespace

TEST_F(RepricingTest, OpenOrdersTakeTheNewPricesOfTheFlaggedLists) {
  const auto list = [&](const char* suffix) {
    return ctx.IdentityFolder / (std::string("SCUOLA00001") + suffix + ".lst");
  };
  // The name ties a list to an identity and a kind of line: the identity's code, then ST, FL or
  // AC.
  WritePriceList(list("ST"), {{"A1", "10x15", 2.5}, {"B2", "Omaggio", 0.0}, {"C3", "20x30", 4.0}});
  WritePriceList(list("FL"), {{"L1", "Libro", 99.0}});
  WritePriceList(list("AC"), {{"X1", "Tazza", 8.0}});
  // An older second identity with an open order and unchanged lists.
  WritePriceList(ctx.IdentityFolder / "SCUOLA00002ST.lst", {{"A1", "10x15", 7.0}});

  // The second identity's database, with only a closed order.
  ctx.DatabaseFile = DatabaseOf("SCUOLA00002");
  int64_t closedOrder;
  {
    db::Tdm_Main second(ctx);
    second.OpenDatabase();
    closedOrder = second.CreateOrder();
    // The list written above says 7.00 for A1, so this 1.00 would change if closed orders were
    // re-priced.
    AddLine(second, "STAMPE", "CODFORMATO", closedOrder, "A1", 2, 1.0);
    db::Execute(second.Db(), "UPDATE ORDINI SET CHIUSO = 1");
  }

  // Set back before Module() is first called, because that call opens the database named here.
  ctx.DatabaseFile = DatabaseOf("SCUOLA00001");
  auto& m = Module();
  const int64_t order = m.CreateOrder();
  AddLine(m, "STAMPE", "CODFORMATO", order, "a1", 2, 1.0);    // code in another letter case
  AddLine(m, "STAMPE", "CODFORMATO", order, "B2", 2, 3.0);    // list says 0.00
  AddLine(m, "STAMPE", "CODFORMATO", order, "ZZ", 2, 5.0);    // not in the list
  AddLine(m, "FOTOLIBRI", "MODNUMBER", order, "L1", 2, 50.0); // list not flagged
  AddLine(m, "ACCESSORI", "CODACCESSORIO", order, "X1", 2, 6.0);
  // The amounts match the lines at 2 copies each: (1 + 3 + 5) x 2 = 18, 50 x 2 = 100 and 6 x 2 =
  // 12.
  db::Execute(m.Db(),
              "UPDATE ORDINI SET IMPORTOSTAMPE = 18, IMPORTOLIBRI = 100, IMPORTOACCESSORI = 12, "
              "SHIPPINGCOST = 5 WHERE CODICE = :O",
              {{"O", order}});
  m.CommitRetaining();

  // The first flag is for the prints and the fourth for the accessories; the books' list exists
  // but is not flagged, so its 99.00 must not be used.
  ctx.PriceUpdate = {1, 0, 0, 1, 0};
  ctx.PriceUpdatePending = true;
  files::WritePriceUpdate(ctx.MainDataFile, ctx.PriceUpdate);
  m.RepriceOpenOrders(orders::PriceListFiles(ctx.IdentityFolder));

  // The map sorts by character code, so a1 comes after the capitals; the line keeps the code as it
  // was stored.
  EXPECT_EQ(Prices("STAMPE", "CODFORMATO", order),
            (std::map<std::string, double>{{"B2", 0.0}, {"ZZ", 5.0}, {"a1", 2.5}}));
  EXPECT_EQ(Prices("FOTOLIBRI", "MODNUMBER", order), (std::map<std::string, double>{{"L1", 50.0}}));
  EXPECT_EQ(Prices("ACCESSORI", "CODACCESSORIO", order), (std::map<std::string, double>{{"X1", 8.0}}));
  // Prints come to (2.5 + 0 + 5) x 2 = 15 and accessories to 8 x 2 = 16; with the books' 100 that
  // is 131, and 136 with shipping of 5.
  EXPECT_DOUBLE_EQ(OrderValue("IMPORTOSTAMPE", order), 15.0);
  EXPECT_DOUBLE_EQ(OrderValue("IMPORTOLIBRI", order), 100.0);
  EXPECT_DOUBLE_EQ(OrderValue("IMPORTOACCESSORI", order), 16.0);
  EXPECT_DOUBLE_EQ(OrderValue("IMPORTOTOTALE", order), 131.0);
  EXPECT_DOUBLE_EQ(OrderValue("TOTALESPESE", order), 136.0);

  // The closed order of the other identity is untouched; the identity without a
  // database still has none; the flags are cleared; the module is back on its database.
  {
    SQLite::Database second(DatabaseOf("SCUOLA00002").string(), SQLite::OPEN_READONLY);
    EXPECT_DOUBLE_EQ(second.execAndGet("SELECT PREZZO FROM STAMPE").getDouble(), 1.0);
  }
  EXPECT_FALSE(std::filesystem::exists(DatabaseOf("SCUOLANODB")));
  EXPECT_FALSE(ctx.PriceUpdatePending);
  EXPECT_EQ(files::ReadPriceUpdate(ctx.MainDataFile), (files::PriceUpdateFlags{0, 0, 0, 0, 0}));
  EXPECT_EQ(m.SQLite3Con().FileName(), DatabaseOf("SCUOLA00001"));
  EXPECT_TRUE(m.SQLPreferite().Active());
}

TEST_F(RepricingTest, FlagsAreClearedEvenWithoutAnyOpenOrder) {
  auto& m = Module();
  ctx.PriceUpdate = {1, 1, 1, 1, 0};
  files::WritePriceUpdate(ctx.MainDataFile, ctx.PriceUpdate);
  m.RepriceOpenOrders(orders::PriceListFiles(ctx.IdentityFolder));
  EXPECT_EQ(files::ReadPriceUpdate(ctx.MainDataFile), (files::PriceUpdateFlags{0, 0, 0, 0, 0}));
  EXPECT_FALSE(m.HasOrders());
  // Missing lists were not created by looking prices up in them.
  EXPECT_FALSE(std::filesystem::exists(ctx.IdentityFolder / "SCUOLA00001ST.lst"));
}

TEST_F(RepricingTest, DamagedListStopsTheRunAndKeepsTheFlags) {
  auto& m = Module();
  const int64_t order = m.CreateOrder();
  AddLine(m, "STAMPE", "CODFORMATO", order, "A1", 1, 1.0);
  m.CommitRetaining();
  { std::ofstream(ctx.IdentityFolder / "SCUOLA00001ST.lst", std::ios::binary) << std::string(200, 'x'); }
  ctx.PriceUpdate = {1, 0, 0, 0, 0};
  files::WritePriceUpdate(ctx.MainDataFile, ctx.PriceUpdate);
  EXPECT_THROW(m.RepriceOpenOrders(orders::PriceListFiles(ctx.IdentityFolder)), files::InvalidFileFormat);
  // The flags stay in the data file, so the request for new prices is not lost with the failed
  // run.
  EXPECT_EQ(files::ReadPriceUpdate(ctx.MainDataFile), (files::PriceUpdateFlags{1, 0, 0, 0, 0}));
  ASSERT_TRUE(m.SQLite3Con().IsOpen());
  EXPECT_DOUBLE_EQ(Scalar("SELECT PREZZO FROM STAMPE").AsFloat(), 1.0);
}

// One order is one unit: prints re-priced before the specials' list turned out damaged
// are put back, totals and all.
TEST_F(RepricingTest, AListDamagedPartWayLeavesTheOrderAsItWas) {
  auto& m = Module();
  const int64_t order = m.CreateOrder();
  AddLine(m, "STAMPE", "CODFORMATO", order, "A1", 2, 1.0);
  AddLine(m, "SPECIAL", "CODFORMATO", order, "T1", 2, 3.0);
  db::Execute(m.Db(), "UPDATE ORDINI SET IMPORTOSTAMPE = 2, IMPORTOSPECIALI = 6 WHERE CODICE = :O", {{"O", order}});
  m.CommitRetaining();
  // This list is good and would raise the prints' amount from 2 to 5, which makes a partial change
  // visible below.
  WritePriceList(ctx.IdentityFolder / "SCUOLA00001ST.lst", {{"A1", "10x15", 2.5}});
  { std::ofstream(ctx.IdentityFolder / "SCUOLA00001SP.lst", std::ios::binary) << std::string(200, 'x'); }
  ctx.PriceUpdate = {1, 1, 1, 1, 0};

  EXPECT_THROW(m.RepriceOrder(order, "SCUOLA00001", orders::PriceListFiles(ctx.IdentityFolder)),
               files::InvalidFileFormat);
  EXPECT_EQ(Prices("STAMPE", "CODFORMATO", order), (std::map<std::string, double>{{"A1", 1.0}}));
  EXPECT_DOUBLE_EQ(OrderValue("IMPORTOSTAMPE", order), 2.0);
  // Reopening reads the prices from the file, so a change committed before the failure would show
  // here.
  m.CloseDatabase();
  m.OpenDatabase();
  EXPECT_EQ(Prices("STAMPE", "CODFORMATO", order), (std::map<std::string, double>{{"A1", 1.0}})) << "nothing committed";
}
