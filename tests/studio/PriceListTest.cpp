/*
 * Turns CSV and JSON item lists into price list files and checks the stored records, pictures and
 * keys by opening the result as a data file. Input passes through two stages, LoadPriceItems and
 * then PublishPriceList, and either may refuse it. The refusal tables run both stages on a fresh
 * folder for each case and expect the output folder not to exist at all. The first argument of
 * PublishPriceList selects the kind of list, which decides the file suffix and which rules apply
 * to an item.
 */
#include "studio/PriceList.h"
#include "core/files/DataFile.h"
#include "core/files/RecordBytes.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "core/files/Zlib.h"
#include "studio/Commands.h"
#include "studio/FileBytes.h"
#include "studio/Options.h"
#include "studio/RecordDump.h"
#include "studio/StudioTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sstream>

namespace quorvi::studio {
namespace {

namespace fs = std::filesystem;

// Reads one fixed-size record by its key and decodes it. The buffer starts zeroed, and a wrong
// length is reported with the code but does not stop the test, so the caller's field checks then
// fail too.
files::PriceListRecord ReadItem(const fs::path& file, const std::string& code) {
  files::TDataFile data(file, true);
  std::array<uint8_t, files::PriceListRecord::Size> bytes{};
  EXPECT_EQ(data.Read("DATI", code, bytes), static_cast<int>(bytes.size())) << code;
  return files::PriceListRecord::FromBytes(bytes);
}

// Csv is the whole text of the input file, Index the kind of list it is published as, and Message
// a fragment that the error text must contain.
struct Case {
  const char* Name;
  const char* Csv;
  int Index;
  const char* Message;
};

// Each list is refused with its message and nothing is written.
void ExpectRefused(std::span<const Case> cases) {
  for (const Case& c : cases) {
    test::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // it is loaded.
    std::ofstream(dir / "items.csv") << c.Csv;
    try {
      // Loading is inside the try as well: malformed CSV and values that break a rule of the list
      // are handled alike.
      PublishPriceList(c.Index, "SCUOLAVERDI", LoadPriceItems(dir / "items.csv"), dir / "quorvi");
      ADD_FAILURE() << c.Name << ": accepted";
    } catch (const ToolError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Name << ": " << e.what();
    }
    // The output folder did not exist before, so its absence shows that the input was refused
    // before the folder was made.
    EXPECT_FALSE(fs::exists(dir / "quorvi")) << c.Name;
  }
}

TEST(StudioPriceList, CsvItemsWithPicturesReadBack) {
  test::TempDir dir;
  // The CSV names this file without a folder, so it must be looked up beside the CSV and not in
  // the working directory.
  WriteFileBytes(dir / "book.jpg", test::SampleJpeg(4, 1200, 900));
  // The header is separated by semicolons, so the rows are too. The description contains a
  // semicolon and doubled quotes inside a quoted field, the empty line is skipped, and the last
  // row leaves the image column empty.
  std::ofstream(dir / "items.csv")
      << "code;name;description;pages;photos;price;image\n"
         "FB20;Fotolibro 20x20;\"Copertina rigida; carta \"\"lucida\"\"\";24;30;45.00;book.jpg\n"
         "\n"
         "FB30;Fotolibro 30x30;Tessuto;40;60;89.5;\n";
  const fs::path file = PublishPriceList(2, "STUDIOLUMEN", LoadPriceItems(dir / "items.csv"), dir / "quorvi");
  EXPECT_EQ(file, dir / "quorvi" / "STUDIOLUMENFL.lst");
  EXPECT_EQ(file, files::PriceListPath(dir / "quorvi", "STUDIOLUMEN", 2));

  const auto book = ReadItem(file, "FB20");
  EXPECT_EQ(book.CODFORMATO, "FB20");
  EXPECT_EQ(book.FORMATO, "Fotolibro 20x20");
  EXPECT_EQ(book.DESCRIZIONE, "Copertina rigida; carta \"lucida\"");
  EXPECT_EQ(book.PAGINE, 24);
  EXPECT_EQ(book.FOTO, 30);
  // PREVIEW tells whether the item has a picture: 1 for FB20, 0 for FB30 with its empty image
  // column.
  EXPECT_EQ(book.PREVIEW, 1);
  EXPECT_DOUBLE_EQ(book.PREZZO, 45.0);
  const auto other = ReadItem(file, "fb30"); // codes compare without regard to case
  EXPECT_EQ(other.PREVIEW, 0);
  EXPECT_DOUBLE_EQ(other.PREZZO, 89.5);

  files::TDataFile data(file, true);
  EXPECT_EQ(data.ListKeys("DATI"), (std::vector<std::string>{"FB20", "FB30"}));
  // Only items with a picture have an entry here, under the same key as their record in DATI.
  EXPECT_EQ(data.ListKeys("IMAGE"), std::vector<std::string>{"FB20"});
  // The picture is stored compressed and must be inflated before it is a JPEG. It was also scaled
  // down: 1200x900 becomes 600x450, keeping its proportions.
  const auto jpeg = files::Inflate(*data.ReadStream("IMAGE", "FB20"));
  EXPECT_TRUE(test::IsJpeg(jpeg));
  EXPECT_EQ(QImage::fromData(jpeg.data(), static_cast<int>(jpeg.size())).size(), QSize(600, 450));

  const auto dump = DumpRecordFile(file);
  // Two item records and one picture.
  EXPECT_EQ(dump["count"], 3);
  EXPECT_EQ(dump["records"][0]["layout"], "PriceListRecord");
}

// The sizes of prints go to offsets 321 and 325; a list without the columns, as every
// older input, leaves zeros there.
TEST(StudioPriceList, PrintSizesGoToTheSpareBytesAndOldInputKeepsZeros) {
  test::TempDir dir;
  std::ofstream(dir / "sized.csv") << "code,name,price,width_mm,height_mm\n"
                                      "S1015,Stampa 10x15,1.5,100,150\n"
                                      "S3020,Panoramica,4,300,200\n";
  std::ofstream(dir / "old.csv") << "code,name,description,pages,photos,price,image\nS1318,Stampa 13x18,,,,2.5,\n";
  std::ofstream(dir / "sized.json") << R"([{"code": "T3040", "name": "Tela", "price": 39, "width_mm": 300,
                                           "height_mm": 400}])";
  const fs::path sized = PublishPriceList(0, "SCUOLAVERDI", LoadPriceItems(dir / "sized.csv"), dir / "a");
  // The old layout has no size columns and leaves pages and photos empty, which is accepted for
  // this kind of list.
  const fs::path old = PublishPriceList(0, "SCUOLAVERDI", LoadPriceItems(dir / "old.csv"), dir / "b");
  const fs::path json = PublishPriceList(1, "SCUOLAVERDI", LoadPriceItems(dir / "sized.json"), dir / "c");

  // The raw bytes are read at fixed offsets because a round trip through PriceListRecord alone
  // would also pass if writing and reading were wrong in the same way.
  files::TDataFile data(sized, true);
  std::array<uint8_t, files::PriceListRecord::Size> raw{};
  ASSERT_EQ(data.Read("DATI", "S3020", raw), static_cast<int>(raw.size()));
  EXPECT_EQ(files::GetInt32(raw, 321), 300);
  EXPECT_EQ(files::GetInt32(raw, 325), 200);
  EXPECT_EQ(ReadItem(sized, "S1015").LARGHEZZAMM, 100);
  EXPECT_EQ(ReadItem(sized, "S1015").ALTEZZAMM, 150);
  EXPECT_EQ(ReadItem(old, "S1318").LARGHEZZAMM, 0);
  EXPECT_EQ(ReadItem(old, "S1318").ALTEZZAMM, 0);
  EXPECT_EQ(ReadItem(json, "T3040").ALTEZZAMM, 400);

  // The limits are tested one step outside: 2001 mm against 2000. An empty side next to a filled
  // one is refused, not taken as zero, and list 3 takes no sizes at all.
  const Case bad[] = {
      {"one side only", "code,name,price,width_mm,height_mm\nS1,Uno,1,100,\n", 0, "both width_mm and height_mm"},
      {"side past 2000 mm", "code,name,price,width_mm,height_mm\nS1,Uno,1,100,2001\n", 0, "height_mm"},
      {"negative side", "code,name,price,width_mm,height_mm\nS1,Uno,1,-5,100\n", 1, "width_mm"},
      {"size on an accessory", "code,name,price,width_mm,height_mm\nA1,Uno,1,100,100\n", 3,
       "only prints and special formats"},
  };
  ExpectRefused(bad);

  // The help gives the columns and where they go.
  std::ostringstream out, err;
  ASSERT_EQ(RunStudioCommand({"quorvi-studio", "--help"}, out, err), 0);
  for (const char* part : {"width_mm,height_mm", "offsets 321 (width) and 325 (height)", "RITAGLI/<line key>"})
    EXPECT_NE(out.str().find(part), std::string::npos) << part;
}

