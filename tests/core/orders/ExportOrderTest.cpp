// The order file: written from a real order, read back, byte layout, cuts and failures.
#include "core/orders/ExportOrder.h"
#include "core/files/RecordBytes.h"

#include "FullOrderFixture.h"

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quorvi::test {
namespace {

namespace fs = std::filesystem;
using orders::FieldType;

// Reads the raw bytes, so that two states of a file can be compared without the order reader.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ExportOrderTest : public FullOrderFixture {
protected:
  // Names the file after the order number. A failed export is recorded as a test failure, but the
  // path is still returned and the test goes on.
  fs::path Export() {
    const fs::path file = dir / (editor->Session().Ordini().Get("NUMORDINE").AsString() + ".epo");
    EXPECT_TRUE(orders::ExportOrder(editor->Session(), file));
    return file;
  }

  // Fetches one record as bytes, past the layout tables that writer and reader share. An absent
  // key gives an empty vector, so check the size before indexing into it.
  std::vector<uint8_t> Raw(const fs::path& file, const char* section, const char* key) {
    files::TDataFile data(file, true);
    return data.ReadStream(section, key).value_or(std::vector<uint8_t>{});
  }

  // The file's rows of a section against the database's rows of its table.
  void ExpectRows(const orders::OrderFileContents& contents, const char* section, const std::string& sql) {
    SCOPED_TRACE(section);
    db::DataSet rows(module->SQLite3Con(), sql);
    rows.Open();
    const orders::OrderFileSection* found = contents.Find(section);
    ASSERT_NE(found, nullptr);
    // Rows are compared by position, so the SQL passed in must sort them as the file does. The
    // counts have to agree before the loop indexes both sides.
    ASSERT_EQ(found->Rows.size(), static_cast<size_t>(rows.RecordCount()));
    for (int i = 0; i < rows.RecordCount(); ++i) {
      // The layout drives the comparison: a table column that the record does not carry is not
      // checked.
      for (const orders::FieldLayout& field : found->Layout->Fields) {
        SCOPED_TRACE(field.Name);
        const db::Value& stored = rows.At(i, rows.FieldIndex(field.Name));
        const db::Value& read = found->Rows[i].Get(field.Name);
        switch (field.Type) {
        case FieldType::Int32:
        case FieldType::Bool: EXPECT_EQ(read.AsInteger(), stored.AsInteger()); break;
        // Compared exactly, because a double has to pass through the file without rounding.
        case FieldType::Double: EXPECT_EQ(read.AsFloat(), stored.AsFloat()); break;
        // Dates are counted in days, so 1e-8 is about 0.86 milliseconds: enough for the conversion
        // from text, too little to hide a lost millisecond.
        case FieldType::Date: EXPECT_NEAR(read.AsFloat(), stored.AsDateTime(), 1e-8); break;
        case FieldType::Text: EXPECT_EQ(read.AsString(), stored.AsString()); break;
        }
      }
    }
  }
};

TEST_F(ExportOrderTest, RealOrderReadsBackAsTheDatabaseRows) {
  AddCustomer();
  MakeFullOrder();
  Run("UPDATE ORDINI SET DATAORD = '2026-12-15 17:40:12.345', NOTE = 'Consegna al mattino'");
  editor->Session().RefreshOrder();
  const fs::path file = Export();
  const orders::OrderFileContents contents = orders::ReadOrderFile(file);

  std::vector<std::string> sections;
  for (const auto& section : contents.Sections)
    sections.push_back(section.Name);
  // The order of the sections is part of the check. A book's photos get a section of their own,
  // named after the book's key: FL_001 leads to FOTOL_FL_001.
  EXPECT_EQ(sections, (std::vector<std::string>{"ORDINE", "STAMPE", "FOTOLIBRI", "FOTOL_FL_001", "LISTAFOTO", "SPECIAL",
                                                "VIDEO", "ACCESSORI", "ANAGRAFICA"}));
  std::vector<std::string> keys;
  for (const auto& row : contents.Find("STAMPE")->Rows)
    keys.push_back(row.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ST_001", "ST_002", "ST_003"}));
  EXPECT_EQ(contents.Find("FOTOLIBRI")->Rows[0].Key, "FL_001");
  EXPECT_EQ(contents.Find("FOTOL_FL_001")->Rows.back().Key, "FO_020");

  const std::string order = std::to_string(editor->OrderCode());
  ExpectRows(contents, "ORDINE", "SELECT * FROM ORDINI WHERE CODICE = " + order);
  ExpectRows(contents, "STAMPE", "SELECT * FROM STAMPE WHERE CODORDINE = " + order + " ORDER BY CHIAVE");
  ExpectRows(contents, "FOTOLIBRI", "SELECT * FROM FOTOLIBRI WHERE CODORDINE = " + order);
  ExpectRows(contents, "FOTOL_FL_001",
             "SELECT * FROM FOTOL WHERE CODFOTOLIBRO = (SELECT CODICE FROM FOTOLIBRI WHERE CODORDINE = " + order +
                 ") ORDER BY FOTO");
  ExpectRows(contents, "LISTAFOTO", "SELECT * FROM LISTAFOTO WHERE CODORDINE = " + order + " ORDER BY FOTO");
  ExpectRows(contents, "SPECIAL", "SELECT * FROM SPECIAL WHERE CODORDINE = " + order + " ORDER BY CHIAVE");
  ExpectRows(contents, "VIDEO", "SELECT * FROM VIDEO WHERE CODORDINE = " + order + " ORDER BY SERVIZIO");
  ExpectRows(contents, "ACCESSORI", "SELECT * FROM ACCESSORI WHERE CODORDINE = " + order + " ORDER BY CODACCESSORIO");
  ExpectRows(contents, "ANAGRAFICA",
             "SELECT * FROM ANAGRAFICA WHERE CODICE = (SELECT CLIENTE FROM ORDINI WHERE CODICE = " + order + ")");
  // In binary, 1.10 * 3 is slightly more than 3.3. The file must carry that very value, not one
  // rounded to cents.
  EXPECT_EQ(contents.Find("STAMPE")->Rows[0].Get("IMPORTO").AsFloat(), 1.10 * 3) << "the database's sum as it is";

  // The layout at its offsets, independently of the tables the reader shares.
  const auto orderRecord = Raw(file, "ORDINE", "Data");
  // The size is asserted before the fixed offsets below are read. The last field is a double at
  // 384, which ends at 392.
  ASSERT_EQ(orderRecord.size(), 392u);
  // A text starts with its length byte. Here that is byte 4, with ten characters in bytes 5 to 14,
  // so the date follows at 15.
  EXPECT_EQ(orderRecord[4], 10);
  EXPECT_EQ(files::GetDouble(orderRecord, 15), db::Value("2026-12-15 17:40:12.345").AsDateTime());
  EXPECT_EQ(orderRecord[103], 0) << "CHIUSO";
  EXPECT_EQ(orderRecord[108], 19);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&orderRecord[109]), 19), "Consegna al mattino");
  EXPECT_EQ(files::GetInt32(orderRecord, 364), Count("ORDERMODE"));
  EXPECT_EQ(files::GetDouble(orderRecord, 384), Money("TOTALESPESE"));
  const auto print = Raw(file, "STAMPE", "ST_002");
  ASSERT_EQ(print.size(), 108u);
  // The literal is split because a \x escape takes every hex digit after it; unsplit, the zeros of
  // the text would become part of the length byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&print[8]), 11), "\x0a"
                                                                       "0004200002");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&print[31]), 4), "\x03P11");
  // Copies at 88, unit price at 92 and amount at 100 follow each other without gaps and end at the
  // record's 108 bytes.
  EXPECT_EQ(files::GetInt32(print, 88), 3);
  EXPECT_EQ(files::GetDouble(print, 92), 1.10);
  EXPECT_EQ(files::GetDouble(print, 100), 1.10 * 3);
  const auto cover = Raw(file, "FOTOL_FL_001", "FO_001");
  ASSERT_EQ(cover.size(), 26u);
  // The last byte of the record is a flag: set for the book's first photo, clear for the second.
  EXPECT_EQ(cover[25], 1);
  EXPECT_EQ(Raw(file, "FOTOL_FL_001", "FO_002")[25], 0);
  EXPECT_EQ(Raw(file, "FOTOLIBRI", "FL_001").size(), 123u);
  EXPECT_EQ(Raw(file, "LISTAFOTO", "LF_002").size(), 25u);
  EXPECT_EQ(Raw(file, "SPECIAL", "SP_001").size(), 364u);
  const auto video = Raw(file, "VIDEO", "VI_001");
  ASSERT_EQ(video.size(), 163u);
  EXPECT_EQ(files::GetInt32(video, 143), 1);
  EXPECT_EQ(files::GetDouble(video, 147), 20.0);
  const auto accessory = Raw(file, "ACCESSORI", "AC_002");
  ASSERT_EQ(accessory.size(), 85u);
  // Split for the same reason as above, since the "A" of "Album" is a hex digit too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&accessory[14]), 6), "\x05"
                                                                           "Album");
  EXPECT_EQ(files::GetDouble(accessory, 77), 25.0);
  const auto customer = Raw(file, "ANAGRAFICA", "Data");
  ASSERT_EQ(customer.size(), 615u);
  // The length byte counts bytes, not characters: the name has seven letters, but its last one
  // takes two bytes, which makes 8.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&customer[4]), 9), "\x08Niccol\xC3\xB2") << "UTF-8 kept";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&customer[295]), 23), "\x16"
                                                                            "cliente@quorvi.example");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&customer[438]), 9), "\x08Via Po 2");
}

