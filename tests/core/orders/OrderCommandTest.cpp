// quorvi-studio order FILE: an order file as JSON, rows named.
#include "core/files/Zlib.h"
#include "core/orders/ExportOrder.h"
#include "core/orders/OrderFileReader.h"
#include "studio/Commands.h"
#include "studio/PreviewPackage.h"

#include "FullOrderFixture.h"

#include <nlohmann/json.hpp>

#include <QImage>

#include <sstream>

namespace quorvi::test {
namespace {

using json = nlohmann::ordered_json;

// Each test exports an order into the temporary folder, runs the command on that file in-process
// and inspects the printed JSON. The json alias is ordered_json, which keeps names in the order
// they were printed, so the order of the sections can be compared as well as their content.
class OrderCommandTest : public FullOrderFixture {
protected:
  // What `quorvi-studio order` prints for the file.
  static json Dump(const std::filesystem::path& file) {
    std::ostringstream out, err;
    EXPECT_EQ(studio::RunStudioCommand({"quorvi-studio", "order", file.string()}, out, err), 0) << err.str();
    // With exceptions switched off, output that is no JSON gives a discarded value instead of a
    // thrown parse error.
    return json::parse(out.str(), nullptr, false);
  }
  static std::vector<std::string> SectionNames(const json& dump) {
    std::vector<std::string> sections;
    for (const auto& [name, rows] : dump.items())
      sections.push_back(name);
    return sections;
  }
};

TEST_F(OrderCommandTest, PrintsEverySectionWithNamedFields) {
  AddCustomer();
  MakeFullOrder();
  // The update goes straight to the table, past the open session, so RefreshOrder follows before
  // the session is exported. The milliseconds are there to show that they survive the trip through
  // the file.
  Run("UPDATE ORDINI SET DATAORD = '2026-12-15 17:40:12.345'");
  editor->Session().RefreshOrder();
  const std::string number = editor->Session().Ordini().Get("NUMORDINE").AsString();
  const auto file = dir / (number + ".epo");
  ASSERT_TRUE(orders::ExportOrder(editor->Session(), file));

  json dump;
  ASSERT_NO_FATAL_FAILURE(dump = Dump(file));
  const std::vector<std::string> sections = SectionNames(dump);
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
  // Written as a product because the comparison is exact: in doubles 1.10 * 3 is
  // 3.3000000000000003, which is not the literal 3.3.
  EXPECT_EQ(dump["STAMPE"][1]["IMPORTO"], 1.10 * 3);
  EXPECT_EQ(dump["FOTOL_FL_001"][0]["COPERTINA"], true);
  EXPECT_EQ(dump["ANAGRAFICA"][0]["NOME"], "Niccolò");
  EXPECT_EQ(dump["ACCESSORI"][1]["DESCRIZIONE"], "Album");
}

// Formats with a size get one RITAGLI record per line whose proof is stored, under the
// line's key; the sections before it stay as they were, and the reader reads both.
TEST_F(OrderCommandTest, FramingTravelsInItsOwnSectionByLineKey) {
  MakeFullOrder();
  const auto file = dir / "framed.epo";
  // The baseline, exported before the formats get a size and before any proof is stored. The
  // framed file is compared with it at the end.
  ASSERT_TRUE(orders::ExportOrder(editor->Session(), dir / "plain.epo"));
  EXPECT_EQ(orders::ReadOrderFile(dir / "plain.epo").Find("RITAGLI"), nullptr) << "no format has a size";

  // The last two numbers give each format its size: 100 by 150 for the print, 200 by 200 for the
  // special print. The expected frames below follow from these proportions.
  WritePriceList(ctx.PriceListPath(0), {{"P11", "11x15", 1.10, 0, 0, 100, 150}});
  WritePriceList(ctx.PriceListPath(1), {{"S01", "Tazza", 12.00, 0, 0, 200, 200}});
  ctx.ProofsFolder = dir / "qvprovini";
  std::filesystem::create_directories(ctx.ProofsFolder);
  {
    // The inner block destroys the package object before the export looks for the proofs. The file
    // name starts with the service number, 00042, the same five digits that open the keys of the
    // lines.
    files::TDataFile package(ctx.ProofsFolder / "00042Provini.qrv");
    for (const auto& [photo, size] :
         {std::pair{"00001", QSize(640, 480)}, {"00002", QSize(480, 640)}, {"00004", QSize(640, 480)}}) {
      QImage proof(size, QImage::Format_RGB32);
      proof.fill(Qt::darkCyan);
      // A proof is stored as a JPEG that is then deflated, so both steps are needed for it to be
      // read back.
      const auto packed = files::Deflate(studio::EncodeJpeg(proof, 80));
      package.Write("IMAGE", photo, packed.data(), packed.size());
    }
    // A damaged proof only leaves its line unframed.
    const auto damaged = files::Deflate(std::vector<uint8_t>{0xFF, 0xD8, 0x00, 0x01});
    package.Write("IMAGE", "00003", damaged.data(), damaged.size());
  }
  db::DataSet& prints = editor->Session().Stampe();
  // SetFrame and Save name only the kind of print, so the line they work on is the one Locate has
  // made current. Each frame is saved before the cursor moves to the next line.
  ASSERT_TRUE(prints.Locate("CHIAVE", db::Value("0004200001")));
  ASSERT_TRUE(editor->Prints().SetFrame(orders::PrintKind::Prints, orders::FrameMode::Fill, 0.0));
  ASSERT_TRUE(editor->Prints().Save(orders::PrintKind::Prints));
  ASSERT_TRUE(prints.Locate("CHIAVE", db::Value("0004200002")));
  ASSERT_TRUE(editor->Prints().SetFrame(orders::PrintKind::Prints, orders::FrameMode::Fit, 0.8));
  ASSERT_TRUE(editor->Prints().Save(orders::PrintKind::Prints));
  ASSERT_TRUE(orders::ExportOrder(editor->Session(), file));

  json dump;
  ASSERT_NO_FATAL_FAILURE(dump = Dump(file));
  const std::vector<std::string> sections = SectionNames(dump);
  EXPECT_EQ(sections, (std::vector<std::string>{"ORDINE", "STAMPE", "FOTOLIBRI", "FOTOL_FL_001", "LISTAFOTO", "SPECIAL",
                                                "VIDEO", "ACCESSORI", "RITAGLI"}));
  // ST_001 fills a 3:2 format, turned to match the landscape photo: the full width of 640 needs
  // 640 / 1.5 = 426.7, rounded to 427 rows, and offset 0.0 puts them at the top. ST_002 is fitted,
  // so its record covers the whole 480 by 640 photo. SP_001 was never framed by hand: the square
  // takes the full height of 480 and is centred, X = (640 - 480) / 2 = 80.
  const json expected = json::parse(R"([
    {"key": "ST_001", "MODO": 0, "X": 0, "Y": 0, "LARGHEZZA": 640, "ALTEZZA": 427, "LARGHEZZAFOTO": 640,
     "ALTEZZAFOTO": 480},
    {"key": "ST_002", "MODO": 1, "X": 0, "Y": 0, "LARGHEZZA": 480, "ALTEZZA": 640, "LARGHEZZAFOTO": 480,
     "ALTEZZAFOTO": 640},
    {"key": "SP_001", "MODO": 0, "X": 80, "Y": 0, "LARGHEZZA": 480, "ALTEZZA": 480, "LARGHEZZAFOTO": 640,
     "ALTEZZAFOTO": 480}])");
  EXPECT_EQ(dump["RITAGLI"], expected) << "photo 3's proof is damaged, so no record";