TEST(StudioPriceList, CsvFieldsFollowRfc4180) {
  test::TempDir dir;
  // Binary mode keeps \r\n as written, which the check of the two-line description depends on.
  std::ofstream(dir / "items.csv", std::ios::binary)
      << "code,name,description,price\r\n"
         "A1,\"Album, grande\",\"Due righe:\r\nla seconda \"\"citata\"\"\",12.5\r\n"
         "A2, Penna ,,1\r\n"
         "A3,\"\",\"\"\"\",2";
  const auto items = LoadPriceItems(dir / "items.csv");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Name, "Album, grande");
  // The line break inside the quotes stays \r\n; it is part of the field and does not end the
  // record.
  EXPECT_EQ(items[0].Description, "Due righe:\r\nla seconda \"citata\"");
  EXPECT_DOUBLE_EQ(items[0].Price, 12.5);
  EXPECT_EQ(items[1].Name, " Penna ") << "spaces belong to the field";
  EXPECT_EQ(items[1].Description, "");
  EXPECT_EQ(items[2].Name, "");
  // Four quotes in the input are an opening one, an escaped pair and a closing one, so one quote
  // is left.
  EXPECT_EQ(items[2].Description, "\"");
  EXPECT_DOUBLE_EQ(items[2].Price, 2.0) << "the last record needs no line break";

  // A record after a field spanning lines is numbered by the line it starts on.
  std::ofstream(dir / "bad.csv") << "code,name,price\nA1,\"Uno\nsu due\",1\nA2,Due\n";
  try {
    LoadPriceItems(dir / "bad.csv");
    ADD_FAILURE() << "accepted";
  } catch (const ToolError& e) {
    EXPECT_NE(std::string(e.what()).find("line 4 has 2 fields"), std::string::npos) << e.what();
  }
}

