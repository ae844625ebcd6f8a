#include "core/orders/PriceList.h"

#include "core/files/Zlib.h"

namespace quorvi::orders {
namespace {

using db::FieldKind;
using db::Value;

constexpr const char* kItemsSection = "DATI";
constexpr const char* kImagesSection = "IMAGE";

// A list that does not exist is read as empty rather than created.
std::optional<files::TDataFile> OpenList(const Path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return std::nullopt;
  return std::optional<files::TDataFile>(std::in_place, path, true);
}

std::vector<db::FieldDef> TableFields(int index) {
  if (index == kAccessoryListIndex)
    return {
        {"CODFORMATO"}, {"FORMATO"}, {"DESCRIZIONE"}, {"PREVIEW", FieldKind::Boolean}, {"PREZZO", FieldKind::Float}};
  return {{"CODFORMATO"},
          {"FORMATO"},
          {"DESCRIZIONE"},
          {"PAGINE", FieldKind::Integer},
          {"FOTO", FieldKind::Integer},
          {"PREVIEW", FieldKind::Boolean},
          {"PREZZO", FieldKind::Money}};
}

} // namespace

std::vector<files::PriceListRecord> LoadPriceList(const Path& path) {
  std::vector<files::PriceListRecord> items;
  std::optional<files::TDataFile> file = OpenList(path);
  if (!file || file->Count() == 0)
    return items;
  for (const auto& key : file->ListKeys(kItemsSection)) {
    std::array<uint8_t, files::PriceListRecord::Size> raw{};
    if (file->Read(kItemsSection, key, raw) >= 0)
      items.push_back(files::PriceListRecord::FromBytes(raw));
  }
  return items;
}

void FillPriceTable(db::MemTable& table, const Path& path, int index) {
  const std::vector<files::PriceListRecord> items = LoadPriceList(path);
  table.DisableControls();
  table.DefineFields(TableFields(index));
  table.Open();
  const bool photoBooks = index == 2;
  for (const auto& item : items) {
    table.Append();
    table.Set("CODFORMATO", item.CODFORMATO);
    table.Set("FORMATO", item.FORMATO);
    table.Set("DESCRIZIONE", item.DESCRIZIONE);
    if (table.HasField("PAGINE")) {
      table.Set("PAGINE", photoBooks ? Value(item.PAGINE) : Value());
      table.Set("FOTO", photoBooks ? Value(item.FOTO) : Value());
    }
    table.Set("PREVIEW", item.PREVIEW != 0);
    table.Set("PREZZO", item.PREZZO);
    table.Post();
  }
  table.SortOnFields({index == kAccessoryListIndex ? "CODFORMATO" : "FORMATO"});
  table.EnableControls();
}

void FillPriceTable(db::MemTable& table, const app::AppContext& context, int index) {
  FillPriceTable(table, context.PriceListPath(index), index);
}

PriceListReader::PriceListReader(const Path& path) : File_(OpenList(path)) {}

double PriceListReader::Price(const std::string& code) const {
  if (!File_)
    return -1.0;
  std::array<uint8_t, files::PriceListRecord::Size> raw{};
  if (File_->Read(kItemsSection, code, raw) < 0)
    return -1.0;
  return files::PriceListRecord::FromBytes(raw).PREZZO;
}

double ReadListPrice(const Path& path, const std::string& code) {
  return PriceListReader(path).Price(code);
}

files::ShippingCostRecord ReadShippingCosts(const Path& path) {
  std::optional<files::TDataFile> file = OpenList(path);
  std::array<uint8_t, files::ShippingCostRecord::Size> raw{};
  if (file && file->Read(kItemsSection, kShippingCostKey, raw) >= 0)
    return files::ShippingCostRecord::FromBytes(raw);
  return {};
}

std::optional<std::vector<uint8_t>> LoadListPreview(const Path& path, const std::string& code) {
  std::optional<files::TDataFile> file = OpenList(path);
  if (!file)
    return std::nullopt;
  std::optional<std::vector<uint8_t>> stream = file->ReadStream(kImagesSection, code);
  if (!stream)
    return std::nullopt;
  return files::Inflate(*stream);
}

} // namespace quorvi::orders
