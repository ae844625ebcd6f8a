#include "studio/PriceList.h"

#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "core/files/Zlib.h"
#include "studio/Checks.h"
#include "studio/FileBytes.h"
#include "studio/PreviewPackage.h"
#include "studio/RecordWriter.h"
#include "studio/Staging.h"

#include <QImage>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace quorvi::studio {
namespace fs = std::filesystem;

namespace {

using Row = std::map<std::string, std::string>;

std::vector<std::string> SplitCsvLine(const std::string& line, char sep, size_t lineNo) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == sep) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  if (quoted)
    throw ToolError("line " + std::to_string(lineNo) + ": a quoted field is not closed");
  return fields;
}

std::vector<Row> ReadCsv(const fs::path& file) {
  const std::vector<uint8_t> bytes = ReadFileBytes(file, 16u * 1024 * 1024);
  std::string text(bytes.begin(), bytes.end());
  if (text.starts_with("\xEF\xBB\xBF"))
    text.erase(0, 3);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  if (lines.empty() || lines[0].empty())
    throw ToolError(file.string() + ": no header line");
  const char sep = lines[0].find(';') != std::string::npos ? ';' : ',';
  const std::vector<std::string> header = SplitCsvLine(lines[0], sep, 1);
  std::vector<Row> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].find_first_not_of(" \t\r") == std::string::npos)
      continue;
    const auto fields = SplitCsvLine(lines[i], sep, i + 1);
    if (fields.size() != header.size())
      throw ToolError(file.string() + ": line " + std::to_string(i + 1) + " has " + std::to_string(fields.size()) +
                      " fields, the header " + std::to_string(header.size()));
    Row row;
    for (size_t f = 0; f < header.size(); ++f)
      row[header[f]] = fields[f];
    row["#"] = "line " + std::to_string(i + 1);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Row> ReadJson(const fs::path& file) {
  const std::vector<uint8_t> bytes = ReadFileBytes(file, 16u * 1024 * 1024);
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

void CheckItems(int index, const std::vector<PriceItem>& items) {
  std::set<std::string> codes;
  for (const PriceItem& item : items) {
    const std::string where = "item '" + item.Code + "': ";
    CheckText("item code", item.Code, 5, true);
    for (unsigned char c : item.Code)
      if (!std::isalnum(c))
        throw ToolError(where + "the code may hold only letters and digits");
    std::string upper = item.Code;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (!codes.insert(upper).second)
      throw ToolError(where + "the code is used twice");
    CheckText(where + "name", item.Name, 50, true);
    CheckText(where + "description", item.Description, 255);
    if (!(item.Price >= 0) || !std::isfinite(item.Price))
      throw ToolError(where + "the price must be a number not below 0");
    if (index == 2 && (item.Pages < 1 || item.Photos < 1))
      throw ToolError(where + "a photo book needs pages and photos above 0");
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
    files::TDataFile file(staged.Temp());
    for (const PriceItem& item : items) {
      files::PriceListRecord r;
      r.CODFORMATO = item.Code;
      r.FORMATO = item.Name;
      r.DESCRIZIONE = item.Description;
      r.PAGINE = item.Pages;
      r.FOTO = item.Photos;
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
  if (!(shipCost >= 0) || !std::isfinite(shipCost))
    throw ToolError("the shipping cost must be a number not below 0");
  fs::create_directories(quorviFolder);
  const fs::path target = quorviFolder / files::kSharedPriceListName;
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
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::vector<Row> rows = ext == ".json" ? ReadJson(file) : ReadCsv(file);
  std::vector<PriceItem> items;
  for (const Row& row : rows) {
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
      if (!field("pages").empty())
        item.Pages = ParseInt("pages", field("pages"), 0, 10000);
      if (!field("photos").empty())
        item.Photos = ParseInt("photos", field("photos"), 0, 10000);
    } catch (const ToolError& e) {
      throw ToolError(where + e.what());
    }
    if (const std::string image = field("image"); !image.empty()) {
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