TEST_F(ExportOrderTest, PrintsOnlyNullsAndLongTextsCutAtCharacters) {
  AddFavourites(3);
  orders::OrderEditor& order = Open();
  for (int photo = 1; photo <= 3; ++photo) {
    // The selection is queued before the favourite is added, ready for the prompt that asks for
    // it.
    prompts.Selections.push_back({"P10"});
    SelectFavourite(photo);
    ASSERT_TRUE(order.Prints().AddCurrentFavourite(orders::PrintKind::Prints));
    ASSERT_TRUE(order.Prints().Save(orders::PrintKind::Prints));
  }
  // "è" is two bytes: byte 255 of the note falls inside the 128th one.
  std::string note;
  for (int i = 0; i < 150; ++i)
    note += "è";
  // 150 letters of two bytes make 300 bytes, more than the field holds.
  Run("UPDATE ORDINI SET NOTE = '" + note + "', DATAORD = NULL");
  Run("UPDATE STAMPE SET NUMEROCOPIE = NULL, FORMATO = NULL WHERE FOTO = '00002'");
  // The SQL changed two tables, and the session holds the order and its prints separately, so both
  // are reloaded before the export.
  order.Session().RefreshOrder();
  order.Session().Stampe().Refresh();
  const fs::path file = Export();

  const orders::OrderFileContents contents = orders::ReadOrderFile(file);
  ASSERT_EQ(contents.Sections.size(), 2u) << "no customer, no other kinds";
  EXPECT_EQ(contents.Sections[1].Name, "STAMPE");
  const auto orderRecord = Raw(file, "ORDINE", "Data");
  // 127 whole letters take 254 bytes. The 255th byte would be half a letter, so it is given up.
  EXPECT_EQ(orderRecord[108], 254);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&orderRecord[109]), 254), note.substr(0, 254));
  // This is byte 363, the last one of the note, just before the field at 364. It must stay zero,
  // not hold the first half of the next letter.
  EXPECT_EQ(orderRecord[109 + 254], 0);
  EXPECT_EQ(files::GetDouble(orderRecord, 15), 0.0) << "a null date";
  const auto print = Raw(file, "STAMPE", "ST_002");
  // The record has no mark for null: a null number is written as 0, just as the null date above is
  // 0.0.
  EXPECT_EQ(files::GetInt32(print, 88), 0);
  EXPECT_EQ(print[37], 0) << "a null text has length 0";
}