TEST(StudioPriceList, TheCommandReportsOnlyAListThatWasWritten) {
  test::TempDir dir;
  std::ofstream(dir / "items.csv") << "code,name,price\nA1,\"Uno,1\n";
  std::ostringstream out;
  // The command function is called directly, so the ToolError reaches the test; RunStudioCommand
  // would turn it into an exit code. The unclosed quote stops the load, and no success message may
  // have been printed by then.
  EXPECT_THROW(PriceListCommand({"--out", (dir / "quorvi").string(), "--identity", "SCUOLAVERDI", "--kind", "ST",
                                 "--items", (dir / "items.csv").string()},
                                out),
               ToolError);
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(fs::exists(dir / "quorvi"));
}

TEST(StudioPriceList, JsonItemsAndSharedList) {
  test::TempDir dir;
  // A JSON price may be a number or a string holding one, and the description may be missing.
  std::ofstream(dir / "items.json") << R"([{"code": "S1015", "name": "Stampa 10x15", "price": 1.5},
             {"code": "S2030", "name": "Stampa 20x30", "description": "Opaca", "price": "6.00"}])";
  const fs::path file = PublishPriceList(0, "SCUOLAVERDI", LoadPriceItems(dir / "items.json"), dir.Path());
  EXPECT_EQ(file.filename(), "SCUOLAVERDIST.lst");
  EXPECT_DOUBLE_EQ(ReadItem(file, "S1015").PREZZO, 1.5);
  EXPECT_EQ(ReadItem(file, "S2030").DESCRIZIONE, "Opaca");

  // The shared list takes no identity code: its file name is fixed, and the costs sit under the
  // key CS001 in a record of 16 bytes.
  const fs::path shared = PublishSharedList(7.9, 1.0, dir.Path());
  EXPECT_EQ(shared.filename(), "qrvlstcs.lst");
  files::TDataFile data(shared, true);
  std::array<uint8_t, files::ShippingCostRecord::Size> bytes{};
  ASSERT_EQ(data.Read("DATI", "CS001", bytes), 16);
  EXPECT_DOUBLE_EQ(files::ShippingCostRecord::FromBytes(bytes).ShipCost, 7.9);
  EXPECT_DOUBLE_EQ(files::ShippingCostRecord::FromBytes(bytes).SecondValue, 1.0);
  EXPECT_EQ(DumpRecordFile(shared)["records"][0]["layout"], "ShippingCost");
}

TEST(StudioPriceList, BadItemsWriteNothing) {
  const Case cases[] = {
      {"price not a number", "code,name,price\nS1015,Stampa,dodici\n", 0, "price 'dodici' is not a number"},
      {"field count", "code,name,price\nS1015,Stampa,1,50\n", 0, "has 4 fields"},
      {"price with a comma", "code;name;price\nS1015;Stampa;1,50\n", 0, "price '1,50' is not a number"},
      {"negative price", "code,name,price\nS1015,Stampa,-2\n", 0, "must not be negative"},
      {"price past the program's bound", "code,name,price\nS1015,Stampa,100000.01\n", 0, "from 0 to 100000"},
      {"book of more photos than a book takes", "code,name,pages,photos,price\nFB20,Libro,24,1001,40\n", 2,
       "from 1 to 1000 photos"},
      {"quote inside a bare field", "code,name,price\nA1,Uno \"x\",1\n", 0, "line 2: a quoted field"},
      {"open quote over the last lines", "code,name,price\nA1,Uno,1\nA2,\"Due,\n2\n", 0,
       "line 3: a quoted field is not closed"},
      {"long code", "code,name,price\nS10150,Stampa,1\n", 0, "at most 5 fit"},
      {"no name", "code,name,price\nS1015,,1\n", 0, "must not be empty"},
      {"code twice", "code,name,price\nA1,Uno,1\na1,Due,2\n", 0, "used twice"},
      {"book without pages", "code,name,price\nFB20,Libro,40\n", 2, "pages above 0"},
      {"missing picture", "code,name,price,image\nA1,Uno,1,none.jpg\n", 3, "no such file"},
      {"no items", "code,name,price\n", 1, "no items"},
      {"open quote", "code,name,price\nA1,\"Uno,1\n", 0, "not closed"},
  };
  ExpectRefused(cases);
  EXPECT_THROW(PriceListIndex("XX"), ToolError);
  // The relative path would lie in the working directory, so this call relies on the negative cost
  // being refused first.
  EXPECT_THROW(PublishSharedList(-1, 0, "unused"), ToolError);
}

} // namespace
} // namespace quorvi::studio