  // Everything else reads as from the order file without the section.
  json plain = json::parse([&] {
    std::ostringstream o, e;
    studio::RunStudioCommand({"quorvi-studio", "order", (dir / "plain.epo").string()}, o, e);
    return o.str();
  }());
  json framed = dump;
  // Once the extra section is removed the two dumps must be equal, and equality of ordered_json
  // also takes in the order of names.
  framed.erase("RITAGLI");
  EXPECT_EQ(framed, plain);
  // A reader that looks records up by key, as the studio's does, finds the line as before.
  files::TDataFile data(file, true);
  std::array<uint8_t, 108> line{};
  // Read returns the number of bytes, so 108 shows that the line's record has kept its length and
  // that framing was not appended to it.
  EXPECT_EQ(data.Read("STAMPE", "ST_002", line), 108);
}

TEST(OrderCommandErrors, UsageAndDamagedFile) {
  TempDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(studio::RunStudioCommand({"quorvi-studio", "order"}, out, err), 1);
  EXPECT_NE(err.str().find("order takes one file"), std::string::npos) << err.str();
  {
    files::TDataFile file(dir / "bad.epo");
    // The section and key are the ones an order has, and the package itself is well formed. Only
    // the length of the record, 7 bytes, is wrong, so the error comes from reading the record.
    const std::vector<uint8_t> record(7, 0);
    file.Write("ORDINE", "Data", record.data(), record.size());
  }
  // Emptied so that the search below cannot match text left by the first command.
  err.str("");
  EXPECT_EQ(studio::RunStudioCommand({"quorvi-studio", "order", (dir / "bad.epo").string()}, out, err), 1);
  EXPECT_NE(err.str().find("Invalid file format."), std::string::npos) << err.str();
}

} // namespace
} // namespace quorvi::test