TEST(OrderFileLayoutTest, CutsAndKeys) {
  struct Cut {
    const char* Text;
    size_t Capacity;
    const char* Kept;
  };
  // The capacity counts bytes and a character goes in whole or not at all. In "a😀b" the emoji
  // takes four bytes after the "a", so 4 keeps only "a" and 5 keeps both. The pairs around each
  // limit test that edge from both sides.
  for (const Cut& c : {Cut{"abcdef", 4, "abcd"}, Cut{"abc", 5, "abc"}, Cut{"aè", 2, "a"}, Cut{"aè", 3, "aè"},
                       Cut{"€€", 5, "€"}, Cut{"€€", 4, "€"}, Cut{"a😀b", 4, "a"}, Cut{"a😀b", 5, "a😀"}, Cut{"😀", 0, ""}})
    EXPECT_EQ(orders::CutUtf8(c.Text, c.Capacity), c.Kept) << c.Text << " " << c.Capacity;
  EXPECT_EQ(orders::RowKey("ST_", 1), "ST_001");
  EXPECT_EQ(orders::RowKey("LF_", 999), "LF_999");
  // Three digits are a minimum width: the thousandth row gets a longer key, not a cut one that
  // would repeat an earlier key.
  EXPECT_EQ(orders::RowKey("FO_", 1000), "FO_1000");
}

// Every record is packed: each field starts where the one before it ends, the last one
// ends at the record's size.
TEST(OrderFileLayoutTest, RecordsArePackedToTheirSizes) {
  // The layouts are listed by hand, so a new record type is checked only once it is added here.
  for (const orders::RecordLayout* layout :
       {&orders::kOrderRecord, &orders::kPrintRecord, &orders::kBookRecord, &orders::kBookPhotoRecord,
        &orders::kListPhotoRecord, &orders::kSpecialRecord, &orders::kVideoRecord, &orders::kAccessoryRecord,
        &orders::kCustomerRecord}) {
    SCOPED_TRACE(layout->Name);
    size_t end = 0;
    for (const orders::FieldLayout& field : layout->Fields) {
      // A gap or an overlap shows at the first field that does not start where the running end
      // stands.
      EXPECT_EQ(field.Offset, end) << field.Name;
      switch (field.Type) {
      case FieldType::Int32: end = field.Offset + 4; break;
      case FieldType::Double:
      case FieldType::Date: end = field.Offset + 8; break;
      case FieldType::Bool: end = field.Offset + 1; break;
      // A text takes its full capacity plus the length byte, however short its content, which
      // keeps the later offsets fixed.
      case FieldType::Text: end = field.Offset + 1 + field.Capacity; break;
      }
    }
    EXPECT_EQ(end, layout->Size);
  }
}

