// quorvi-studio order FILE: an order file as JSON, rows named.
#include "core/orders/ExportOrder.h"
#include "studio/Commands.h"

#include "FullOrderFixture.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace quorvi::test {
namespace {

using json = nlohmann::ordered_json;

class OrderCommandTest : public FullOrderFixture {};

TEST_F(OrderCommandTest, PrintsEverySectionWithNamedFields) {
  AddCustomer();
  MakeFullOrder();
  Run("UPDATE ORDINI SET DATAORD = '2026-12-15 17:40:12.345'");
  editor->Session().RefreshOrder();
  const std::string number = editor->Session().Ordini().Get("NUMORDINE").AsString();
  const auto file = dir / (number + ".epo");
  ASSERT_TRUE(orders::ExportOrder(editor->Session(), file));

  std::ostringstream out, err;
  ASSERT_EQ(studio::RunStudioCommand({"quorvi-studio", "order", file.string()}, out, err), 0) << err.str();
  const json dump = json::parse(out.str());
  std::vector<std::string> sections;
  for (const auto& [name, rows] : dump.items())
    sections.push_back(name);
  EXPECT_EQ(sections, (std::vector<std::string>{"ORDINE", "STAMPE", "FOTOLIBRI", "FOTOL_FL_001", "LISTAFOTO", "SPECIAL",
                                                "VIDEO", "ACCESSORI", "ANAGRAFICA"}));
  const json& order = dump["ORDINE"][0];
  EXPECT_EQ(order["key"], "Data");
  EXPECT_EQ(order["NUMORDINE"], number);
  EXPECT_EQ(order["DATAORD"], "2026-12-15 17:40:12.345");
  EXPECT_EQ(order["CHIUSO"], false);
  EXPECT_EQ(order["TOTSTAMPE"], 9);
  EXPECT_EQ(dump["STAMPE"][1]["key"], "ST_002");
  EXPECT_EQ(dump["STAMPE"][1]["CHIAVE"], "0004200002");
  EXPECT_EQ(dump["STAMPE"][1]["IMPORTO"], 1.10 * 3);
  EXPECT_EQ(dump["FOTOL_FL_001"][0]["COPERTINA"], true);
  EXPECT_EQ(dump["ANAGRAFICA"][0]["NOME"], "Niccolò");
  EXPECT_EQ(dump["ACCESSORI"][1]["DESCRIZIONE"], "Album");
}

TEST(OrderCommandErrors, UsageAndDamagedFile) {
  TempDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(studio::RunStudioCommand({"quorvi-studio", "order"}, out, err), 1);
  EXPECT_NE(err.str().find("order takes one file"), std::string::npos) << err.str();
  {
    files::TDataFile file(dir / "bad.epo");
    const std::vector<uint8_t> record(7, 0);
    file.Write("ORDINE", "Data", record.data(), record.size());
  }
  err.str("");
  EXPECT_EQ(studio::RunStudioCommand({"quorvi-studio", "order", (dir / "bad.epo").string()}, out, err), 1);
  EXPECT_NE(err.str().find("Invalid file format."), std::string::npos) << err.str();
}

} // namespace
} // namespace quorvi::test
