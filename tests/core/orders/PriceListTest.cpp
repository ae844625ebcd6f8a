/*
 * Writes small price lists to a temporary folder and reads them back as tables, single prices,
 * shipping costs and preview pictures. The tests keep three outcomes apart: a file or code that is
 * missing gives an empty or default result, an item at price zero is a real offer, and damaged
 * content throws. Reading must not create a file that was absent. Codes are found without regard
 * to case throughout.
 */
#include "core/orders/PriceList.h"

#include "core/orders/PriceListFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;
using quorvi::test::TempDir;
using quorvi::test::WritePriceList;

namespace {

// Walks the whole table, so afterwards the cursor rests on the last row; callers that need the
// first one must go back themselves.
std::vector<std::string> Column(db::MemTable& table, const char* field) {
  std::vector<std::string> out;
  for (table.First(); !table.Eof(); table.Next())
    out.push_back(table.Get(field).AsString());
  return out;
}

class PriceListTest : public ::testing::Test {
protected:
  TempDir dir;
  std::filesystem::path list = dir / "SCUOLA00001ST.lst";
};

} // namespace

TEST_F(PriceListTest, TablesAreSortedByNameOrForAccessoriesByCode) {
  // The items are written in neither of the two expected orders. The mixed case matters too:
  // sorted by bytes, "alfa" would come after "Zeta" and "a1" after "C0".
  WritePriceList(list, {{"B2", "Zeta", 1.0, 12, 20}, {"a1", "alfa", 2.0}, {"C0", "Beta", 3.0}});
  db::MemTable table;
  orders::FillPriceTable(table, list, db::ItemKind::Prints);
  EXPECT_EQ(Column(table, "FORMATO"), (std::vector<std::string>{"alfa", "Beta", "Zeta"}));
  EXPECT_EQ(table.RecNo(), 3);
  table.First();
  // The column exists for prints as well, though its values are null; for accessories the table
  // has no such column at all.
  EXPECT_EQ(table.FieldIndex("PAGINE"), 3);
  table.Locate("CODFORMATO", "B2");
  EXPECT_TRUE(table.Get("PAGINE").IsNull()); // a print list shows no pages
  EXPECT_DOUBLE_EQ(table.Get("PREZZO").AsFloat(), 1.0);

  orders::FillPriceTable(table, list, db::ItemKind::PhotoBooks);
  table.Locate("CODFORMATO", "B2");
  EXPECT_EQ(table.Get("PAGINE").AsInteger(), 12);
  EXPECT_EQ(table.Get("FOTO").AsInteger(), 20);

  orders::FillPriceTable(table, list, db::ItemKind::Accessories);
  // Filling a table again puts it back on its first row, wherever the cursor stood before.
  EXPECT_EQ(table.RecNo(), 1);
  EXPECT_EQ(Column(table, "CODFORMATO"), (std::vector<std::string>{"a1", "B2", "C0"}));
  EXPECT_FALSE(table.HasField("PAGINE"));
}

TEST_F(PriceListTest, PricesByCodeIgnoringCase) {
  WritePriceList(list, {{"A1", "10x15", 0.35}, {"FREE", "Omaggio", 0.0}});
  EXPECT_DOUBLE_EQ(orders::ReadListPrice(list, "a1"), 0.35);
  EXPECT_DOUBLE_EQ(orders::ReadListPrice(list, "FREE"), 0.0);
  // -1 means the code is not in the list. It cannot be 0, since that is the price of a free item,
  // which also counts among those offered.
  EXPECT_DOUBLE_EQ(orders::ReadListPrice(list, "ZZ"), -1.0);
  EXPECT_EQ(orders::LoadPriceList(list, db::ItemKind::Prints).Offered.size(), 2u);
}

TEST_F(PriceListTest, MissingListsReadAsEmptyAndAreNotCreated) {
  const auto missing = dir / "none.lst";
  db::MemTable table;
  orders::FillPriceTable(table, missing, db::ItemKind::Prints);
  EXPECT_TRUE(table.Active());
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_DOUBLE_EQ(orders::ReadListPrice(missing, "A1"), -1.0);
  EXPECT_DOUBLE_EQ(orders::ReadShippingCosts(missing).ShipCost, 0.0);
  EXPECT_FALSE(orders::LoadListPreview(missing, "A1"));
  // Checked after all the readers above, so it covers each of them: none may leave an empty file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(PriceListTest, ShippingCostAndPreviews) {
  const auto shared = dir / "qrvlstcs.lst";
  {
    // The block ends the life of the writing object before the file is opened for reading; the
    // same holds for the pictures below.
    files::TDataFile file(shared);
    files::ShippingCostRecord costs;
    costs.ShipCost = 7.9;
    costs.SecondValue = 1.5;
    file.Write("DATI", "CS001", costs.ToBytes());
  }
  const files::ShippingCostRecord read = orders::ReadShippingCosts(shared);
  EXPECT_DOUBLE_EQ(read.ShipCost, 7.9);
  EXPECT_DOUBLE_EQ(read.SecondValue, 1.5);

  WritePriceList(list, {{"A1", "10x15", 1.0}});
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};
  {
    files::TDataFile file(list);
    // Pictures are stored deflated and come back as the original bytes, looked up by "a1" although
    // written under "A1".
    const auto packed = files::Deflate(jpeg);
    file.Write("IMAGE", "A1", packed.data(), packed.size());
    file.Write("IMAGE", "BAD", "not zlib", 8);
  }
  EXPECT_EQ(orders::LoadListPreview(list, "a1"), jpeg);
  EXPECT_FALSE(orders::LoadListPreview(list, "B2"));
  // A picture that cannot be unpacked throws, whereas a code without a picture, like B2 above,
  // just gives nothing.
  EXPECT_THROW(orders::LoadListPreview(list, "BAD"), files::ZlibError);
}

TEST_F(PriceListTest, DamagedListIsReportedAsSuch) {
  { std::ofstream(list, std::ios::binary) << std::string(300, '\x01'); }
  db::MemTable table;
  // The damage must surface as an error: an empty table or a price of -1 would look like a list
  // that simply has no such item.
  EXPECT_THROW(orders::FillPriceTable(table, list, db::ItemKind::Prints), files::InvalidFileFormat);
  EXPECT_THROW(orders::ReadListPrice(list, "A1"), files::InvalidFileFormat);
}