// The disk refuses the file half-way (a file size limit, which binds root too): nothing
// under the order's name, and an earlier file stays whole.
TEST_F(ExportOrderTest, FailedExportLeavesNoPartialFileAndKeepsTheEarlierOne) {
  AddCustomer();
  MakeFullOrder();
  const fs::path file = Export();
  const std::string earlier = FileBytes(file);
  // The file must be well above the 2000 byte limit set below, or the second export might fit and
  // nothing would fail.
  ASSERT_GT(earlier.size(), 3000u);

  Run("UPDATE ORDINI SET NOTE = 'seconda'");
  editor->Session().RefreshOrder();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that the export can report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered; the hard one stays, so the saved value can be set again
  // afterwards.
  limited.rlim_cur = 2000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The result is kept and checked only after limit and signal are restored, because the limit
  // binds the whole process, including the test's own output files.
  const bool exported = orders::ExportOrder(editor->Session(), file);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(exported);
  EXPECT_EQ(FileBytes(file), earlier);
  // Looks for ".epo" anywhere in the name, so a temporary file with something added before or
  // after it is caught too.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    if (entry.path().filename().string().find(".epo") != std::string::npos)
      left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{file.filename()});

  fs::remove(file);
  EXPECT_FALSE(orders::ExportOrder(editor->Session(), dir / "missing" / "X.epo")) << "a folder that is not there";
  // The export must fail without creating the folder.
  EXPECT_FALSE(fs::exists(dir / "missing"));

  // A second export replaces the first whole.
  ASSERT_TRUE(orders::ExportOrder(editor->Session(), file));
  EXPECT_EQ(orders::ReadOrderFile(file).Find("ORDINE")->Rows[0].Get("NOTE").AsString(), "seconda");
  // With its prints gone the order yields a smaller set of rows. Writing into the old file instead
  // of replacing it would leave the earlier STAMPE section there.
  Run("DELETE FROM STAMPE");
  editor->Session().Stampe().Refresh();
  ASSERT_TRUE(orders::ExportOrder(editor->Session(), file));
  EXPECT_EQ(orders::ReadOrderFile(file).Find("STAMPE"), nullptr) << "no rows of the first export survive";
}

TEST(OrderFileReaderTest, DamagedFilesAreRefused) {
  TempDir dir;
  // Reading must not create the file it fails to find, which the next line checks.
  EXPECT_THROW(orders::ReadOrderFile(dir / "none.epo"), std::system_error);
  EXPECT_FALSE(fs::exists(dir / "none.epo"));
  {
    // The inner block ends the writer's life before the file is read.
    files::TDataFile file(dir / "short.epo");
    // 100 bytes where a STAMPE record needs 108: the reader has to compare sizes before it takes
    // fields from fixed offsets.
    const std::vector<uint8_t> record(100, 0);
    file.Write("STAMPE", "ST_001", record.data(), record.size());
  }
  EXPECT_THROW(orders::ReadOrderFile(dir / "short.epo"), files::InvalidFileFormat);
  {
    files::TDataFile file(dir / "other.epo");
    // The size is right for a print this time, so only the unknown section name can cause the
    // refusal.
    const std::vector<uint8_t> record(108, 0);
    file.Write("ALTRO", "ST_001", record.data(), record.size());
  }
  EXPECT_THROW(orders::ReadOrderFile(dir / "other.epo"), files::InvalidFileFormat);
  // An order date no calendar can show.
  int n = 0;
  // NaN is in the list because each ordered comparison with it is false, so a check written as
  // "too small or too large" would let it through.
  for (const double date : {1e300, -1e300, std::nan(""), -700000.0}) {
    // The record has its full size and is zero apart from the date at offset 15, so the refusal
    // must come from the date.
    std::vector<uint8_t> record(orders::kOrderRecord.Size, 0);
    std::memcpy(record.data() + 15, &date, sizeof date);
    const fs::path path = dir / ("date" + std::to_string(++n) + ".epo");
    {
      files::TDataFile file(path);
      file.Write("ORDINE", "Data", record.data(), record.size());
    }
    EXPECT_THROW(orders::ReadOrderFile(path), files::InvalidFileFormat) << date;
  }
}

} // namespace
} // namespace quorvi::test
