/*
 * Loads price items from CSV or JSON and writes them as data files. Both readers reduce their
 * input to the same rows of named strings, so LoadPriceItems converts and reports errors in one
 * way for either format. Publishing is a separate step that checks the items as a set, because
 * some rules depend on the list kind. Each list is written to a staged temporary path and
 * committed only after the last record is in.
 */
#include "studio/PriceList.h"

#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "core/files/Zlib.h"
#include "core/orders/PriceList.h"
#include "core/orders/PrintFrame.h"
#include "studio/Checks.h"
#include "studio/FileBytes.h"
#include "studio/PreviewPackage.h"
#include "studio/RecordWriter.h"
#include "studio/Staging.h"

#include <QImage>
#include <csv.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>

namespace quorvi::studio {
namespace fs = std::filesystem;

namespace {

using Row = std::map<std::string, std::string>;

// RFC 4180 records through libcsv: quoted fields may hold the separator, doubled quotes
// and line breaks. Each record remembers the line it starts on, for the messages.
class CsvRecords {
public:
  explicit CsvRecords(char separator) {
    // Strict mode makes a misplaced quote an error, and strict fini does the same for a quote
    // still open at the end of the text.
    if (csv_init(&Parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0)
      throw ToolError("out of memory reading the CSV file");
    csv_set_delim(&Parser_, static_cast<unsigned char>(separator));
    // Spaces belong to the field, as RFC 4180 has it.
    csv_set_space_func(&Parser_, [](unsigned char) { return 0; });
  }
  ~CsvRecords() { csv_free(&Parser_); }
  // The parser owns a buffer that csv_free releases, so a copy would release it twice.
  CsvRecords(const CsvRecords&) = delete;
  CsvRecords& operator=(const CsvRecords&) = delete;

  struct Record {
    std::vector<std::string> Fields;
    size_t Line = 0;
  };

  // Feeds the text to the parser one physical line at a time, so that the line number is known
  // when the callbacks run. Meant for one call per object, since the parser and the records carry
  // over.
  void Read(const std::string& text, const std::string& fileName) {
    size_t line = 0;
    for (size_t start = 0; start < text.size(); ++line) {
      // A last line without a newline ends at the end of the text. For "a;b\n1;2" the pieces end
      // at 4 and 7: the second find gives npos, so the minimum is 6, plus 1.
      const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
      const std::string_view piece(text.data() + start, end - start);
      // Only the first non-blank line of a record sets StartLine_. While a quoted field runs over
      // several lines InRecord_ stays true, so messages name the line where the record began.
      if (!InRecord_ && piece.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        InRecord_ = true;
        StartLine_ = line + 1;
      }
      // csv_parse stops early on an error, so a count below the piece's size means failure.
      if (csv_parse(&Parser_, piece.data(), piece.size(), OnField, OnRecordEnd, this) != piece.size())
        throw ToolError(fileName + ": line " + std::to_string(line + 1) + ": " + Problem());
      start = end;
    }
    // Delivers a last record that has no newline after it, through the same callbacks.
    if (csv_fini(&Parser_, OnField, OnRecordEnd, this) != 0)
      throw ToolError(fileName + ": line " + std::to_string(StartLine_) + ": " + Problem());
  }

  std::vector<Record> Records;

private:
  std::string Problem() {
    return csv_error(&Parser_) == CSV_EPARSE ? "a quoted field is not closed or a quote stands inside a field"
                                             : csv_strerror(csv_error(&Parser_));
  }
  static void OnField(void* field, size_t length, void* self) {
    auto& reader = *static_cast<CsvRecords*>(self);
    // The length is used rather than the terminator, so a field may hold zero bytes.
    reader.Pending_.emplace_back(static_cast<const char*>(field), length);
  }
  static void OnRecordEnd(int, void* self) {
    auto& reader = *static_cast<CsvRecords*>(self);
    reader.Records.push_back({std::move(reader.Pending_), reader.StartLine_});
    // A moved-from vector has no guaranteed content; clearing it gives the next record a known
    // empty start.
    reader.Pending_.clear();
    reader.InRecord_ = false;
  }

  csv_parser Parser_{};
  std::vector<std::string> Pending_;
  bool InRecord_ = false;
  size_t StartLine_ = 1;
};

std::vector<Row> ReadCsv(const fs::path& file) {
  const std::vector<uint8_t> bytes = ReadFileBytes(file, 16u * 1024 * 1024);
  std::string text(bytes.begin(), bytes.end());
  // A UTF-8 byte order mark would otherwise become part of the first column's name, and that
  // column would never be found.
  if (text.starts_with("\xEF\xBB\xBF"))
    text.erase(0, 3);
  const std::string header = text.substr(0, text.find('\n'));
  if (header.find_first_not_of(" \t\r") == std::string::npos)
    throw ToolError(file.string() + ": no header line");
  // One semicolon anywhere in the header line selects ';' for the whole file, so a comma-separated
  // header must not contain one.
  CsvRecords csv(header.find(';') != std::string::npos ? ';' : ',');
  csv.Read(text, file.string());
  // The header check above found text in the first line, so a first record exists. It supplies the
  // column names and is skipped below.
  const std::vector<std::string>& names = csv.Records.front().Fields;
  std::vector<Row> rows;
  for (size_t i = 1; i < csv.Records.size(); ++i) {
    const CsvRecords::Record& record = csv.Records[i];
    const std::string where = file.string() + ": line " + std::to_string(record.Line);
    if (record.Fields.size() != names.size())
      throw ToolError(where + " has " + std::to_string(record.Fields.size()) + " fields, the header " +
                      std::to_string(names.size()));
    Row row;
    for (size_t f = 0; f < names.size(); ++f)
      row[names[f]] = record.Fields[f];
    // "#" carries the row's position for error messages. It is set after the columns, so it
    // replaces a column of that name.
    row["#"] = "line " + std::to_string(record.Line);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Row> ReadJson(const fs::path& file) {
  const std::vector<uint8_t> bytes = ReadFileBytes(file, 16u * 1024 * 1024);
  // The last argument turns exceptions off; a syntax error gives a discarded value instead.
  const auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_array())
    throw ToolError(file.string() + ": not a JSON array of items");
  std::vector<Row> rows;
  for (size_t i = 0; i < doc.size(); ++i) {
    if (!doc[i].is_object())
      throw ToolError(file.string() + ": item " + std::to_string(i + 1) + " is not an object");
    Row row;
    for (const auto& [name, value] : doc[i].items())
      row[name] = value.is_string() ? value.get<std::string>() : value.dump();
    row["#"] = "item " + std::to_string(i + 1);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Checks rules that need the list kind or the other items, and throws at the first breach. The
// index is the one PriceListIndex returns: 0 and 1 may carry sizes, 2 is the photo books.
void CheckItems(int index, const std::vector<PriceItem>& items) {
  std::set<std::string> codes;
  for (const PriceItem& item : items) {
    const std::string where = "item '" + item.Code + "': ";
    CheckText("item code", item.Code, 5, true);
    // The unsigned type matters: isalnum is undefined for negative values, which plain char can
    // give for bytes above 127.
    for (unsigned char c : item.Code)
      if (!std::isalnum(c))
        throw ToolError(where + "the code may hold only letters and digits");
    std::string upper = item.Code;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // Codes are compared in upper case, so "ab1" and "AB1" count as the same code.
    if (!codes.insert(upper).second)
      throw ToolError(where + "the code is used twice");
    CheckText(where + "name", item.Name, 50, true);
    CheckText(where + "description", item.Description, 255);
    // The customer's program leaves out what it would not offer: refuse it here.
    if (!orders::IsSanePrice(item.Price))
      throw ToolError(where + "the price must be a number from 0 to " +
                      std::to_string(static_cast<long>(orders::kMaxItemPrice)));
    // Zero stands for "no size", so exactly one zero means that half of the pair was forgotten.
    if ((item.WidthMm == 0) != (item.HeightMm == 0))
      throw ToolError(where + "give both width_mm and height_mm, or neither");
    if (item.WidthMm != 0 && index > 1)
      throw ToolError(where + "only prints and special formats have a size");
    if (index == 2 && (item.Pages < 1 || item.Photos < 1 || item.Photos > orders::kMaxBookPhotos))
      throw ToolError(where + "a photo book needs pages above 0 and from 1 to " +
                      std::to_string(orders::kMaxBookPhotos) + " photos");
  }
}

} // namespace

int PriceListIndex(const std::string& kind) {
  for (int i = 0; i < 4; ++i)
    if (kind == files::kPriceListSuffixes[i])
      return i;
  throw ToolError("price list kind '" + kind + "' must be ST, SP, FL or AC");
}

fs::path PublishPriceList(int index, const std::string& identityCode, const std::vector<PriceItem>& items,
                          const fs::path& quorviFolder) {
  // Every check comes before the first change on disk, so a refused list creates no folder and no
  // file.
  if (index < 0 || index > 3)
    throw ToolError("price list index must be 0..3");
  CheckIdentityCode(identityCode);
  CheckItems(index, items);
  if (items.empty())
    throw ToolError("the price list has no items");
  fs::create_directories(quorviFolder);
  const fs::path target = files::PriceListPath(quorviFolder, identityCode, index);
  StagedFile staged(target);
  {
    // The inner block ends the data file's life before Commit, so no open object still refers to
    // the temporary path.
    files::TDataFile file(staged.Temp());
    for (const PriceItem& item : items) {
      files::PriceListRecord r;
      r.CODFORMATO = item.Code;
      r.FORMATO = item.Name;
      r.DESCRIZIONE = item.Description;
      r.PAGINE = item.Pages;
      r.FOTO = item.Photos;
      r.LARGHEZZAMM = item.WidthMm;
      r.ALTEZZAMM = item.HeightMm;
      // Must agree with the "IMAGE" record below, which exists under the same code exactly when
      // this is 1.
      r.PREVIEW = item.PreviewJpeg.empty() ? 0 : 1;
      r.PREZZO = item.Price;
      PutRecord(file, "DATI", item.Code, r);
      if (!item.PreviewJpeg.empty())
        PutBytes(file, "IMAGE", item.Code, files::Deflate(item.PreviewJpeg));
    }
  }
  staged.Commit();
  return target;
}

fs::path PublishSharedList(double shipCost, double secondValue, const fs::path& quorviFolder) {
  if (!orders::IsSanePrice(shipCost))
    throw ToolError("the shipping cost must be a number from 0 to " +
                    std::to_string(static_cast<long>(orders::kMaxItemPrice)));
  fs::create_directories(quorviFolder);
  const fs::path target = quorviFolder / files::kSharedPriceListName;
  // Staged like the item lists: the record is written and the data file destroyed before Commit.
  StagedFile staged(target);
  {
    files::TDataFile file(staged.Temp());
    files::ShippingCostRecord r;
    r.ShipCost = shipCost;
    r.SecondValue = secondValue;
    PutRecord(file, "DATI", "CS001", r);
  }
  staged.Commit();
  return target;
}

std::vector<PriceItem> LoadPriceItems(const fs::path& file) {
  std::string ext = file.extension().string();
  // ".JSON" and ".json" are treated alike; any other extension is read as CSV.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::vector<Row> rows = ext == ".json" ? ReadJson(file) : ReadCsv(file);
  std::vector<PriceItem> items;
  for (const Row& row : rows) {
    // A missing column and an empty cell both give an empty string, so optional columns need no
    // case of their own.
    const auto field = [&](const char* name) {
      const auto it = row.find(name);
      return it == row.end() ? std::string{} : it->second;
    };
    const std::string where = file.filename().string() + " " + field("#") + ": ";
    PriceItem item;
    item.Code = field("code");
    item.Name = field("name");
    item.Description = field("description");
    try {
      item.Price = ParsePrice("price", field("price"));
      // An empty cell keeps the item's default of 0. Whether pages and photos are needed is
      // decided later, in CheckItems, where the list kind is known.
      if (!field("pages").empty())
        item.Pages = ParseInt("pages", field("pages"), 0, 10000);
      if (!field("photos").empty())
        item.Photos = ParseInt("photos", field("photos"), 0, 10000);
      // The smallest size accepted is 1, so "no size" is written as an empty cell, not as 0.
      if (!field("width_mm").empty())
        item.WidthMm = ParseInt("width_mm", field("width_mm"), 1, orders::kMaxPrintSideMm);
      if (!field("height_mm").empty())
        item.HeightMm = ParseInt("height_mm", field("height_mm"), 1, orders::kMaxPrintSideMm);
    } catch (const ToolError& e) {
      // The parsers know only the column; the row's position is added here.
      throw ToolError(where + e.what());
    }
    if (const std::string image = field("image"); !image.empty()) {
      // A relative image path starts from the list's folder, not the current one, so a list and
      // its pictures can be moved together.
      const fs::path path = fs::path(image).is_absolute() ? fs::path(image) : file.parent_path() / image;
      const std::vector<uint8_t> bytes = ReadFileBytes(path);
      const QImage picture = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
      if (picture.isNull())
        throw ToolError(where + path.string() + " is not an image Qt can read");
      item.PreviewJpeg = MakePreviewJpeg(picture, kPriceListPreviewSide);
    }
    items.push_back(std::move(item));
  }
  return items;
}

} // namespace quorvi::studio
